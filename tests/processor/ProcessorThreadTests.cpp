#include "BareAudioProcessor.h"
#include "JuceAssertions.h"
#include "MessagePump.h"
#include "ProcessorTestSupport.h"
#include "processor/SharedConstants.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace ids = ondrel::ParameterIDs;

namespace
{
/** A bank of presets whose Depth and Rate tell them apart, and a state block saved right after
    each was loaded, as a host saves a project.
*/
struct PresetsAndTheirStates
{
    static constexpr int count = 4;

    explicit PresetsAndTheirStates (const ProcessorFixture& fixture)
    {
        const auto bank = fixture.folders.presetsFolder.getChildFile ("User").getChildFile ("Bank");
        bank.createDirectory();
        auto writer = fixture.makeProcessor();

        for (int i = 0; i < count; ++i)
        {
            setParameter (*writer, ids::depth, depthOf (i));
            setParameter (*writer, ids::rate, rateOf (i));
            files[i] = bank.getChildFile ("Preset " + juce::String (i) + ".norvessa");
            writeStateAsPreset (*writer, files[i]);
        }

        for (int i = 0; i < count; ++i)
        {
            auto source = fixture.makeProcessor();
            source->presetModel->loadPreset (files[i], true);
            source->getStateInformation (states[i]);
        }
    }

    static float depthOf (int i) { return 10.0f + 20.0f * (float) i; }
    static float rateOf (int i) { return 5.0f + 20.0f * (float) i; }

    int indexOf (const juce::File& file) const
    {
        for (int i = 0; i < count; ++i)
            if (files[i] == file)
                return i;

        return -1;
    }

    juce::File files[count];
    juce::MemoryBlock states[count];
};

/** A thread that runs its loop until the scope ends, however the test leaves it. */
class ThreadRunningWhileInScope
{
public:
    explicit ThreadRunningWhileInScope (std::function<void (const std::atomic<bool>&)> loop)
        : thread ([this, loop = std::move (loop)] { loop (running); })
    {
    }

    ~ThreadRunningWhileInScope()
    {
        running = false;
        thread.join();
    }

private:
    std::atomic<bool> running { true };
    std::thread thread;
};

juce::String treePresetPath (NorvessaOndrelAudioProcessor& processor)
{
    return processor.getParameterTree().state.getChildWithProperty ("id", QVR::StateKeys::additionalData)
        .getProperty (QVR::StateKeys::presetPath).toString();
}
} // namespace

// A host restores saved states on a thread of its own while the musician loads presets from the
// bar on the message thread: whichever wins, the preset named as current is the one whose
// values play, in the model, in the processor and in the tree. Run it under ThreadSanitizer too.
TEST (ProcessorThreads, StateRestoresAgainstPresetLoadsKeepThePresetWithItsValues)
{
    ProcessorFixture fixture;
    const PresetsAndTheirStates presets (fixture);
    auto processor = fixture.makeProcessor();

    std::atomic<int> restores { 0 };
    const ThreadRunningWhileInScope hostStateThread ([&] (const std::atomic<bool>& running)
    {
        for (int n = 0; running; ++n)
        {
            const auto& block = presets.states[(n * 3) % PresetsAndTheirStates::count];
            processor->setStateInformation (block.getData(), (int) block.getSize());
            ++restores;
        }
    });

    juce::Random random (29);
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    int rounds = 0;

    for (; juce::Time::getMillisecondCounter() < end || rounds < 200; ++rounds)
    {
        processor->presetModel->loadPreset (presets.files[random.nextInt (PresetsAndTheirStates::count)],
                                            random.nextBool());

        // The parameter tree's flush timer runs between the loads, as in an editor.
        juce::dispatchNextMessageOnSystemQueue (true);

        const juce::ScopedLock quiet (processor->getPresetLock());
        const auto current = processor->presetModel->currentPresetFile.get();
        const auto index = presets.indexOf (current);

        ASSERT_GE (index, 0) << "current preset: " << current.getFullPathName();
        ASSERT_EQ (processor->presetPath, current.getFullPathName()) << "round " << rounds;
        ASSERT_EQ (treePresetPath (*processor), current.getFullPathName()) << "round " << rounds;
        ASSERT_FLOAT_EQ (parameterValue (*processor, ids::depth), PresetsAndTheirStates::depthOf (index)) << "round " << rounds;
        ASSERT_FLOAT_EQ (parameterValue (*processor, ids::rate), PresetsAndTheirStates::rateOf (index)) << "round " << rounds;
    }

    EXPECT_GT (restores.load(), 0);
}

namespace
{
/** The least a processor needs to own a parameter tree. */
struct TreeStateOnlyProcessor : BareAudioProcessor
{
    juce::AudioProcessorValueTreeState parameterTree { *this, nullptr };
};
} // namespace

// A host may create the plug-in on a thread of its own; the tree state's flush timer starts with
// the tree state and runs on the message thread while parameters are still being added. Here
// the adding goes on until the timer has certainly run several times. Run it under ThreadSanitizer.
TEST (ProcessorThreads, ParametersAddedOnAHostThreadWhileTheFlushTimerRuns)
{
    // Before the tree state has a tree, JUCE's debug build complains at each flush that there is
    // no tree to write into; what this test judges is that adding and flushing never collide.
    const ScopedJuceAssertionsAllowed flushesBeforeTheTreeExist;

    auto timerHasRun = std::make_shared<std::atomic<bool>> (false);
    std::atomic<int> added { 0 };
    std::unique_ptr<TreeStateOnlyProcessor> processor;

    std::thread hostThread ([&]
    {
        processor = std::make_unique<TreeStateOnlyProcessor>();

        // Paced, so that the adding spans several of the timer's first ticks (every 100 ms).
        while (! timerHasRun->load() && added < 200)
        {
            processor->parameterTree.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { "p" + juce::String (added.load()), 1 }, "P", 0.0f, 1.0f, 0.5f));
            ++added;
            juce::Thread::sleep (10);
        }
    });

    juce::Timer::callAfterDelay (450, [timerHasRun] { *timerHasRun = true; });
    EXPECT_TRUE (pumpMessagesUntil ([timerHasRun] { return timerHasRun->load(); }));
    hostThread.join();

    EXPECT_EQ (processor->getParameters().size(), added.load());
    processor.reset();
}
