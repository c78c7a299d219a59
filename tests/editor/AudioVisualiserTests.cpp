/*
 * Checks the AudioVisualiserComponent's record keeping without painting. Each channel record is a
 * ring of entries, each entry the minimum and maximum of one block of samples, with an index to
 * the last entry stored and a countdown through the current block. A pushed buffer sets the block
 * length to its own sample count. It feeds only channels present both in the buffer and in the
 * visualiser, and a block's entry is stored at the first sample of the next block. ReferenceRing
 * writes that rule sample by sample, and the tests hold the component against it and against
 * worked cases.
 */
#include "editor/AudioVisualiserComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using ondrel::AudioVisualiserComponent;

namespace
{
/** The fold written out sample by sample, to hold the visualiser's block-wise fold against. */
struct ReferenceRing
{
    struct Entry { float minimum = 0.0f, maximum = 0.0f; };

    explicit ReferenceRing (int size) : levels ((size_t) size) {}

    void push (float x, int samplesPerBlock)
    {
        // A countdown above 1 folds the sample into the pending range; at 1 or 0 the index
        // advances, the pending range is stored there, and the sample opens a new one. Example
        // with a block of 4: the opening sample sets the countdown to 4, the next three count it
        // down to 1, and the fifth stores the four samples' range. A block of 1 or 0 stores on
        // every sample.
        if (subSample-- >= 2)
        {
            value.minimum = std::min (value.minimum, x);
            value.maximum = std::max (value.maximum, x);
            return;
        }

        // Advancing before storing leaves nextSample on the entry just written, which is why the
        // first store lands at index 1.
        if (++nextSample == (int) levels.size())
            nextSample = 0;

        levels[(size_t) nextSample] = value;
        subSample = samplesPerBlock;
        value = { x, x };
    }

    std::vector<Entry> levels;
    Entry value;
    int nextSample = 0;
    int subSample = 0;
};

juce::AudioBuffer<float> makeBlock (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);

    return buffer;
}

int countStoredEntries (const AudioVisualiserComponent::ChannelInfo& channel)
{
    int stored = 0;

    for (int i = 0; i < channel.getNumLevels(); ++i)
        if (channel.getLevel (i) != juce::Range<float>())
            ++stored;

    return stored;
}

/** The panel's set-up: one channel, cleared, a ring of 128 entries. */
struct PanelVisualiser
{
    PanelVisualiser (int numChannels = 1)
    {
        visualiser.clear();
        visualiser.setBufferSize (128);
        visualiser.setNumChannels (numChannels);
    }

    AudioVisualiserComponent visualiser { 1 };
};
} // namespace

TEST (AudioVisualiser, StartsWithItsDocumentedFields)
{
    AudioVisualiserComponent visualiser (1);

    EXPECT_EQ (visualiser.getNumChannels(), 1);
    EXPECT_EQ (visualiser.getNumSamples(), 1024);
    EXPECT_EQ (visualiser.getSamplesPerBlock(), 256);
    EXPECT_EQ (visualiser.backgroundColour, juce::Colour (0xff000000));
    EXPECT_EQ (visualiser.frameColour, juce::Colour (0x00000000));
    EXPECT_TRUE (visualiser.drawingEnabled);
    EXPECT_FALSE (visualiser.isOpaque());

    const auto* channel = visualiser.getChannel (0);
    ASSERT_NE (channel, nullptr);
    EXPECT_EQ (channel->getNumLevels(), 1024);
    EXPECT_EQ (channel->getNextSample(), 0);
    EXPECT_EQ (channel->getSubSample(), 0);
    EXPECT_EQ (countStoredEntries (*channel), 0);
}

TEST (AudioVisualiser, ChannelCountMakesFreshRecords)
{
    struct Case { int channels; int expected; };
    // A count of −1 is taken as no channels.
    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { -1, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channels);
        PanelVisualiser panel;
        // Two pushes fill entries first, so even a count equal to the old one must yield a fresh,
        // empty record that keeps the ring size of 128.
        panel.visualiser.pushBuffer (makeBlock (1, 64, 0.5f));
        panel.visualiser.pushBuffer (makeBlock (1, 64, 0.5f));

        panel.visualiser.setNumChannels (c.channels);

        ASSERT_EQ (panel.visualiser.getNumChannels(), c.expected);
        for (int i = 0; i < c.expected; ++i)
        {
            const auto* channel = panel.visualiser.getChannel (i);
            EXPECT_EQ (channel->getNumLevels(), 128);
            EXPECT_EQ (channel->getNextSample(), 0);
            EXPECT_EQ (countStoredEntries (*channel), 0);
        }
    }
}

TEST (AudioVisualiser, BufferSizeKeepsOrDropsEntries)
{
    struct Case { int newSize; int expectedNext; };
    // Five blocks store five entries, at indices 1 to 5.
    const Case cases[] = { { 128, 5 }, { 6, 5 }, { 5, 0 }, { 3, 0 }, { 200, 5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.newSize);
        PanelVisualiser panel;
        // Blocks of 8 samples valued 0.1 to 0.5 store the silent start at 1 and blocks 1 to 4 at
        // indices 2 to 5. That leaves next at 5 and block 5 pending.
        for (int block = 1; block <= 5; ++block)
            panel.visualiser.pushBuffer (makeBlock (1, 8, (float) block / 10.0f));

        // A size above the index keeps the entries and the index; otherwise the index drops to 0.
        // With size 5 the index 5 is out of range and becomes 0, while indices 2 to 4 still hold
        // 0.1 to 0.3.
        panel.visualiser.setBufferSize (c.newSize);

        const auto* channel = panel.visualiser.getChannel (0);
        EXPECT_EQ (panel.visualiser.getNumSamples(), c.newSize);
        ASSERT_EQ (channel->getNumLevels(), c.newSize);
        EXPECT_EQ (channel->getNextSample(), c.expectedNext);

        // Entry k holds block k − 1's value; index 1 the silent start.
        for (int i = 2; i <= std::min (5, c.newSize - 1); ++i)
            EXPECT_FLOAT_EQ (channel->getLevel (i).getEnd(), (float) (i - 1) / 10.0f);
        // Entries added by growing the ring start empty.
        for (int i = 6; i < c.newSize; ++i)
            EXPECT_EQ (channel->getLevel (i), juce::Range<float>());
    }
}

TEST (AudioVisualiser, ClearEmptiesRingsButKeepsTheIndex)
{
    PanelVisualiser panel (2);
    for (int block = 0; block < 7; ++block)
        panel.visualiser.pushBuffer (makeBlock (2, 16, -0.25f));

    // Seven blocks stored entries 1 to 7; clearing empties them and ends the pending block but
    // leaves the index at 7.
    panel.visualiser.clear();

    for (int c = 0; c < 2; ++c)
    {
        const auto* channel = panel.visualiser.getChannel (c);
        EXPECT_EQ (countStoredEntries (*channel), 0);
        EXPECT_EQ (channel->getNextSample(), 7);
        EXPECT_EQ (channel->getSubSample(), 0);
    }

    // With subSample 0 the next sample stores the (cleared) value at once.
    panel.visualiser.pushBuffer (makeBlock (2, 16, 0.75f));
    // Index 8 gets the cleared range, not the −0.25 of block 7 that was pending before clear.
    EXPECT_EQ (panel.visualiser.getChannel (0)->getLevel (8), juce::Range<float>());
}

TEST (AudioVisualiser, EmptyBufferSetsTheBlockLengthAndStoresNothing)
{
    PanelVisualiser panel;
    // A buffer with no samples still sets the block length, here to 0, but pushes no sample, so
    // the index and countdown stay as they were.
    panel.visualiser.pushBuffer (juce::AudioBuffer<float> (2, 0));

    EXPECT_EQ (panel.visualiser.getSamplesPerBlock(), 0);
    const auto* channel = panel.visualiser.getChannel (0);
    EXPECT_EQ (channel->getNextSample(), 0);
    EXPECT_EQ (channel->getSubSample(), 0);
    EXPECT_EQ (countStoredEntries (*channel), 0);
}

TEST (AudioVisualiser, FeedsOnlyChannelsPresentOnBothSides)
{
    struct Case { const char* name; int bufferChannels; int records; };
    const Case cases[] = {
        { "mono buffer into two records", 1, 2 },
        { "stereo buffer into one record", 2, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PanelVisualiser panel (c.records);

        // Two blocks: the second one's first sample stores the first block's range.
        for (int block = 0; block < 2; ++block)
        {
            auto buffer = makeBlock (c.bufferChannels, 32, 0.5f);
            if (c.bufferChannels > 1)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (1), -0.5f, 32);
            panel.visualiser.pushBuffer (buffer);
        }

        const auto* first = panel.visualiser.getChannel (0);
        // The first push stores the silent start at 1, and the second push's first sample stores
        // the first block's 0.5 at 2. A stereo buffer's −0.5 channel has no record to go to.
        EXPECT_EQ (first->getNextSample(), 2);
        EXPECT_EQ (first->getLevel (2), juce::Range<float> (0.5f, 0.5f));

        if (c.records > 1)
        {
            const auto* second = panel.visualiser.getChannel (1);
            // A record with no matching buffer channel is left untouched, countdown included.
            EXPECT_EQ (second->getNextSample(), 0);
            EXPECT_EQ (second->getSubSample(), 0);
            EXPECT_EQ (countStoredEntries (*second), 0);
        }
    }
}

TEST (AudioVisualiser, RingWrapsAtItsSize)
{
    PanelVisualiser panel;
    const auto* channel = panel.visualiser.getChannel (0);

    // Each block stores exactly one entry, at its first sample.
    for (int block = 1; block <= 130; ++block)
    {
        panel.visualiser.pushBuffer (makeBlock (1, 64, 0.0f));

        // Block k stores at index k mod 128: block 127 at 127, block 128 wraps to 0, and block 130
        // ends at 2.
        if (block == 127)
        {
            EXPECT_EQ (channel->getNextSample(), 127);
        }
        if (block == 128)
        {
            EXPECT_EQ (channel->getNextSample(), 0);
        }
    }

    EXPECT_EQ (channel->getNextSample(), 2);
}

TEST (AudioVisualiser, DisplayBlockIsStoredWhenTheNextBlockStarts)
{
    // The engine's display block: 38 values inside 300 samples, zeros elsewhere.
    juce::AudioBuffer<float> block (2, 300);
    block.clear();
    // A fixed seed gives the same values on every run. The stored entry must equal the exact
    // minimum and maximum over all 300 samples, zeros included.
    juce::Random random (17);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 38; ++i)
            block.setSample (c, 100 + i, random.nextFloat() * 1.6f - 0.4f);

    PanelVisualiser panel (2);
    panel.visualiser.pushBuffer (block);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (panel.visualiser.getChannel (c)->getNextSample(), 1) << "only the silent start is stored yet";

    juce::AudioBuffer<float> next (2, 300);
    next.clear();
    panel.visualiser.pushBuffer (next);

    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE (c);
        const auto* data = block.getReadPointer (c);
        const auto [lowest, highest] = std::minmax_element (data, data + 300);
        const auto* channel = panel.visualiser.getChannel (c);
        ASSERT_EQ (channel->getNextSample(), 2);
        EXPECT_EQ (channel->getLevel (2).getStart(), *lowest);
        EXPECT_EQ (channel->getLevel (2).getEnd(), *highest);
    }
}

TEST (AudioVisualiser, BlockFoldMatchesTheSampleBySampleRule)
{
    // Changing lengths put the countdown everywhere: mid-block, exactly at a block start, at 0.
    const int lengths[] = { 300, 300, 1, 0, 7, 64, 64, 2, 3, 512, 5, 1, 1, 511, 128, 300, 9 };
    // A ring of 16 wraps many times over the eight rounds.
    constexpr int ringSize = 16;

    PanelVisualiser panel (2);
    panel.visualiser.setBufferSize (ringSize);
    ReferenceRing reference[2] { ReferenceRing (ringSize), ReferenceRing (ringSize) };

    juce::Random random (5);

    for (int round = 0; round < 8; ++round)
    {
        for (const auto length : lengths)
        {
            juce::AudioBuffer<float> buffer (2, length);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

            panel.visualiser.pushBuffer (buffer);

            for (int c = 0; c < 2; ++c)
            {
                // The reference takes each buffer's own length as its block length, as pushBuffer
                // does, and a length of 0 pushes nothing on either side.
                for (int i = 0; i < length; ++i)
                    reference[c].push (buffer.getSample (c, i), length);

                SCOPED_TRACE ("round " + std::to_string (round) + " length " + std::to_string (length) + " channel " + std::to_string (c));
                const auto* channel = panel.visualiser.getChannel (c);
                // State is compared after every buffer, so the first diverging round, length and
                // channel is the one reported.
                ASSERT_EQ (channel->getNextSample(), reference[c].nextSample);
                ASSERT_EQ (channel->getSubSample(), reference[c].subSample);

                for (int i = 0; i < ringSize; ++i)
                {
                    ASSERT_EQ (channel->getLevel (i).getStart(), reference[c].levels[(size_t) i].minimum) << i;
                    ASSERT_EQ (channel->getLevel (i).getEnd(), reference[c].levels[(size_t) i].maximum) << i;
                }
            }
        }
    }
}

TEST (AudioVisualiser, SinglePushesFollowTheOwnersBlockLength)
{
    PanelVisualiser panel;
    panel.visualiser.pushBuffer (makeBlock (1, 4, 0.0f)); // block length 4
    // getChannel gives a const record; the cast lets the test push samples straight into it.
    auto* channel = const_cast<AudioVisualiserComponent::ChannelInfo*> (panel.visualiser.getChannel (0));

    const float samples[] = { 0.5f, -0.5f, 0.25f, 0.9f, -0.1f };
    ReferenceRing reference (128);
    // Four zeros replay the first block on the reference: the silent start stored at index 1 and
    // the countdown run down to 1.
    for (int i = 0; i < 4; ++i)
        reference.push (0.0f, 4);

    for (const auto x : samples)
    {
        // pushSample follows the owner's block length of 4. The zeros go to entry 2 when 0.5
        // arrives, and 0.5, −0.5, 0.25 and 0.9 fold into (−0.5, 0.9).
        channel->pushSample (x);
        reference.push (x, 4);
    }

    EXPECT_EQ (channel->getNextSample(), reference.nextSample);
    EXPECT_EQ (channel->getSubSample(), reference.subSample);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (channel->getLevel (i), juce::Range<float> (reference.levels[(size_t) i].minimum, reference.levels[(size_t) i].maximum)) << i;

    // The fifth sample opens a block and stores the range of the four before it.
    EXPECT_EQ (channel->getNextSample(), 3);
    EXPECT_EQ (channel->getLevel (3), juce::Range<float> (-0.5f, 0.9f));
}
