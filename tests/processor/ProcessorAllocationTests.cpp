/*
 * Checks that the processor's audio callbacks make no heap allocation, counting only around single
 * processBlock or processBlockBypassed calls; both tests skip when the build does not count
 * allocations. One test varies the block size after a single prepareToPlay, the other resumes
 * after each kind of bypass.
 */
#include "AllocationCounter.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

TEST (ProcessorRealTime, ProcessingAllocatesNothingForAnyHostBlock)
{
    ONDREL_SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();

    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    processor->prepareToPlay (48000.0, 512);

    // A consumer that discards what it gets, so the display hand-off has somewhere to send buffers
    // during processing.
    struct Consumer : VisualizerComponentBase
    {
        void pushBuffer (const juce::AudioBuffer<float>&) override {}
    } consumer;

    // A visible editor with a consumer, plus Noise and HighPass on, puts those paths into every
    // counted block.
    processor->editorVisible = true;
    processor->displayHandOff.setConsumer (&consumer);
    setParameter (*processor, "paramNoise", 50);
    setParameter (*processor, "paramHighPass", 1);

    juce::MidiBuffer midi;

    // Includes an empty block, odd sizes, and 513 and 4096, larger than the 512 passed to
    // prepareToPlay.
    for (const auto blockSize : { 0, 1, 7, 64, 512, 513, 4096 })
    {
        SCOPED_TRACE (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * std::sin (0.01f * (float) i));

        // Made after the buffer is filled, so only allocations inside processBlock count.
        ondrel::test::AllocationCounter counter;
        processor->processBlock (buffer, midi);
        EXPECT_EQ (counter.stop().all, 0);
    }

    // Cleared because consumer, declared after processor, is destroyed first.
    processor->displayHandOff.setConsumer (nullptr);
}

TEST (ProcessorRealTime, ResumingAfterEitherBypassAllocatesNothing)
{
    ONDREL_SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();

    struct Case { const char* name; bool hostBypass; };
    const Case cases[] = {
        { "product Bypass", false },
        { "host bypass", true },
    };

    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    setParameter (*processor, "paramNoise", 50);
    setParameter (*processor, "paramHighPass", 1);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    const auto fill = [&buffer]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.3f * std::sin (0.01f * (float) i));
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fill();
        // One ordinary block first, so the engine is running when the bypass starts.
        processor->processBlock (buffer, midi);

        if (! c.hostBypass)
            setParameter (*processor, "paramBypass", 1);

        // Refilled before each block because processing writes its result into buffer.
        fill();
        {
            ondrel::test::AllocationCounter counter;

            if (c.hostBypass)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);

            EXPECT_EQ (counter.stop().all, 0) << "the bypassed block";
        }

        if (! c.hostBypass)
            setParameter (*processor, "paramBypass", 0);

        fill();
        ondrel::test::AllocationCounter counter;
        processor->processBlock (buffer, midi);
        EXPECT_EQ (counter.stop().all, 0) << "the first block after the bypass, which starts the engine afresh";
    }
}
