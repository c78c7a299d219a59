/*
 * Checks that a zero-length audio block goes through the processor without any JUCE assertion text
 * on stderr and stays empty. It also checks that the empty block reaches the display consumer
 * once, or not at all when bypass is on, and that a following 64-sample block of 0.25 comes out
 * finite. StderrCapture points the process's stderr at a file around a single processBlock call so
 * the printed text can be searched. RecordingConsumer counts the buffers pushed to it and
 * remembers the length of the last one.
 */
#include "BusLayouts.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace
{
/** Sends this process's stderr to a file while it lives, so a test can read what JUCE's
    Debug assertions print there.
*/
class StderrCapture
{
public:
    explicit StderrCapture (const juce::File& target) : file (target)
    {
        // Flushing first keeps output already buffered from landing in the capture file.
        std::fflush (stderr);
        // The duplicate keeps the original stderr descriptor open so restore can put it back with
        // dup2 after freopen has pointed stderr at the file.
        savedDescriptor = ::dup (STDERR_FILENO);
        auto* redirected = std::freopen (file.getFullPathName().toRawUTF8(), "w", stderr);
        EXPECT_NE (redirected, nullptr);
    }

    ~StderrCapture() { restore(); }

    /** Everything written to stderr since construction; stderr is restored. */
    juce::String finish()
    {
        restore();
        return file.loadFileAsString();
    }

private:
    void restore()
    {
        // restore is reached from both finish and the destructor, and the -1 marker makes the
        // second call return at once.
        if (savedDescriptor < 0)
            return;

        // Flushing before dup2 writes any captured text to the file before descriptor 2 goes back
        // to the terminal.
        std::fflush (stderr);
        ::dup2 (savedDescriptor, STDERR_FILENO);
        ::close (savedDescriptor);
        savedDescriptor = -1;
    }

    juce::File file;
    // -1 means stderr is not redirected and there is nothing to restore.
    int savedDescriptor = -1;
};

struct RecordingConsumer : VisualizerComponentBase
{
    void pushBuffer (const juce::AudioBuffer<float>& buffer) override
    {
        ++numPushes;
        lastLength = buffer.getNumSamples();
    }

    int numPushes = 0;
    int lastLength = -1;
};
} // namespace

TEST (ProcessorEmptyBlock, TouchesNoSampleAndStillFeedsTheDisplay)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet in, out;
        bool bypassed;
    };

    using Set = juce::AudioChannelSet;
    const Case cases[] = {
        { "stereo to stereo", Set::stereo(), Set::stereo(), false },
        { "mono to mono", Set::mono(), Set::mono(), false },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo, bypassed", Set::stereo(), Set::stereo(), true },
        { "mono to stereo, bypassed", Set::mono(), Set::stereo(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorFixture fixture;
        auto processor = fixture.makeProcessor();
        ASSERT_TRUE (processor->setBusesLayout (makeLayout (c.in, c.out)));
        processor->prepareToPlay (44100.0, 512);

        RecordingConsumer consumer;
        // With the editor marked visible and a consumer attached, whether a block reaches the
        // display becomes observable through numPushes.
        processor->editorVisible = true;
        processor->displayHandOff.setConsumer (&consumer);
        setParameter (*processor, "paramBypass", c.bypassed ? 1.0f : 0.0f);

        // One channel per output channel and zero samples is the case under test.
        juce::AudioBuffer<float> empty (c.out.size(), 0);
        juce::MidiBuffer midi;

        // The capture spans only the empty-block call, so text printed during setup is not
        // counted.
        StderrCapture capture (fixture.root / "stderr.txt");
        processor->processBlock (empty, midi);
        const auto printed = capture.finish();

        // Debug builds print JUCE's assertions; Release builds compile them out.
        EXPECT_FALSE (printed.contains ("Assertion")) << printed;
        EXPECT_EQ (empty.getNumSamples(), 0);

        // A bypassed processor returns before the engine and its display.
        EXPECT_EQ (consumer.numPushes, c.bypassed ? 0 : 1);
        if (! c.bypassed)
        {
            EXPECT_EQ (consumer.lastLength, 0);
        }

        // The next real block runs as usual.
        juce::AudioBuffer<float> block (c.out.size(), 64);
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < 64; ++i)
                block.setSample (channel, i, 0.25f);

        processor->processBlock (block, midi);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (channel, i)));

        // The consumer is a local of this iteration, so it is detached before it goes out of
        // scope.
        processor->displayHandOff.setConsumer (nullptr);
    }
}
