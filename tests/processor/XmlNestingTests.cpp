#include "ProcessorTestSupport.h"
#include "processor/QVRMidiMappingsModel.h"
#include "processor/QVRXmlFile.h"
#include "processor/QVRXmlParseCheck.h"

#include "MidiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int bound = juce::QVRXmlFile::maximumNesting;

/** `levels` elements nested inside one another, innermost first closed. */
juce::String chain (int levels)
{
    return juce::String::repeatedString ("<n>", levels) + juce::String::repeatedString ("</n>", levels);
}

struct Depth { const char* name; int levels; bool accepted; };

const Depth depths[] = {
    { "4 levels", 4, true },
    { "the bound", bound, true },
    { "one more than the bound", bound + 1, false },
    { "100,000 levels", 100000, false },
};

/** A preset (root and PARAM, then a chain) nesting `levels` deep in all. */
juce::String presetNested (int levels)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<norvessa_ondrel>"
           "<PARAM id=\"paramDepth\" value=\"12\"/>" + chain (levels - 1) + "</norvessa_ondrel>\r\n";
}
} // namespace

TEST (XmlNesting, PresetsDeeperThanTheBoundAreInvalid)
{
    for (const auto& d : depths)
    {
        SCOPED_TRACE (d.name);
        ProcessorFixture fixture;
        auto processor = fixture.makeProcessor();
        const auto file = fixture.factoryFolder().getChildFile ("Nested.norvessa");
        ASSERT_TRUE (file.create().wasOk());
        ASSERT_TRUE (file.replaceWithText (presetNested (d.levels)));

        EXPECT_EQ (processor->presetModel->isValidPresetFile (file), d.accepted);
        processor->presetModel->loadPreset (file, true);
        EXPECT_FLOAT_EQ (parameterValue (*processor, "paramDepth"), d.accepted ? 12.0f : 50.0f);
    }
}

TEST (XmlNesting, MappingFilesDeeperThanTheBoundAreSkipped)
{
    for (const auto& d : depths)
    {
        SCOPED_TRACE (d.name);
        TempFolder temp;
        juce::QVRMidiMappingsModel model (product, maker, "qvrmidi", temp.get());
        const auto file = temp / "Nested.qvrmidi";

        // midi and mappings are two levels; the chain's first element is read as a second mapping.
        ASSERT_TRUE (file.replaceWithText ("<midi><mappings><mapping type=\"1\" signal=\"1\" data1=\"paramDepth\""
                                           " number=\"7\" custom_value=\"-1\"/>"
                                           + chain (d.levels - 2) + "</mappings></midi>"));
        model.loadFromFile (file);
        EXPECT_EQ (model.getNumMappings(), d.accepted ? 2 : 0);
    }
}

TEST (XmlNesting, StateBlocksDeeperThanTheBoundChangeNothing)
{
    for (const auto& d : depths)
    {
        SCOPED_TRACE (d.name);
        ProcessorFixture fixture;
        auto processor = fixture.makeProcessor();

        juce::MemoryOutputStream block;
        const auto text = presetNested (d.levels).fromFirstOccurrenceOf ("<norvessa_ondrel>", true, false).trimEnd();
        block.write ("VC2!", 4);
        block.writeInt ((int) text.getNumBytesAsUTF8());
        block << text;
        block.writeByte (0);

        processor->setStateInformation (block.getData(), (int) block.getDataSize());
        EXPECT_FLOAT_EQ (parameterValue (*processor, "paramDepth"), d.accepted ? 12.0f : 50.0f);
    }
}

TEST (XmlNesting, TextsThatJuceCouldNotParseSafelyAreRefused)
{
    // JUCE's parser, given a text of this kind, would overflow the stack, read past the text's
    // end, loop for ever or keep two attributes of one name; each such text must be refused
    // before it gets there.
    const auto deep = bound + 10;
    struct Case { const char* name; juce::String text; bool accepted; };
    const Case cases[] = {
        { "a plain document", "<r a=\"1\"><c b='2'>text &amp; more</c><c/></r>", true },
        { "a declaration, comments, instructions and CDATA",
          "<?xml version=\"1.0\"?>\n<!-- c --><r><?pi x?><c/><!-- <n><n> --><![CDATA[<n><n>]]><c>x</c></r>", true },
        { "markup inside attribute values", "<r a=\"<n><n><n>\" b='</r>'>" + chain (3) + "</r>", true },
        { "a comment inside a tag", "<r <!-- \" --> a=\"1\">" + chain (3) + "</r>", true },
        { "character references", "<r a=\"&#60;&#x3c;&lt;\">&#62;&#x3E;</r>", true },
        { "nesting hidden after an attribute without '='",
          "<r><a b c=\"" + juce::String::repeatedString ("<n>", deep) + "</r>", false },
        { "nesting hidden after an unquoted attribute value",
          "<r><a b=c \"" + juce::String::repeatedString ("<n>", deep) + "</r>", false },
        { "closing tags swallowed by entity names",
          "<r>" + juce::String::repeatedString ("<n>&x</n>;", deep) + "</r>", false },
        { "closing quotes swallowed by entity names",
          "<r>" + juce::String::repeatedString ("<n a=\"&x\" b;\">", deep) + "</r>", false },
        { "an instruction then text inside an element", "<r><?pi?>text</r>", false },
        { "a text that ends inside a hexadecimal reference", "<r>&#x", false },
        { "an attribute that ends inside a hexadecimal reference", "<r a=\"&#x", false },
        { "an unknown entity whose name is markup", "<r>&<n><n>;</r>", false },
        { "one attribute named twice in a tag", "<r><c a=\"1\" b=\"2\" a=\"3\"/></r>", false },
        { "one attribute name in two tags", "<r a=\"1\"><c a=\"2\"/></r>", true },
        { "attribute names that differ in case", "<r a=\"1\" A=\"2\"/>", true },
        // After an unfinished comment the parser reads each value as empty and the text inside
        // it as further attributes.
        { "attributes after an unfinished comment", "<r a<!--=\"b=\"", true },
        { "an attribute named twice after an unfinished comment", "<r a<!--=\"b=\"c<!--=\"b=\"", false },
        // An entity that never ends leaves the parser reading its own name as another attribute.
        { "an attribute named twice after an entity that never ends", "<r ab=\"&ab=\"/>", false },
    };

    // A text made from bytes as they are (as a state block's is) may hold invalid UTF-8, which
    // JUCE would step through past its end. Files are read as Windows-1252 when not UTF-8.
    struct BytesCase { const char* name; const char* bytes; bool accepted; };
    const BytesCase byteCases[] = {
        { "UTF-8 text", "<r a=\"\xc3\xa9\"/>", true },
        { "a text ending in an incomplete sequence", "<r/>\xf0", false },
        { "an incomplete sequence inside an attribute", "<r a=\"\xe2\x82\"/>", false },
        { "a four-byte character", "<r a=\"\xf0\x9f\x8e\xb8\"/>", true },
        // JUCE reads this overlong form as "Y" but keeps its bytes, so it writes back otherwise.
        { "an overlong form in a name", "<r\xc1\x99/>", false },
        { "an encoded surrogate", "<r a=\"\xed\xa0\x80\"/>", false },
        { "a code point beyond U+10FFFF", "<r a=\"\xf4\x90\x80\x80\"/>", false },
    };

    for (const auto& c : byteCases)
    {
        SCOPED_TRACE (c.name);
        const juce::String text (juce::CharPointer_UTF8 (c.bytes), juce::CharPointer_UTF8 (c.bytes + std::strlen (c.bytes)));
        EXPECT_EQ (juce::QVRXmlFile::parseText (text) != nullptr, c.accepted);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (juce::QVRXmlParseCheck::isSafeToParse (c.text, bound), c.accepted);

        if (! c.accepted)
        {
            EXPECT_EQ (juce::QVRXmlFile::parseText (c.text), nullptr);
        }
    }
}
