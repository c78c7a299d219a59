/*
 * Exercises QVREditorSettings, which loads an XML file into a ValueTree on construction, reads and
 * sets the gui size on the first gui child, and saves the tree with write. The tests pin down the
 * exact text written, the unknown content that survives a round trip, the inputs refused and left
 * as an empty settings tree, how the stored size becomes an int, and that a pipe or a folder at
 * the path is neither read nor replaced. Each test gets a fresh temporary folder, and the file
 * sits in a subfolder that write creates when it is missing.
 */
#include "TempFolder.h"
#include "framework/base/QVREditorSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// JUCE's default XML text: the default header, a blank line, two spaces per level, "\r\n".
const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

class EditorSettingsTest : public ::testing::Test
{
protected:
    // A TempFolder member, made anew for each test because gtest builds the fixture per test.
    TempFolder root;
    juce::File file = (root / "Application").getChildFile ("plugin.settings");

    void writeFile (const juce::String& text) const
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // Writes the text as given, with no byte order mark and no line-feed conversion, so each
        // test controls the exact bytes the reader sees.
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    juce::String fileText() const { return file.loadFileAsString(); }

    // What a missing or refused file leaves behind: a settings root with no attributes and no
    // children.
    static bool isEmptySettingsTree (const juce::ValueTree& tree)
    {
        return tree.hasType ("settings") && tree.getNumProperties() == 0 && tree.getNumChildren() == 0;
    }
};

TEST_F (EditorSettingsTest, StartsEmptyWithoutAFile)
{
    const QVREditorSettings settings (file);

    EXPECT_TRUE (isEmptySettingsTree (settings.tree));
    EXPECT_EQ (settings.file, file);
    EXPECT_EQ (settings.guiType, "gui");
    EXPECT_EQ (settings.sizeProperty, "size");
    // With no file, getGuiSize returns the fallback it is given, here 2, and construction does not
    // create the file.
    EXPECT_EQ (settings.getGuiSize (2), 2);
    EXPECT_FALSE (file.exists());
}

TEST_F (EditorSettingsTest, WritesJucesDefaultXmlText)
{
    QVREditorSettings settings (file);
    settings.setGuiSize (2);

    ASSERT_TRUE (settings.write());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Compared as raw bytes, so the CRLF line ends and the two-space indent are checked exactly.
    const std::string expected = std::string (header) + "<settings>\r\n  <gui size=\"2\"/>\r\n</settings>\r\n";
    EXPECT_EQ (bytes.toString().toStdString(), expected);
}

TEST_F (EditorSettingsTest, ReadsTheSizeAndWritesItBackUnchangedButForFormat)
{
    // The compact input comes back reformatted with the header and indentation, but with the same
    // root, child and size.
    writeFile ("<settings><gui size=\"3\"/></settings>");

    const QVREditorSettings settings (file);
    EXPECT_EQ (settings.getGuiSize (2), 3);

    ASSERT_TRUE (settings.write());
    EXPECT_EQ (fileText(), juce::String (header) + "<settings>\r\n  <gui size=\"3\"/>\r\n</settings>\r\n");
}

TEST_F (EditorSettingsTest, KeepsAnotherRootTag)
{
    // The root's tag is kept whatever it is, so a file with another root name is saved under that
    // name.
    writeFile ("<preferences><gui size=\"1\"/></preferences>");

    QVREditorSettings settings (file);
    EXPECT_EQ (settings.getGuiSize (2), 1);
    settings.setGuiSize (1);

    ASSERT_TRUE (settings.write());
    EXPECT_EQ (fileText(), juce::String (header) + "<preferences>\r\n  <gui size=\"1\"/>\r\n</preferences>\r\n");
}

TEST_F (EditorSettingsTest, UsesAndChangesOnlyTheFirstGuiChild)
{
    // With two gui children, reading and setting both use the first; the second keeps 3.
    writeFile ("<settings><gui size=\"1\"/><gui size=\"3\"/></settings>");

    QVREditorSettings settings (file);
    EXPECT_EQ (settings.getGuiSize (2), 1);

    settings.setGuiSize (2);

    ASSERT_EQ (settings.tree.getNumChildren(), 2);
    EXPECT_EQ (settings.tree.getChild (0)["size"].toString(), "2");
    EXPECT_EQ (settings.tree.getChild (1)["size"].toString(), "3");
}

TEST_F (EditorSettingsTest, AddsTheGuiChildWhenMissing)
{
    // When there is no gui child, one is appended after the existing children.
    writeFile ("<settings><other/></settings>");

    QVREditorSettings settings (file);
    settings.setGuiSize (3);

    ASSERT_EQ (settings.tree.getNumChildren(), 2);
    EXPECT_TRUE (settings.tree.getChild (1).hasType ("gui"));
    EXPECT_EQ (settings.getGuiSize (2), 3);
}

TEST_F (EditorSettingsTest, KeepsWhatItDoesNotKnow)
{
    // Unknown attributes, nested children and escaped text all survive a set and a write; the
    // result is compared as a tree, not as text.
    writeFile ("<settings theme=\"dark\"><gui size=\"1\" zoom=\"2.5\"><window x=\"10\"/></gui>"
               "<recent><file path=\"/a b\"/><file path=\"&amp;&lt;\"/></recent></settings>");

    QVREditorSettings settings (file);
    settings.setGuiSize (3);
    ASSERT_TRUE (settings.write());

    const auto expected = juce::ValueTree::fromXml ("<settings theme=\"dark\"><gui size=\"3\" zoom=\"2.5\"><window x=\"10\"/>"
                                                    "</gui><recent><file path=\"/a b\"/><file path=\"&amp;&lt;\"/>"
                                                    "</recent></settings>");
    EXPECT_TRUE (QVREditorSettings (file).tree.isEquivalentTo (expected));
}

TEST_F (EditorSettingsTest, RefusedFilesLeaveTheDefaultsAndAreReplacedWhenWritten)
{
    struct Case
    {
        const char* name;
        juce::String text;
    };

    // 1024 × 1024 spaces put the file over 1 MiB while its XML stays well formed, so only the size
    // can cause the refusal.
    const auto tooLarge = "<settings><gui size=\"1\"/>" + juce::String::repeatedString (" ", 1024 * 1024) + "</settings>";

    // Each case leaves the empty settings tree, and write then replaces the whole file with the
    // default text.
    const Case cases[] {
        { "empty", "" },
        { "not XML", "size=3" },
        { "cut off", "<settings><gui size=\"1\"" },
        { "binary", juce::String::charToString (0xfffd) + "\x01\x02" },
        { "DOCTYPE", "<!DOCTYPE settings [<!ENTITY e SYSTEM \"/etc/hostname\">]><settings><gui size=\"&e;\"/></settings>" },
        { "over 1 MiB", tooLarge },
        // With no ';' after it, an entity is never closed, and the rest of the tag was misread.
        { "an entity that never ends, then its own name", "<s ab=\"&ab=\"/>" },
        { "an entity that never ends, then another name", "<settings size=\"&x=\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // writeFile overwrites the previous case's file, so each case starts from its own text.
        writeFile (c.text);

        QVREditorSettings settings (file);
        EXPECT_TRUE (isEmptySettingsTree (settings.tree));

        settings.setGuiSize (2);
        ASSERT_TRUE (settings.write());
        EXPECT_EQ (fileText(), juce::String (header) + "<settings>\r\n  <gui size=\"2\"/>\r\n</settings>\r\n");
    }
}

TEST_F (EditorSettingsTest, WhatItReadsWritesAndReadsBackTheSame)
{
    struct Case
    {
        const char* name;
        const char* text;
    };

    // Each of these is accepted, so the tree is not empty, and what write saves parses back to an
    // equivalent tree.
    const Case cases[] {
        { "the entities JUCE writes", "<settings a=\"&amp;&lt;&gt;&quot;&apos;\"/>" },
        { "character references", "<settings a=\"&#65;&#x42;\"/>" },
        { "an unknown entity", "<s ab=\"&ab;\"/>" },
        { "an ampersand closed further on", "<s a=\"&b c=\" d=\";\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeFile (c.text);

        QVREditorSettings settings (file);
        ASSERT_FALSE (isEmptySettingsTree (settings.tree));
        settings.setGuiSize (3);
        ASSERT_TRUE (settings.write());

        EXPECT_TRUE (QVREditorSettings (file).tree.isEquivalentTo (settings.tree));
    }
}

TEST_F (EditorSettingsTest, ANamedPipeIsNeitherReadNorReplaced)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // mkfifo makes a named pipe at the settings path, readable and writable by the owner only.
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);

    // Opening a pipe with no writer would block here for ever.
    QVREditorSettings settings (file);
    EXPECT_TRUE (isEmptySettingsTree (settings.tree));

    settings.setGuiSize (2);
    // write refuses the path, and stat confirms that it is still a pipe afterwards.
    EXPECT_FALSE (settings.write());

    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}

TEST_F (EditorSettingsTest, AFolderOfThatNameIsNeitherReadNorReplaced)
{
    struct Case
    {
        const char* name;
        bool withContent;
    };

    for (const auto& c : { Case { "empty folder", false }, Case { "folder with a file", true } })
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (file.createDirectory());

        if (c.withContent)
        {
            ASSERT_TRUE (file.getChildFile ("keep.txt").replaceWithText ("kept"));
        }

        QVREditorSettings settings (file);
        EXPECT_TRUE (isEmptySettingsTree (settings.tree));

        settings.setGuiSize (2);
        // write fails instead of replacing the folder, and any file inside it stays.
        EXPECT_FALSE (settings.write());
        EXPECT_TRUE (file.isDirectory());
        EXPECT_EQ (file.getChildFile ("keep.txt").existsAsFile(), c.withContent);

        // The folder is removed at the end of each case so the next case can create it again.
        ASSERT_TRUE (file.deleteRecursively());
    }
}

TEST_F (EditorSettingsTest, CreatesMissingFolders)
{
    // Three missing folders below the temporary root, all of which write creates.
    const auto deepFile = (root / "a").getChildFile ("b/c/plugin.settings");
    QVREditorSettings settings (deepFile);
    settings.setGuiSize (1);

    ASSERT_TRUE (settings.write());

    EXPECT_EQ (QVREditorSettings (deepFile).getGuiSize (2), 1);
}

TEST_F (EditorSettingsTest, DoesNotWriteAnInvalidTree)
{
    QVREditorSettings settings (file);
    // A default-constructed ValueTree is invalid, so write returns false and no file appears.
    settings.tree = {};

    EXPECT_FALSE (settings.write());
    EXPECT_FALSE (file.exists());
}

TEST_F (EditorSettingsTest, ConvertsTheStoredSizeWithoutUndefinedBehaviour)
{
    struct Case
    {
        const char* name;
        const char* gui; // the "gui" element, or nullptr for none
        int expected;
    };

    // The stored text is read as a number and truncated toward zero, e.g. 2.7 → 2 and -2.7 → -2.
    // Anything not finite or outside the int range, such as 2147483648, gives 0, while both ends
    // of the range convert exactly. A missing size or gui child returns the fallback, 9 here. The
    // smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int before negation.
    const Case cases[] {
        { "integer", "<gui size=\"2\"/>", 2 },
        { "negative", "<gui size=\"-1\"/>", -1 },
        { "fraction truncates", "<gui size=\"2.7\"/>", 2 },
        { "negative fraction truncates toward zero", "<gui size=\"-2.7\"/>", -2 },
        { "leading number", "<gui size=\"3px\"/>", 3 },
        { "not a number", "<gui size=\"abc\"/>", 0 },
        { "empty", "<gui size=\"\"/>", 0 },
        { "nan", "<gui size=\"nan\"/>", 0 },
        { "inf", "<gui size=\"inf\"/>", 0 },
        { "-inf", "<gui size=\"-inf\"/>", 0 },
        { "beyond int", "<gui size=\"1e12\"/>", 0 },
        { "below int", "<gui size=\"-1e12\"/>", 0 },
        { "just beyond int", "<gui size=\"2147483648\"/>", 0 },
        { "largest int", "<gui size=\"2147483647\"/>", 2147483647 },
        { "smallest int", "<gui size=\"-2147483648\"/>", -2147483647 - 1 },
        { "missing size", "<gui other=\"1\"/>", 9 },
        { "missing gui", nullptr, 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The gui element, if any, is wrapped in a settings root.
        writeFile (juce::String ("<settings>") + (c.gui != nullptr ? c.gui : "") + "</settings>");

        EXPECT_EQ (QVREditorSettings (file).getGuiSize (9), c.expected);
    }
}

TEST (GuiSizeOption, DefaultsToNoSizeAtScaleOne)
{
    const QVRGuiSizeOption option;

    // A default option has id -1, no name and scale 1, the same option the editor inserts for an
    // unknown size.
    EXPECT_EQ (option.id, -1);
    EXPECT_TRUE (option.name.isEmpty());
    EXPECT_EQ (option.scale, 1.0f);
}

} // namespace
