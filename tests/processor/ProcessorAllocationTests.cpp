#include "AllocationCounter.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

TEST (ProcessorRealTime, ProcessingAllocatesNothingForAnyHostBlock)
{
    ONDREL_SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();

    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    processor->prepareToPlay (48000.0, 512);

    struct Consumer : VisualizerComponentBase
    {
        void pushBuffer (const juce::AudioBuffer<float>&) override {}
    } consumer;

    processor->editorVisible = true;
    processor->displayHandOff.setConsumer (&consumer);
    setParameter (*processor, "paramNoise", 50);
    setParameter (*processor, "paramHighPass", 1);

    juce::MidiBuffer midi;

    for (const auto blockSize : { 0, 1, 7, 64, 512, 513, 4096 })
    {
        SCOPED_TRACE (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * std::sin (0.01f * (float) i));

        ondrel::test::AllocationCounter counter;
        processor->processBlock (buffer, midi);
        EXPECT_EQ (counter.stop().all, 0);
    }

    processor->displayHandOff.setConsumer (nullptr);
}
