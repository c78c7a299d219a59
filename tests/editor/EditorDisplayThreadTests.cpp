#include "ProductEditorFixture.h"

#include "processor/SharedConstants.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
namespace IDs = ondrel::ParameterIDs;

/** A host's audio thread: processes blocks of a test signal until stopped, switching Double
    now and then as host automation would.
*/
class AudioThread
{
public:
    explicit AudioThread (NorvessaOndrelAudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (44100.0, 256);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    void waitForBlocks (int n) const
    {
        const auto target = blocks.load() + n;
        while (blocks.load() < target)
            std::this_thread::yield();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        auto* doubleMode = processor.getParameterTree().getParameter (IDs::doubleMode);

        for (int block = 0; ! stop.load(); ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, 0.3f * std::sin (0.01f * (float) (block * 256 + i) + (float) c));

            if (block % 7 == 0)
                doubleMode->setValueNotifyingHost ((block / 7) % 2 == 0 ? 1.0f : 0.0f);

            processor.processBlock (buffer, midi);
            ++blocks;
        }
    }

    NorvessaOndrelAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace

TEST_F (ProductEditorTest, EditorsComeAndGoWhileAudioRuns)
{
    AudioThread audio (*processor);
    auto* doubleMode = processor->getParameterTree().getParameter (IDs::doubleMode);

    for (int opening = 0; opening < 8; ++opening)
    {
        SCOPED_TRACE (opening);
        auto editor = openEditor();
        editor->setVisible (true);
        ASSERT_TRUE (processor->editorVisible.load());
        auto& visualiser = editor->getPanel().getVisualiser();

        for (int round = 0; round < 6; ++round)
        {
            doubleMode->setValueNotifyingHost (round % 2 == 0 ? 0.0f : 1.0f);
            audio.waitForBlocks (2);
            ASSERT_TRUE (pumpPostedMessages());   // the channel switches both threads asked for

            juce::Image image (juce::Image::ARGB, visualiser.getWidth(), visualiser.getHeight(), true);
            juce::Graphics g (image);
            visualiser.paint (g);
        }

        // Three blocks reach the current set even if a switch came just before: the first may
        // still go to the old set, the second stores the silent start, the third a block.
        audio.waitForBlocks (3);
        const auto* channel = visualiser.getChannel (0);
        bool fed = false;
        for (int i = 0; i < channel->getNumLevels(); ++i)
            fed = fed || channel->getLevel (i) != juce::Range<float>();
        EXPECT_TRUE (fed) << "the display was fed";
    }

    EXPECT_EQ (processor->displayHandOff.getConsumer(), nullptr);
}
