/*
 * Stresses the audio visualiser across threads. A Repeating helper runs a push loop on its own
 * thread while the test thread changes the channel count and paints. waitForRounds makes each
 * channel switch overlap real pushes. The first test feeds the visualiser directly and then checks
 * that every level of both rings holds data. The second test feeds it through the processor's
 * display hand-off via VisualiserConsumer, opening and closing ten visualisers while audio blocks
 * keep flowing.
 */
#include "../processor/ProcessorTestSupport.h"
#include "editor/AudioVisualiserComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using ondrel::AudioVisualiserComponent;

namespace
{
/** Stands in for the panel: hands the processor's display blocks to the visualiser. */
struct VisualiserConsumer : VisualizerComponentBase
{
    explicit VisualiserConsumer (AudioVisualiserComponent& v) : visualiser (v) {}
    void pushBuffer (const juce::AudioBuffer<float>& buffer) override
    {
        // The block is forwarded first and only then counted, so a nonzero count shows that at
        // least one block reached the visualiser.
        visualiser.pushBuffer (buffer);
        ++pushes;
    }

    AudioVisualiserComponent& visualiser;
    // Atomic because the audio thread increments it while the test thread reads it.
    std::atomic<int> pushes { 0 };
};

void paintOnce (AudioVisualiserComponent& visualiser)
{
    juce::Image image (juce::Image::ARGB, 290, 150, true);
    juce::Graphics g (image);
    visualiser.paint (g);
}

/** Runs `work` on its own thread, over and over, until destroyed; counts its rounds. */
class Repeating
{
public:
    // The thread member is declared last, so it starts only after work, stop and rounds are
    // constructed, since its lambda reads all three.
    explicit Repeating (std::function<void()> workToRepeat)
        : work (std::move (workToRepeat)),
          thread ([this] { while (! stop.load()) { work(); ++rounds; } })
    {
    }

    ~Repeating()
    {
        // Setting stop before join lets the loop finish its current round and exit; without it
        // join would wait forever.
        stop = true;
        thread.join();
    }

    /** Waits until the thread has run at least n more rounds, so both sides really overlap. */
    void waitForRounds (int n) const
    {
        // The target is relative to the current count: with rounds at 40 and n of 3, this returns
        // once 43 rounds have run.
        const auto target = rounds.load() + n;
        while (rounds.load() < target)
            std::this_thread::yield();
    }

private:
    std::function<void()> work;
    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };
    std::thread thread;
};
} // namespace

TEST (AudioVisualiserThreads, ChannelSwitchesAndPaintsWhilePushing)
{
    AudioVisualiserComponent visualiser (1);
    visualiser.clear();
    visualiser.setBufferSize (128);
    visualiser.setSize (290, 150);

    juce::AudioBuffer<float> block (2, 64);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            block.setSample (c, i, random.nextFloat() - 0.5f);

    {
        Repeating audio ([&] { visualiser.pushBuffer (block); });

        // The cycle includes zero channels and repeated counts; fifty rounds run it eight times
        // and then two more.
        const int counts[] = { 2, 1, 0, 2, 2, 1 };
        for (int round = 0; round < 50; ++round)
        {
            visualiser.setNumChannels (counts[round % 6]);
            audio.waitForRounds (3);
            paintOnce (visualiser);
        }

        visualiser.setNumChannels (2);
        // Waits for 200 more pushes to the final two-channel set before the destructor at the
        // closing brace stops the thread.
        audio.waitForRounds (200);
    }

    // The last set is the one being fed: 200 blocks or more filled every entry of both rings.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 128; ++i)
            ASSERT_NE (visualiser.getChannel (c)->getLevel (i), juce::Range<float>()) << c << " " << i;
}

TEST (AudioVisualiserThreads, ProcessorFeedsVisualisersThatComeAndGo)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    processor->prepareToPlay (44100.0, 256);
    processor->editorVisible = true;

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (11);

    Repeating audio ([&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

        processor->processBlock (buffer, midi);
    });

    for (int opening = 0; opening < 10; ++opening)
    {
        SCOPED_TRACE (opening);
        auto visualiser = std::make_unique<AudioVisualiserComponent> (1);
        visualiser->clear();
        visualiser->setBufferSize (128);
        visualiser->setSize (290, 150);
        VisualiserConsumer consumer (*visualiser);
        processor->displayHandOff.setConsumer (&consumer);

        for (int round = 0; round < 10; ++round)
        {
            // paramDouble alternates 0 and 1 each round while the channel count alternates 1 and
            // 2, so both kinds of switch interleave with processing.
            setParameter (*processor, "paramDouble", (float) (round % 2));
            visualiser->setNumChannels (round % 2 == 0 ? 1 : 2);
            audio.waitForRounds (2);
            paintOnce (*visualiser);
        }

        EXPECT_GT (consumer.pushes.load(), 0);

        // The hand-off's consumer is cleared before the visualiser, and the consumer that refers
        // to it, are destroyed.
        processor->displayHandOff.setConsumer (nullptr);
        visualiser.reset();
    }
}
