/*
 * Checks juce::QVRFileIdentity on real files in a temporary folder. isSameFile must match one file
 * by any spelling of its path (./, .., a symbolic link or a hard link), yet tell it from a file
 * with the same text, from a missing file and from an empty path. of must give nothing for a
 * missing or empty path, and otherwise say whether the path is a folder or a regular file.
 */
#include "TempFolder.h"
#include "processor/QVRFileIdentity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A file, a folder beside it, and every other spelling of the file a path can take. */
struct FileIdentityFixture : public ::testing::Test
{
    // other holds the same text as file, so only identity, not content, can tell them apart; the
    // POSIX calls return 0 on success, and any failure stops the test before its cases run.
    void SetUp() override
    {
        ASSERT_TRUE (file.replaceWithText ("one"));
        ASSERT_TRUE (other.replaceWithText ("one"));
        ASSERT_TRUE (sub.createDirectory());
        ASSERT_EQ (::symlink (file.getFullPathName().toRawUTF8(), symbolic.getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), hard.getFullPathName().toRawUTF8()), 0);
    }

    TempFolder folder;
    juce::File file = folder / "a.xml";
    juce::File other = folder / "b.xml";
    juce::File sub = folder / "sub";
    juce::File symbolic = folder / "link.xml";
    juce::File hard = folder / "hard.xml";
};
} // namespace

TEST_F (FileIdentityFixture, TellsOneFileByAnySpellingFromAnother)
{
    struct Case { const char* name; juce::File a, b; bool same; };
    // A missing path is never the same file, not even as itself.
    const Case cases[] = {
        { "itself", file, file, true },
        { "through ./", file, juce::File (folder.get().getFullPathName() + "/./a.xml"), true },
        { "through ..", file, juce::File (sub.getFullPathName() + "/../a.xml"), true },
        { "symbolic link", symbolic, file, true },
        { "hard link", hard, file, true },
        { "same text, other file", file, other, false },
        { "missing file", file, folder / "missing.xml", false },
        { "both missing", folder / "missing.xml", folder / "missing.xml", false },
        { "empty path", juce::File(), file, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both orders are checked, so the answer must not depend on which argument comes first.
        EXPECT_EQ (juce::QVRFileIdentity::isSameFile (c.a, c.b), c.same);
        EXPECT_EQ (juce::QVRFileIdentity::isSameFile (c.b, c.a), c.same);
    }
}

TEST_F (FileIdentityFixture, TellsFoldersFromRegularFiles)
{
    const auto pipe = folder / "pipe";
    // A named pipe exists, yet it is neither a folder nor a regular file.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case { const char* name; juce::File path; bool exists, isFolder, isRegularFile; };
    const Case cases[] = {
        { "regular file", file, true, false, true },
        { "link to a regular file", symbolic, true, false, true },
        { "folder", sub, true, true, false },
        { "pipe", pipe, true, false, false },
        { "missing", folder / "missing.xml", false, false, false },
        { "empty path", juce::File(), false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto identity = juce::QVRFileIdentity::of (c.path);
        ASSERT_EQ (identity.has_value(), c.exists);

        if (identity)
        {
            EXPECT_EQ (identity->isFolder, c.isFolder);
            EXPECT_EQ (identity->isRegularFile, c.isRegularFile);
        }
    }
}
