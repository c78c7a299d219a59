/*
 * Tests a facts object that answers two questions about a preset file: whether it is a valid
 * preset, and whether it is a factory preset. Its answers must match the preset model's, while it
 * reads each file as few times as it can. The first fixture builds a processor and writes its
 * state as presets of either kind, and tests compare getNumFilesRead before and after asking. A
 * second fixture gives the facts a cache file and runs one session that saves it. Fresh objects
 * then show what they trust from that cache, what they read again and what they discard when the
 * files or the cache change.
 */
#include "processor/PresetFileFacts.h"

#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Members initialise in declaration order, so the processor must stay above facts, which is built
// on its preset model.
struct PresetFileFactsTest : ::testing::Test, ProcessorFixture
{
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    juce::PresetFileFacts facts { *processor->presetModel };

    // Writes the processor's current state as a preset of the chosen kind, creating any sub-folder
    // the name holds. The write must succeed, so every later answer is about a real preset file.
    juce::File write (const juce::String& name, bool factory)
    {
        const auto file = folders.presetsFolder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (writeStateAsPreset (*processor, file, factory));
        return file;
    }
};
} // namespace

TEST_F (PresetFileFactsTest, AnswersAsTheModelDoesAndReadsEachVersionOnce)
{
    // Each case writes one file and asks about it three times, to show that repeated questions are
    // answered without reading again.
    struct Case { const char* name; bool factory; };
    const Case cases[] = { { "Factory/a.norvessa", true }, { "User/b.norvessa", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = write (c.name, c.factory);
        // Reads are counted from here on, so reads made for the previous case's file do not enter
        // the expected difference of two.
        const auto readsBefore = facts.getNumFilesRead();

        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (facts.isFactoryPreset (file), processor->presetModel->isFactoryPreset (file));
            // The stamp is taken from the file as it is now, and the validity answer is kept
            // against that stamp.
            EXPECT_EQ (facts.isValidPresetFile (file, juce::PresetFileFacts::stampOf (file)), true);
        }

        // One read for each question, however often it is asked.
        EXPECT_EQ (facts.getNumFilesRead() - readsBefore, 2);
    }
}

// The same path is rewritten twice, and each rewrite changes the file's stamp, so the facts must
// read it again rather than repeat an earlier answer.
TEST_F (PresetFileFactsTest, ReadsAgainOnceTheFileChanged)
{
    const auto file = write ("User/c.norvessa", false);
    EXPECT_FALSE (facts.isFactoryPreset (file));

    // Replaced by a factory preset, and then by something that is not a preset at all.
    write ("User/c.norvessa", true);
    EXPECT_TRUE (facts.isFactoryPreset (file));
    EXPECT_TRUE (facts.isValidPresetFile (file, juce::PresetFileFacts::stampOf (file)));

    // Plain text makes the file a different size, so both answers must turn false even though the
    // path never changed.
    ASSERT_TRUE (file.replaceWithText ("not a preset"));
    EXPECT_FALSE (facts.isFactoryPreset (file));
    EXPECT_FALSE (facts.isValidPresetFile (file, juce::PresetFileFacts::stampOf (file)));
}

TEST_F (PresetFileFactsTest, AMissingFileOrAFolderIsNeitherAndIsNotRead)
{
    const auto missing = folders.presetsFolder.getChildFile ("User/none.norvessa");
    const auto folder = folders.presetsFolder.getChildFile ("User/Bank.norvessa");
    ASSERT_TRUE (folder.createDirectory());

    // The default-constructed File is the empty path; none of the three may count as a preset of
    // either kind.
    for (const auto& file : { missing, folder, juce::File() })
    {
        EXPECT_FALSE (facts.isFactoryPreset (file));
        EXPECT_FALSE (facts.isValidPresetFile (file, juce::PresetFileFacts::stampOf (file)));
    }

    // Zero reads: a missing file, a folder and the empty path are answered without opening
    // anything.
    EXPECT_EQ (facts.getNumFilesRead(), 0);
}

namespace
{
/** Facts that keep their answers in a cache file across sessions, each session a new object. */
struct PresetFactsCacheTest : PresetFileFactsTest
{
    // Every session in these tests reads and writes this one cache file; it is the only thing that
    // carries answers from one session to the next.
    juce::File cache = folders.applicationFolder.getChildFile ("presets.cache");

    // A new object for each session, so nothing carries over in memory and a later session knows
    // only what saveCache left on disk.
    std::unique_ptr<juce::PresetFileFacts> newSession() const
    {
        return std::make_unique<juce::PresetFileFacts> (*processor->presetModel, cache);
    }

    /** A library as a musician's is: last changed well before the session. */
    juce::File writeOld (const juce::String& name, bool factory)
    {
        const auto file = write (name, factory);
        setOld (file);
        return file;
    }

    // One day back by default; a case further down uses two days so that the time differs from the
    // one the cache recorded while the size stays the same.
    static void setOld (const juce::File& file, int days = 1)
    {
        EXPECT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (days)));
    }

    /** Asks both questions about every file and returns the answers, in order. */
    static juce::Array<bool> answers (juce::PresetFileFacts& facts, const juce::Array<juce::File>& files)
    {
        // Two answers per file, validity first and then the factory mark. Index 2k therefore
        // belongs to file k's validity and 2k+1 to its factory mark, matching the layout of
        // expected.
        juce::Array<bool> result;

        for (const auto& file : files)
        {
            result.add (facts.isValidPresetFile (file, juce::PresetFileFacts::stampOf (file)));
            result.add (facts.isFactoryPreset (file));
        }

        return result;
    }

    /** A user preset, a factory preset and a file that is not a preset, as a session left them. */
    juce::Array<juce::File> writeLibraryAndRunASession()
    {
        // The third path becomes plain text, so it exists as a file but is no preset; it is aged
        // too, so that its negative answers are cached as well.
        const juce::Array<juce::File> files { writeOld ("User/a.norvessa", false), writeOld ("Factory/b.norvessa", true),
                                              folders.presetsFolder.getChildFile ("User/c.norvessa") };
        EXPECT_TRUE (files[2].replaceWithText ("not a preset"));
        setOld (files[2]);

        auto first = newSession();
        // This first session must read every file, and its answers are checked before they are
        // saved, so a wrong answer cannot be cached and then confirmed from the cache.
        EXPECT_EQ (answers (*first, files), expected);
        first->saveCache (true);
        EXPECT_TRUE (cache.existsAsFile());
        return files;
    }

    // valid and factory for a, b and c, as the model answers them.
    const juce::Array<bool> expected { true, false, true, true, false, false };
};
} // namespace

TEST_F (PresetFactsCacheTest, ALaterSessionAnswersFromTheCacheWithoutReadingUnchangedFiles)
{
    const auto files = writeLibraryAndRunASession();

    auto later = newSession();
    // The answers match the first session's while getNumFilesRead stays at zero, so all six came
    // from the cache.
    EXPECT_EQ (answers (*later, files), expected);
    EXPECT_EQ (later->getNumFilesRead(), 0);
}

TEST_F (PresetFactsCacheTest, AFileChangedInSizeOrTimeIsReadAgain)
{
    struct Case
    {
        const char* name;
        const char* text;   // the new content of the user preset a.norvessa
        bool keepTime;      // put its modification time back to what the cache holds
        bool valid;
    };

    // The three cases change the time only, the size only (the time is restored afterwards), or
    // both. An empty text gives a file of zero bytes, which is not a valid preset.
    const Case cases[] = { { "same size, other time", nullptr, false, true },
                           { "other size, same time", "not a preset", true, false },
                           { "other size and time", "", false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        cache.deleteFile();
        const auto files = writeLibraryAndRunASession();
        const auto& changed = files.getReference (0);
        // This is the aged time that the first session wrote into the cache, kept so the second
        // case can restore it.
        const auto recordedTime = changed.getLastModificationTime();

        if (c.text == nullptr)
        {
            setOld (changed, 2);
        }
        else
        {
            // Written in place, so the file keeps its identity and only size and time can tell.
            juce::FileOutputStream out (changed);
            // Truncating to zero before writing makes the new size exactly the length of the new
            // text, with nothing of the old preset left at the end.
            ASSERT_TRUE (out.openedOk() && out.setPosition (0) && out.truncate().wasOk());
            ASSERT_TRUE (out.writeText (c.text, false, false, nullptr));
        }

        if (c.keepTime)
        {
            // With the old time back, only the size differs from the cached record, and that alone
            // must be enough to trigger a fresh read.
            ASSERT_TRUE (changed.setLastModificationTime (recordedTime));
        }

        auto later = newSession();
        EXPECT_EQ (later->isValidPresetFile (changed, juce::PresetFileFacts::stampOf (changed)), c.valid);
        // Exactly one read, for the changed file only.
        EXPECT_EQ (later->getNumFilesRead(), 1);

        // The others are still answered from the cache.
        EXPECT_EQ (answers (*later, { files[1], files[2] }), (juce::Array<bool> { true, true, false, false }));
        // The count is still one, so b and c were answered from their cached records.
        EXPECT_EQ (later->getNumFilesRead(), 1);
    }
}

TEST_F (PresetFactsCacheTest, ADamagedOrForeignCacheIsIgnoredAndReplaced)
{
    const auto files = writeLibraryAndRunASession();
    juce::MemoryBlock good;
    ASSERT_TRUE (cache.loadFileAsData (good));

    // XOR with 0x20 flips one bit of the chosen byte, leaving the length the same so that only the
    // content tells the copy from the good cache.
    const auto withByteChanged = [&good] (size_t index)
    {
        auto block = good;
        static_cast<juce::uint8*> (block.getData())[index] ^= 0x20;
        return block;
    };

    // A cache in which the non-preset c.norvessa is a valid factory preset, well formed but for
    // another preset tag.
    const auto cStamp = juce::PresetFileFacts::stampOf (files[2]);
    const auto cPath = files[2].getFullPathName().toStdString();
    // The record matches c's real stamp exactly and carries two set flags, so a reader that
    // skipped the header check would report c as a valid factory preset.
    const juce::PresetFactsCacheFile::RecordList lies { { cPath, { cStamp.size, cStamp.modifiedNanoseconds, cStamp.device, cStamp.inode, 1, 1 } } };
    const auto foreign = folders.applicationFolder.getChildFile ("foreign.cache");
    // The real header is the processor's preset tag followed by "\nnorvessa", as the read at the
    // end of the file shows. This one differs only in the tag.
    ASSERT_TRUE (juce::PresetFactsCacheFile::write (foreign, "other_tag\nnorvessa", lies));
    juce::MemoryBlock foreignBytes;
    ASSERT_TRUE (foreign.loadFileAsData (foreignBytes));

    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
    };

    const Case cases[] = { { "empty", {} },
                           { "cut in half", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
                           { "a byte changed in the middle", withByteChanged (good.getSize() / 2) },
                           { "a byte changed in the header", withByteChanged (3) },
                           { "a byte appended", [&good] { auto b = good; b.append ("x", 1); return b; }() },
                           { "written for another preset tag", foreignBytes },
                           { "text", juce::MemoryBlock ("<settings/>", 11) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case overwrites the good cache in place; the empty case leaves a file of zero
        // bytes.
        ASSERT_TRUE (cache.replaceWithData (c.content.getData(), c.content.getSize()));

        auto damaged = newSession();
        EXPECT_EQ (answers (*damaged, files), expected);
        // Six reads mean three files times two questions, with nothing taken from the damaged
        // cache.
        EXPECT_EQ (damaged->getNumFilesRead(), 6);

        // The session replaces it with a sound one that the next session trusts.
        damaged->saveCache (true);
        // A session made after the save reads nothing, so the damaged file really was replaced by
        // one that loads.
        auto next = newSession();
        EXPECT_EQ (answers (*next, files), expected);
        EXPECT_EQ (next->getNumFilesRead(), 0);
    }
}

TEST_F (PresetFactsCacheTest, ACacheTooLargeIsIgnoredAndAFolderInItsPlaceLeftAlone)
{
    const auto files = writeLibraryAndRunASession();

    {
        juce::FileOutputStream out (cache);
        ASSERT_TRUE (out.openedOk());
        // Seeking to maxBytes and writing one byte makes the file maxBytes + 1 long, one byte over
        // the limit; the gap before that byte is left as the stream fills it.
        ASSERT_TRUE (out.setPosition (juce::PresetFactsCacheFile::maxBytes));
        ASSERT_TRUE (out.writeByte (0));
    }

    auto large = newSession();
    EXPECT_EQ (answers (*large, files), expected);
    // Again six reads: a cache over the limit is treated as having no records at all.
    EXPECT_EQ (large->getNumFilesRead(), 6);

    ASSERT_TRUE (cache.deleteFile());
    // A folder now stands where the cache file goes; saving must leave it a folder and must not
    // replace it with a file.
    ASSERT_TRUE (cache.createDirectory());

    auto blocked = newSession();
    EXPECT_EQ (answers (*blocked, files), expected);
    blocked->saveCache (true);
    EXPECT_TRUE (cache.isDirectory());
}

TEST_F (PresetFactsCacheTest, ACacheKeepsOnlyFilesStillThereAndHoldsBackFilesChangedJustNow)
{
    const auto files = writeLibraryAndRunASession();
    // Written just now and not aged, so it has just been changed when the session saves.
    const auto fresh = write ("User/d.norvessa", false);
    // a.norvessa was cached by the first session and is now gone, so its record must not be
    // carried into the new cache.
    ASSERT_TRUE (files[0].deleteFile());

    auto second = newSession();
    // The answers themselves are not checked here; asking only fills the session's records before
    // it saves them.
    answers (*second, { files[1], files[2], fresh });
    second->saveCache (true);

    // The result is keyed by full path, which is what the count checks below look up.
    const auto records = juce::PresetFactsCacheFile::read (cache, processor->getPresetTag() + "\nnorvessa");
    // Two records, for b and c: a no longer exists, and d was changed too recently to be cached.
    EXPECT_EQ (records.size(), 2u);
    EXPECT_EQ (records.count (files[0].getFullPathName().toStdString()), 0u);
    EXPECT_EQ (records.count (fresh.getFullPathName().toStdString()), 0u);
}
