#include "BrandPresetBarFixture.h"

#include "framework/presets/PresetMenuComponent.h"

#include <atomic>
#include <thread>

namespace
{
class PresetBarThreadTest : public BrandPresetBarTest
{
protected:
    /** The host's saved state while `file` is the current preset. */
    juce::MemoryBlock stateWith (const juce::File& file)
    {
        model.loadPreset (file, true);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state;
    }
};
} // namespace

// A host restores states on a thread of its own while both preset bars read the current preset
// on the message thread every tick. Under ThreadSanitizer this shows any unsynchronised access.
TEST_F (PresetBarThreadTest, BarsReadTheCurrentPresetWhileAStateRestoreReplacesItOnAnotherThread)
{
    const auto first = writePreset ("User/Bank/First.norvessa");
    const auto second = writePreset ("User/Bank/Second.norvessa");
    const juce::MemoryBlock states[] = { stateWith (first), stateWith (second) };

    const auto brandBar = makeBar();
    juce::PresetMenuComponent frameworkBar (&model, processor.get());

    constexpr int restores = 400;
    std::atomic<int> restored { 0 };

    std::thread hostThread ([&]
    {
        for (int i = 0; i < restores; ++i)
        {
            const auto& state = states[i % 2];
            processor->setStateInformation (state.getData(), (int) state.getSize());
            ++restored;
        }
    });

    // Both bars tick on their 33 ms timers meanwhile; a few extra ticks keep them reading throughout.
    const auto done = pumpMessagesUntil ([&]
    {
        brandBar->timerCallback();
        frameworkBar.timerCallback();
        return restored.load() == restores;
    }, 60000);

    hostThread.join();
    ASSERT_TRUE (done);

    // The last state restored names the second preset; both bars follow it within a tick.
    EXPECT_EQ (model.currentPresetFile, second);
    EXPECT_TRUE (pumpMessagesUntil ([&]
    {
        return brandBar->getNameLabel().getText() == "Second"
            && frameworkBar.presetSelection->nameLabel.getText() == "Second";
    }, 2000));
}
