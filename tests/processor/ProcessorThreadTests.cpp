#include "BareAudioProcessor.h"
#include "JuceAssertions.h"
#include "MessagePump.h"
#include "ProcessorTestSupport.h"
#include "processor/SharedConstants.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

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

namespace
{
/** Host threads that run `work (threadIndex)` each while this (the message) thread runs the
    message loop, as in a host whose GUI thread stays responsive; returns whether they all
    finished in time. They are joined either way, after the message loop has let them finish.
*/
bool runOnHostThreadsWhilePumping (int numThreads, const std::function<void (int)>& work, int timeoutMs = 120000)
{
    std::atomic<int> finished { 0 };
    std::vector<std::thread> threads;

    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back ([&work, &finished, i]
        {
            work (i);
            ++finished;
        });

    const auto inTime = pumpMessagesUntil ([&] { return finished == numThreads; }, timeoutMs);

    // A thread still waiting for the message thread needs the loop to finish.
    pumpMessagesUntil ([&] { return finished == numThreads; }, 24 * 60 * 60 * 1000);

    for (auto& thread : threads)
        thread.join();

    return inTime;
}

/** Holds the tree state's first flush that reaches the parameter tree on the message thread
    for a while, and notes whether the processor's destruction on its host thread was over
    before the flush was: a flush must never run into a processor being destroyed.
*/
class FlushHolder : public juce::ValueTree::Listener
{
public:
    static constexpr int holdMs = 150;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        if (! juce::MessageManager::existsAndIsCurrentThread() || entered.exchange (true))
            return;

        const auto deadline = juce::Time::getMillisecondCounter() + holdMs;

        while (! destroyed && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);

        destroyedDuringFlush = destroyed.load();
        left = true;
    }

    /** Waits until the message thread has left the flush it holds, if it entered one. */
    void waitUntilLeft() const
    {
        while (entered && ! left)
            juce::Thread::sleep (1);
    }

    std::atomic<bool> entered { false };             // the message thread
    std::atomic<bool> left { false };                // the message thread
    std::atomic<bool> destroyed { false };           // the host thread, once the processor is gone
    std::atomic<bool> destroyedDuringFlush { false };
};
} // namespace

// A host destroys an instance on a thread of its own just as the tree state's flush, started by
// the host's last automation, runs on the message thread. Each host thread waits until its
// instance's flush has reached the tree before destroying it, so the overlap happens every time.
TEST (ProcessorThreads, DestroyedOnHostThreadsWhileTheirFlushRuns)
{
    ProcessorFixture fixture;
    constexpr int numThreads = 3, instancesPerThread = 2;
    std::atomic<int> destroyedDuringFlush { 0 }, flushesHeld { 0 };

    const auto allFinished = runOnHostThreadsWhilePumping (numThreads, [&] (int threadIndex)
    {
        juce::Random random (101 + threadIndex);

        for (int n = 0; n < instancesPerThread; ++n)
        {
            FlushHolder holder;
            auto processor = fixture.makeProcessor();

            {
                const juce::MessageManagerLock listening;
                processor->getParameterTree().state.addListener (&holder);
            }

            auto* depth = processor->getParameterTree().getParameter (ids::depth);
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;

            // Automation that differs from what the tree holds, until a flush carries it there.
            while (! holder.entered && juce::Time::getMillisecondCounter() < deadline)
            {
                depth->setValueNotifyingHost (random.nextFloat());
                juce::Thread::sleep (1);
            }

            flushesHeld += holder.entered ? 1 : 0;
            processor.reset();
            holder.destroyed = true;

            // The holder goes with this scope; the message thread may still be inside it.
            holder.waitUntilLeft();
            destroyedDuringFlush += holder.destroyedDuringFlush ? 1 : 0;
        }
    });

    EXPECT_TRUE (allFinished);
    EXPECT_EQ (flushesHeld.load(), numThreads * instancesPerThread);
    EXPECT_EQ (destroyedDuringFlush.load(), 0);
}

// What a host does as the musician adds and removes instances while automation plays: instances
// created, automated for 0 to 120 ms and destroyed on three host threads at once, so that some
// go while their flush is due or running. Run it under ThreadSanitizer too.
TEST (ProcessorThreads, CreatedAutomatedAndDestroyedOnSeveralHostThreads)
{
    ProcessorFixture fixture;
    constexpr int numThreads = 3, instancesPerThread = 12;
    std::atomic<int> destroyed { 0 };

    const auto allFinished = runOnHostThreadsWhilePumping (numThreads, [&] (int threadIndex)
    {
        juce::Random random (7 + threadIndex);

        for (int n = 0; n < instancesPerThread; ++n)
        {
            auto processor = fixture.makeProcessor();
            auto& parameters = processor->getParameters();
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) random.nextInt (121);

            while (juce::Time::getMillisecondCounter() < end)
            {
                parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
                juce::Thread::sleep (1);
            }

            processor.reset();
            ++destroyed;
        }
    });

    EXPECT_TRUE (allFinished);
    EXPECT_EQ (destroyed.load(), numThreads * instancesPerThread);
}
