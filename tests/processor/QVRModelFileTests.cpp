/*
 * Checks juce::QVRModelFile, which keeps its files in a subfolder of the application folder it is
 * given. load names a file as current only when it is a regular file with the extension, in any
 * case, and returns its XML only when that parses. prepareSaveTarget falls back to the default
 * file when no file is named and returns false for another extension.
 */
#include "TempFolder.h"
#include "processor/QVRModelFile.h"

#include <gtest/gtest.h>

namespace
{
struct ModelFileFixture : public ::testing::Test
{
    TempFolder folder;
    juce::QVRModelFile modelFile { folder / "Application", "Maker", "Product", "Things", "thing" };
};
} // namespace

TEST_F (ModelFileFixture, KeepsItsFilesInItsOwnFolderOfTheApplicationData)
{
    // Only the subfolder name reaches the path; the maker and product names do not.
    EXPECT_EQ (modelFile.getFolder(), folder / "Application/Things");
    EXPECT_EQ (modelFile.getDefaultFile(), folder / "Application/Things/Default.thing");
    // Asking for the folder does not create it.
    EXPECT_FALSE (modelFile.getFolder().exists());
}

TEST_F (ModelFileFixture, LoadsOnlyRegularFilesWithItsExtension)
{
    const auto write = [this] (const char* name, const char* text)
    {
        const auto file = folder / name;
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    };

    const auto good = write ("good.thing", "<thing/>");
    const auto upperCase = write ("upper.THING", "<thing/>");
    const auto broken = write ("broken.thing", "no markup at all");
    const auto otherKind = write ("other.xml", "<thing/>");
    const auto subFolder = folder / "sub.thing";
    ASSERT_TRUE (subFolder.createDirectory());

    // A file that fails to parse still becomes current; another extension, a folder or a missing
    // file leaves the current file alone.
    struct Case { const char* name; juce::File file; bool becomesCurrent, parses; };
    const Case cases[] = {
        { "good file", good, true, true },
        { "extension in capitals", upperCase, true, true },
        { "does not parse", broken, true, false },
        { "other extension", otherKind, false, false },
        { "folder with the extension", subFolder, false, false },
        { "missing file", folder / "missing.thing", false, false },
        { "empty path", juce::File(), false, false },
    };

    const auto before = folder / "before.thing";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from the same current file, so a case that changes nothing shows it.
        auto currentFile = before;
        const auto xml = modelFile.load (c.file, currentFile);

        EXPECT_EQ (currentFile, c.becomesCurrent ? c.file : before);
        EXPECT_EQ (xml != nullptr, c.parses);
    }
}

TEST_F (ModelFileFixture, SavesToTheDefaultFileOnlyWhenNoneIsNamed)
{
    struct Case { const char* name; juce::File current, expected; bool writes; };
    const Case cases[] = {
        { "none named", juce::File(), modelFile.getDefaultFile(), true },
        { "one named", folder / "mine.thing", folder / "mine.thing", true },
        { "other extension", folder / "mine.xml", folder / "mine.xml", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto currentFile = c.current;
        // An empty current file is replaced by the default file; a file with another extension
        // stays as named, and prepareSaveTarget returns false for it.
        EXPECT_EQ (modelFile.prepareSaveTarget (currentFile), c.writes);
        EXPECT_EQ (currentFile, c.expected);
    }
}
