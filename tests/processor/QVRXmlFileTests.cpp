/*
 * Checks through tables of cases that QVRXmlFile reads back only ordinary, size-bounded XML files
 * with no DTD, writes value trees wherever a file can be made, and turns saved state paths into
 * files only when they are absolute and not folders or pipes. Each test builds its inputs in a
 * fresh TempFolder and runs each case under SCOPED_TRACE, so a failure names its case. The write
 * test reads every written file back through readFile, so it also depends on reading working.
 */
#include "TempFolder.h"
#include "processor/QVRXmlFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST (QVRXmlFile, ReadsOnlyWhatIsSafeToRead)
{
    TempFolder folder;
    // Writes the text to a file in the folder and returns that file; a failed write is reported
    // but the case still runs, so the table stays whole.
    const auto write = [&folder] (const char* name, const juce::String& text)
    {
        const auto file = folder / name;
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    };

    const auto pipe = folder / "pipe.xml";
    // A FIFO that nothing ever opens for writing, so reading it would wait for ever; the case can
    // only pass if readFile refuses it rather than waiting on it.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    juce::String huge ("<a>");
    // The tags add 3 + 4 bytes to exactly maximumFileSize characters of content, so the file is 7
    // bytes over the cap and is well-formed, failing on size alone.
    huge << juce::String::repeatedString ("x", (int) juce::QVRXmlFile::maximumFileSize) << "</a>";

    struct Case { const char* name; juce::File file; bool readable; };
    // readable says whether readFile should return an element; each refused case is refused for
    // one thing only: its content, its size or the kind of path it is.
    const Case cases[] = {
        { "a plain document", write ("plain.xml", "<root a=\"1\"><child/></root>"), true },
        { "a document with a declaration", write ("declared.xml", "<?xml version=\"1.0\"?>\r\n<root/>"), true },
        { "not XML", write ("text.xml", "just words"), false },
        { "empty", write ("empty.xml", ""), false },
        { "a DTD with entities", write ("dtd.xml", "<!DOCTYPE r [<!ENTITY a \"&a;&a;\">]><r>&a;</r>"), false },
        { "an external entity", write ("external.xml", "<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>"), false },
        { "a DTD in lower case", write ("lower.xml", "<!doctype r SYSTEM \"/etc/passwd\"><r/>"), false },
        { "a comment and no DTD", write ("comment.xml", "<!-- a note --><r/>"), true },
        { "larger than the cap", write ("huge.xml", huge), false },
        { "a missing file", folder / "missing.xml", false },
        { "a folder", folder.get(), false },
        { "a named pipe, which would block", pipe, false },
        { "no path", juce::File(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only whether an element comes back is checked here, not what it holds.
        EXPECT_EQ (juce::QVRXmlFile::readFile (c.file) != nullptr, c.readable);
    }
}

TEST (QVRXmlFile, WritesTreesWhereAFileCanBe)
{
    TempFolder folder;
    const auto plainFile = folder / "plain.txt";
    // An existing file that is not XML, so one case writes a tree over a file of another kind.
    ASSERT_TRUE (plainFile.replaceWithText ("x"));

    juce::ValueTree tree ("root");
    tree.setProperty ("name", "value", nullptr);
    tree.appendChild (juce::ValueTree ("child"), nullptr);

    struct Case { const char* name; juce::File file; bool written; };
    // A parent that is a file, or a target that is a folder, must make writeTree fail; missing
    // parent folders must not.
    const Case cases[] = {
        { "a new file", folder / "new.xml", true },
        { "a file over an older one", plainFile, true },
        { "missing parent folders", folder / "a/b/c/nested.xml", true },
        { "a parent that is a file", plainFile.getChildFile ("under.xml"), false },
        { "a folder", folder.get(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // ASSERT leaves the test at the first wrong result, so later cases never run on top of a
        // failed one.
        ASSERT_EQ (juce::QVRXmlFile::writeTree (tree, c.file), c.written);

        if (c.written)
        {
            const auto xml = juce::QVRXmlFile::readFile (c.file);
            ASSERT_NE (xml, nullptr);
            // The written XML must turn back into a tree equivalent to the one written, its
            // property and child included.
            EXPECT_TRUE (juce::ValueTree::fromXml (*xml).isEquivalentTo (tree));
        }
    }
}

TEST (QVRXmlFile, UnusableStatePathsAreTreatedAsMissing)
{
    TempFolder temp;
    const auto regular = temp / "Default.qvrmidi";
    ASSERT_TRUE (regular.replaceWithText ("<midi/>"));
    const auto folder = temp / "folder";
    folder.createDirectory();
    const auto pipe = temp / "pipe.qvrmidi";
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* name;
        juce::String path;
        juce::File expected;
    };

    // Every path that is not absolute, the home shorthand included, maps to juce::File() as if
    // missing, as do a folder and a pipe; an absolute path to no file is kept, so a missing file
    // can still be named.
    const Case cases[] {
        { "empty", {}, juce::File() },
        { "relative", "MIDI/Default.qvrmidi", juce::File() },
        { "dot relative", "./Default.qvrmidi", juce::File() },
        { "home shorthand", "~/Library/Default.qvrmidi", juce::File() },
        { "folder", folder.getFullPathName(), juce::File() },
        { "named pipe", pipe.getFullPathName(), juce::File() },
        { "regular file", regular.getFullPathName(), regular },
        { "missing absolute file stays named", (temp / "gone.qvrmidi").getFullPathName(), temp / "gone.qvrmidi" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (juce::QVRXmlFile::fileFromStatePath (c.path), c.expected);
    }
}
