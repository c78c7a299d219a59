/*
 * Tests how audio blocks reach a display consumer. A recording consumer, set on a DisplayHandOff
 * directly or through the processor's displayHandOff, notes each pushed buffer's channel and
 * sample counts. One test holds a push inside the consumer on a second thread and expects that
 * withdrawing the consumer waits for it. The others run one block of silence through the processor
 * and compare the recorded sizes with what visibility, registration, block length and Bypass
 * should give.
 */
#include "ProcessorTestSupport.h"
#include "processor/DisplayHandOff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
/** Records what it is handed; optionally lingers inside the call, as a slow consumer would. */
struct RecordingConsumer : VisualizerComponentBase
{
    // Sets inside and entered before anything else, so the test sees the call has begun, and
    // clears inside only after the hold and the linger.
    void pushBuffer (const juce::AudioBuffer<float>& buffer) override
    {
        inside = true;
        entered = true;
        sizes.push_back ({ buffer.getNumChannels(), buffer.getNumSamples() });

        if (buffer.getNumSamples() > 0)
            lastFirstValue = buffer.getSample (0, 0);

        // Keeps the push inside the consumer until the test releases it. Since letGo defaults to
        // true, a push normally passes straight through.
        while (! letGo)
            std::this_thread::yield();

        if (lingerMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (lingerMs));

        inside = false;
    }

    std::vector<std::pair<int, int>> sizes;
    float lastFirstValue = 0.0f;
    // Milliseconds to sleep after being let go; 0 means none.
    int lingerMs = 0;
    std::atomic<bool> inside { false };
    std::atomic<bool> entered { false };   // stays set once a push came in, so it cannot be missed
    std::atomic<bool> letGo { true };      // while clear, a push waits inside
};

// A two-channel zeroed buffer; numSamples may be 0, giving an empty block.
void processSilence (NorvessaOndrelAudioProcessor& processor, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace

TEST (DisplayHandOff, WithdrawingWaitsForAPushInProgress)
{
    DisplayHandOff handOff;
    auto consumer = std::make_unique<RecordingConsumer>();
    consumer->lingerMs = 50;
    // Holds the audio thread's push inside the consumer so the withdrawal below overlaps it.
    consumer->letGo = false;
    handOff.setConsumer (consumer.get());

    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    std::thread audio ([&] { handOff.push (buffer); });

    // A deadline, so a push that never arrives fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (! consumer->entered && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();

    consumer->letGo = true;   // from here the push stays inside for the linger, across the withdrawal

    if (! consumer->entered)
    {
        // Joined before failing, because destroying a joinable std::thread calls std::terminate.
        audio.join();
        FAIL() << "the push never reached the consumer";
    }

    handOff.setConsumer (nullptr);
    // Had withdrawal returned during the 50 ms linger, inside would still be true here.
    EXPECT_FALSE (consumer->inside.load()) << "the push returned before the withdrawal did";
    consumer.reset(); // safe now: nothing can reach it any more

    audio.join();
    // The consumer has already been freed, so this push must reach no one.
    handOff.push (buffer);
    EXPECT_EQ (handOff.getConsumer(), nullptr);
}

TEST (DisplayHandOff, ProcessorHandsEachBlockToAVisibleEditorOnly)
{
    struct Case { const char* name; bool visible; bool registered; int blockSize; std::vector<std::pair<int, int>> expected; };
    const Case cases[] = {
        { "visible and registered", true, true, 300, { { 2, 300 } } },
        { "an empty block still reaches the editor", true, true, 0, { { 2, 0 } } },
        { "editor hidden", false, true, 300, {} },
        { "no consumer", true, false, 300, {} },
        // The display is prepared for the default block of 1024 until a host asks for more.
        { "longer than prepared: several hand-offs", true, true, 2500, { { 2, 1024 }, { 2, 1024 }, { 2, 452 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorFixture fixture;
        auto processor = fixture.makeProcessor();
        processor->prepareToPlay (44100.0, 512);

        RecordingConsumer consumer;
        processor->editorVisible = c.visible;
        processor->displayHandOff.setConsumer (c.registered ? &consumer : nullptr);

        processSilence (*processor, c.blockSize);
        processor->displayHandOff.setConsumer (nullptr);

        // One pair per hand-off, as {channels, samples}; an empty list means nothing was handed
        // over.
        EXPECT_EQ (consumer.sizes, c.expected);
    }
}

TEST (DisplayHandOff, ProductBypassHandsNothingOver)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    processor->prepareToPlay (44100.0, 64);
    // Bypass is on before the block, so the visible editor and registered consumer receive
    // nothing.
    setParameter (*processor, "paramBypass", 1);

    RecordingConsumer consumer;
    processor->editorVisible = true;
    processor->displayHandOff.setConsumer (&consumer);
    processSilence (*processor, 64);
    processor->displayHandOff.setConsumer (nullptr);

    EXPECT_TRUE (consumer.sizes.empty());
}
