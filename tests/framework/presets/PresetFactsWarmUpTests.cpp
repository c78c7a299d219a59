#include "PresetBarTestSupport.h"
#include "framework/presets/PresetFactsWarmUp.h"

namespace
{
struct PresetFactsWarmUpTest : PresetBarFixture, ::testing::Test
{
    juce::PresetFileFacts facts { model() };

    /** Writes one preset and copies it to the others, which is quicker for a large library. */
    void writePresets (const juce::String& folder, int count)
    {
        const auto first = writePreset (folder + "/p0.norvessa");

        for (int i = 1; i < count; ++i)
            ASSERT_TRUE (first.copyFileTo (preset (folder + "/p" + juce::String (i) + ".norvessa")));
    }
};
} // namespace

TEST_F (PresetFactsWarmUpTest, ReadsEveryFileBelowTheFoldersOnceAndThenStops)
{
    writePreset ("Factory/f.norvessa", true);
    writePreset ("User/Bank A/Sub/p1.norvessa");
    writePreset ("User/Bank A/Sub/p2.norvessa");
    writePreset ("User/Bank B/p3.norvessa");
    ASSERT_TRUE (preset ("User/notes.txt").replaceWithText ("not a preset"));
    ASSERT_TRUE (preset ("User").createSymbolicLink (preset ("User/Bank A/Loop"), true));

    juce::PresetFactsWarmUp warmUp (facts, { preset ("Factory"), preset ("User"), preset ("Missing") });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return warmUp.isFinished(); }, 10000));

    // Five files, each read once: the link back up leads to nothing new and the missing folder to nothing.
    EXPECT_EQ (facts.getNumFilesRead(), 5);

    pumpMessagesFor (100);
    EXPECT_EQ (facts.getNumFilesRead(), 5);
}

TEST_F (PresetFactsWarmUpTest, ReadsALargeLibraryOverSeveralTicksAndResumesWhereItLeftOff)
{
    constexpr int count = 1000;
    writePresets ("User/Bank", count);

    juce::PresetFactsWarmUp warmUp (facts, { preset ("User") });

    // A file takes far longer to open and parse than a thousandth of one tick's slice.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return facts.getNumFilesRead() > 0; }, 10000));
    EXPECT_LT (facts.getNumFilesRead(), count);
    EXPECT_FALSE (warmUp.isFinished());

    ASSERT_TRUE (pumpMessagesUntil ([&] { return warmUp.isFinished(); }, 30000));
    EXPECT_EQ (facts.getNumFilesRead(), count);
}
