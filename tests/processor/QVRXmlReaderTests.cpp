/*
 * Runs against QVRXmlReader the same table of readable and refused inputs that the QVRXmlFile
 * tests use, without the lower-case DTD and comment cases, checking only whether readFile returns
 * an element.
 */
#include "TempFolder.h"
#include "processor/QVRXmlReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST (QVRXmlReader, ReadsOnlyWhatIsSafeToRead)
{
    TempFolder folder;
    const auto write = [&folder] (const char* name, const juce::String& text)
    {
        const auto file = folder / name;
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    };

    const auto pipe = folder / "pipe.xml";
    // The pipe is never opened for writing, so any read of it would block; only a refusal lets
    // this case finish.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    juce::String huge ("<a>");
    // The cap comes from QVRXmlReader's own constant, and the tags put the file 7 bytes over it.
    huge << juce::String::repeatedString ("x", (int) juce::QVRXmlReader::maximumFileSize) << "</a>";

    struct Case { const char* name; juce::File file; bool readable; };
    // The missing file, the folder and the empty File reach readFile without anything being
    // written for them.
    const Case cases[] = {
        { "a plain document", write ("plain.xml", "<root a=\"1\"><child/></root>"), true },
        { "a document with a declaration", write ("declared.xml", "<?xml version=\"1.0\"?>\r\n<root/>"), true },
        { "not XML", write ("text.xml", "just words"), false },
        { "empty", write ("empty.xml", ""), false },
        { "a DTD with entities", write ("dtd.xml", "<!DOCTYPE r [<!ENTITY a \"&a;&a;\">]><r>&a;</r>"), false },
        { "an external entity", write ("external.xml", "<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>"), false },
        { "larger than the cap", write ("huge.xml", huge), false },
        { "a missing file", folder / "missing.xml", false },
        { "a folder", folder.get(), false },
        { "a named pipe, which would block", pipe, false },
        { "no path", juce::File(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (juce::QVRXmlReader::readFile (c.file) != nullptr, c.readable);
    }
}
