#include "tools/damage/StateDamage.h"
#include "tools/host/BundleHost.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
const juce::String identifier { "JUCEPrivateData" };

/** A component chunk saved by the bundle before its VST3 client was mended: the processor's
    block (Depth 80, Mix 50, Double on, the rest at their defaults), 8 zero bytes, the client's
    private data (its bypass, off), the private data's size and the identifier.
*/
juce::MemoryBlock savedChunk()
{
    juce::MemoryBlock chunk;
    EXPECT_TRUE (juce::File (ONDREL_SOURCE_DIR "/tests/host/fixtures/component-chunk.bin").loadFileAsData (chunk));
    return chunk;
}

/** The processor's own block at the start of a chunk: magic, length, text and its zero. */
juce::MemoryBlock processorBlockOf (const juce::MemoryBlock& chunk)
{
    const auto textLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4);
    return { chunk.getData(), 8 + (size_t) textLength + 1 };
}

juce::MemoryBlock privateDataWithBypass (bool on)
{
    juce::MemoryOutputStream out;
    juce::ValueTree privateData (identifier);
    privateData.setProperty ("Bypass", on, nullptr);
    privateData.writeToStream (out);
    return out.getMemoryBlock();
}

/** A chunk laid out as the client writes one, with any size in its trailer. */
juce::MemoryBlock chunkWith (const juce::MemoryBlock& processorBlock, const juce::MemoryBlock& privateData,
                             std::optional<juce::uint64> sizeField)
{
    juce::MemoryOutputStream out;
    out << processorBlock;
    out.writeInt64 (0);
    out << privateData;

    if (sizeField.has_value())
        out.writeInt64 ((juce::int64) *sizeField);

    out << identifier;
    return out.getMemoryBlock();
}

class BundleStateChunkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        instance = host.load (ondrel::getBuiltBundle(), 44100.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        for (auto* p : instance->getParameters())
            if (p->getName (100) == name)
                return *p;

        ADD_FAILURE() << "no parameter " << name;
        return *instance->getParameters()[0];
    }

    /** Values that differ from the saved chunk's, with the client's bypass off. */
    void setOtherValues()
    {
        parameter ("Depth").setValueNotifyingHost (0.25f);
        parameter ("Mix").setValueNotifyingHost (0.75f);
        parameter ("Double").setValueNotifyingHost (0.0f);
        instance->getBypassParameter()->setValueNotifyingHost (0.0f);
    }

    ondrel::BundleHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (BundleStateChunkTest, TrailerSizesThatDoNotFitLeaveThePrivateDataOut)
{
    const auto saved = savedChunk();
    ASSERT_GT (saved.getSize(), 100u);
    const auto processorBlock = processorBlockOf (saved);
    const auto bypassOn = privateDataWithBypass (true);
    const auto privateSize = (juce::uint64) bypassOn.getSize();

    // The largest size that fits: everything between the first 8 bytes and the size field.
    const auto largestFitting = (juce::uint64) (processorBlock.getSize() + 8 + bypassOn.getSize()) - 8;

    // The client's private data claiming two billion properties and nothing after them.
    juce::MemoryOutputStream hugeCount;
    hugeCount << identifier;
    hugeCount.writeByte (0);
    hugeCount.writeCompressedInt (std::numeric_limits<int>::max());

    juce::MemoryOutputStream identifierAndSize;
    identifierAndSize.writeInt64 (0);
    identifierAndSize << identifier;

    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
        bool restoresTheProcessor;
        bool bypassOn;
    };

    const Case cases[] = {
        { "private-data size 0", chunkWith (processorBlock, {}, 0), true, false },
        { "the exact private-data size", chunkWith (processorBlock, bypassOn, privateSize), true, true },
        // One byte more takes the last of the 8 zero bytes as the private data's start, which
        // reads as no private data, and leaves the processor its block without the final zero.
        { "one byte more than the private data", chunkWith (processorBlock, bypassOn, privateSize + 1), true, false },
        { "the largest size that fits", chunkWith (processorBlock, bypassOn, largestFitting), false, false },
        { "one byte more than fits", chunkWith (processorBlock, bypassOn, largestFitting + 1), true, false },
        { "2^63", chunkWith (processorBlock, bypassOn, juce::uint64 (1) << 63), true, false },
        { "2^64 - 1", chunkWith (processorBlock, bypassOn, ~juce::uint64 (0)), true, false },
        { "the identifier without a size", [&] { auto c = processorBlock; c.append (identifier.toRawUTF8(), (size_t) identifier.length()); return c; }(), true, false },
        { "exactly the identifier and 8 bytes", identifierAndSize.getMemoryBlock(), false, false },
        { "private data that claims two billion properties",
          chunkWith (processorBlock, hugeCount.getMemoryBlock(), hugeCount.getDataSize()), true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setOtherValues();

        const auto block = ondrel::StateDamage::hostBlockAround (c.chunk);
        instance->setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_FLOAT_EQ (parameter ("Depth").getValue(), c.restoresTheProcessor ? 0.8f : 0.25f);
        EXPECT_FLOAT_EQ (parameter ("Mix").getValue(), c.restoresTheProcessor ? 0.5f : 0.75f);
        EXPECT_FLOAT_EQ (parameter ("Double").getValue(), c.restoresTheProcessor ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (instance->getBypassParameter()->getValue(), c.bypassOn ? 1.0f : 0.0f);
    }
}

TEST_F (BundleStateChunkTest, AChunkSavedBeforeTheMendRestoresBitForBit)
{
    const auto saved = savedChunk();
    setOtherValues();

    const auto block = ondrel::StateDamage::hostBlockAround (saved);
    instance->setStateInformation (block.getData(), (int) block.getSize());

    juce::MemoryBlock again;
    instance->getStateInformation (again);
    const auto chunk = ondrel::StateDamage::componentChunkOf (again);
    ASSERT_TRUE (chunk.has_value());

    // The chunk names the saving user's default mapping and live-set files, which a restore
    // does not keep when they do not exist: this user's defaults take their place.
    auto text = juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8,
                                        (int) processorBlockOf (saved).getSize() - 9);
    text = text.replace ("/root/.config", juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName());
    juce::MemoryOutputStream expected;
    expected.write ("VC2!", 4);
    expected.writeInt ((int) text.getNumBytesAsUTF8());
    expected << text;
    expected.writeByte (0);
    expected.write (static_cast<const char*> (saved.getData()) + processorBlockOf (saved).getSize(),
                    saved.getSize() - processorBlockOf (saved).getSize());

    EXPECT_EQ (*chunk, expected.getMemoryBlock());
    EXPECT_FLOAT_EQ (parameter ("Depth").getValue(), 0.8f);
}
