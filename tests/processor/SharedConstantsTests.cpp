/*
 * Checks that orderedFolderPattern matches only an underscore, exactly two digits, a space and a
 * name, with the digits as group 1 and the name as group 2.
 */
#include "processor/SharedConstants.h"

#include <gtest/gtest.h>

TEST (SharedConstants, OrderedFolderNamesCarryTheirNumberAndDisplayName)
{
    struct Case { const char* folder; bool matches; const char* number; const char* displayName; };
    const Case cases[] = {
        { "_03 Pads", true, "03", "Pads" },
        { "_12 Slow and Wide", true, "12", "Slow and Wide" },
        { "_3 Pads", false, "", "" },
        { "03 Pads", false, "", "" },
        { "_03Pads", false, "", "" },
        { "Pads", false, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder);
        std::smatch match;
        const std::string folder (c.folder);
        // regex_match must match the whole name, so "_3 Pads" with one digit, "03 Pads" with no
        // underscore and "_03Pads" with no space all fail.
        ASSERT_EQ (std::regex_match (folder, match, QVR::orderedFolderPattern), c.matches);

        if (c.matches)
        {
            EXPECT_EQ (match[1].str(), c.number);
            EXPECT_EQ (match[2].str(), c.displayName);
        }
    }
}
