#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <new>

namespace
{
// Counts the allocations made on this thread while counting is switched on.
thread_local bool countingAllocations = false;
thread_local int allocationCount = 0;
} // namespace

namespace
{
void* countedAllocation (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;

    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}
} // namespace

// Both forms, because a sanitizer runtime replaces the array form on its own.
void* operator new (std::size_t size) { return countedAllocation (size); }
void* operator new[] (std::size_t size) { return countedAllocation (size); }
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }

TEST (ProcessorRealTime, ProcessingAllocatesNothingForAnyHostBlock)
{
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

    // The counter itself must see an allocation made through the library; a sanitizer's
    // allocator may take over operator new, and then this test has nothing to count with.
    countingAllocations = true;
    allocationCount = 0;
    EXPECT_EQ (juce::String::repeatedString ("ab", 64).length(), 128);
    countingAllocations = false;

    if (allocationCount == 0)
        GTEST_SKIP() << "this build's allocator bypasses the counting operator new";

    for (const auto blockSize : { 0, 1, 7, 64, 512, 513, 4096 })
    {
        SCOPED_TRACE (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * std::sin (0.01f * (float) i));

        countingAllocations = true;
        allocationCount = 0;
        processor->processBlock (buffer, midi);
        countingAllocations = false;

        EXPECT_EQ (allocationCount, 0);
    }

    processor->displayHandOff.setConsumer (nullptr);
}
