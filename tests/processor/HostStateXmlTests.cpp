#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
/** A state block as JUCE's hosting stores XML: magic number, text length, the text and a zero. */
juce::MemoryBlock xmlStateBlock (const char* text)
{
    const auto length = (juce::uint32) std::strlen (text);
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) length + 1);
    out.write (text, length);
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

// A damaged project can hold any text in its state; JUCE's parser has to end on it, neither
// looping nor reading past the end of the text.
TEST (HostStateXml, DamagedTextEndsTheParse)
{
    struct Case
    {
        const char* text;
        const char* expectedText; // nullptr when the parse may fail
    };

    const Case cases[] = {
        { "<a><?pi?>text</a>", "text" },
        { "<a> <?pi?>text<b/></a>", "text" },
        { "<a>x<?pi?>y</a>", "xy" },
        { "<a><?pi", nullptr },
        { "<a>&#x", nullptr },
        { "<a>&#x4", nullptr },
        { "<a b=\"&#x", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto block = xmlStateBlock (c.text);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

        if (c.expectedText != nullptr)
        {
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getAllSubText().trim(), juce::String (c.expectedText));
        }
    }
}

// Any value in a damaged file may be a number with an exponent of any length.
TEST (HostStateXml, NumbersWithHugeExponentsReadAsInfinityOrZero)
{
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        { "1e39000000000", std::numeric_limits<double>::infinity() },
        { "-1e39000000000", -std::numeric_limits<double>::infinity() },
        { "1e-39000000000", 0.0 },
        { "1e00000000000000000005", 1.0e5 },
        { "123e-2", 1.23 },
        { "1e308", 1.0e308 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (juce::String (c.text).getDoubleValue(), c.expected);
    }
}

// JUCE's parser recurses once per element; a damaged host block may nest them without end.
TEST (HostStateXml, DeeplyNestedTextIsRefusedWithoutOverflowingTheStack)
{
    struct Case { int levels; bool parses; };
    const Case cases[] = { { 1000, true }, { 1001, false }, { 100000, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.levels);
        const auto text = juce::String::repeatedString ("<n>", c.levels) + juce::String::repeatedString ("</n>", c.levels);
        const auto block = xmlStateBlock (text.toRawUTF8());
        EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()) != nullptr, c.parses);
    }
}

// A damaged chunk's private data may name one empty binary value twice; the second replaces the
// first only after comparing the two empty blocks.
TEST (HostStateXml, PrivateDataNamingAnEmptyBlockTwiceReads)
{
    juce::MemoryOutputStream out;
    out.writeString ("JUCEPrivateData");
    out.writeCompressedInt (2);

    for (int i = 0; i < 2; ++i)
    {
        out.writeString ("Bypass");
        juce::var (juce::MemoryBlock()).writeToStream (out);
    }

    out.writeCompressedInt (0);

    const auto tree = juce::ValueTree::readFromData (out.getData(), out.getDataSize());
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getNumProperties(), 1);
    ASSERT_NE (tree["Bypass"].getBinaryData(), nullptr);
    EXPECT_EQ (tree["Bypass"].getBinaryData()->getSize(), 0u);
}
