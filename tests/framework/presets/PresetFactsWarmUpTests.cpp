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

namespace
{
/** Warm-ups of successive sessions, each with facts of its own that share one cache file. */
struct PresetFactsWarmUpCacheTest : PresetFactsWarmUpTest
{
    juce::File cache = folders.applicationFolder.getChildFile ("presets.cache");

    /** Runs a session's warm-up to its end and returns how many files it read. */
    int filesReadByASession() const
    {
        juce::PresetFileFacts sessionFacts (model(), cache);
        juce::PresetFactsWarmUp warmUp (sessionFacts, { preset ("User") });
        EXPECT_TRUE (pumpMessagesUntil ([&] { return warmUp.isFinished(); }, 30000));
        return sessionFacts.getNumFilesRead();
    }

    /** Makes every file below the folder look as if it was last changed long before the session. */
    void ageFiles (const juce::String& folder) const
    {
        for (const auto& entry : juce::RangedDirectoryIterator (preset (folder), true, "*", juce::File::findFiles))
            ASSERT_TRUE (entry.getFile().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (1)));
    }
};
} // namespace

TEST_F (PresetFactsWarmUpCacheTest, ALaterSessionReadsOnlyTheFilesThatChanged)
{
    writePresets ("User/Bank", 20);
    ageFiles ("User");
    EXPECT_EQ (filesReadByASession(), 20);
    EXPECT_TRUE (cache.existsAsFile());
    EXPECT_EQ (filesReadByASession(), 0);

    // One preset rewritten, one added, one removed, long enough ago for the cache to keep them.
    for (const auto* name : { "User/Bank/p3.norvessa", "User/Bank/new.norvessa" })
        ASSERT_TRUE (writePreset (name).setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));

    ASSERT_TRUE (preset ("User/Bank/p4.norvessa").deleteFile());

    EXPECT_EQ (filesReadByASession(), 2);
    EXPECT_EQ (filesReadByASession(), 0);
}

TEST_F (PresetFactsWarmUpCacheTest, ASessionClosedBeforeItsWarmUpEndedKeepsWhatItRead)
{
    constexpr int count = 1000;
    writePresets ("User/Bank", count);
    ageFiles ("User");

    int readEarly = 0;

    {
        juce::PresetFileFacts early (model(), cache);
        juce::PresetFactsWarmUp warmUp (early, { preset ("User") });
        ASSERT_TRUE (pumpMessagesUntil ([&] { return early.getNumFilesRead() > 0; }, 10000));
        ASSERT_FALSE (warmUp.isFinished());
        readEarly = early.getNumFilesRead();
    }

    EXPECT_EQ (filesReadByASession(), count - readEarly);
}
