#include "processor/PresetFileFacts.h"

#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct PresetFileFactsTest : ::testing::Test, ProcessorFixture
{
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    juce::PresetFileFacts facts { *processor->presetModel };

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
    struct Case { const char* name; bool factory; };
    const Case cases[] = { { "Factory/a.norvessa", true }, { "User/b.norvessa", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = write (c.name, c.factory);
        const auto readsBefore = facts.getNumFilesRead();

        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (facts.isFactoryPreset (file), processor->presetModel->isFactoryPreset (file));
            EXPECT_EQ (facts.isValidPresetFile (file, juce::PresetFileFacts::stampOf (file)), true);
        }

        // One read for each question, however often it is asked.
        EXPECT_EQ (facts.getNumFilesRead() - readsBefore, 2);
    }
}

TEST_F (PresetFileFactsTest, ReadsAgainOnceTheFileChanged)
{
    const auto file = write ("User/c.norvessa", false);
    EXPECT_FALSE (facts.isFactoryPreset (file));

    // Replaced by a factory preset, and then by something that is not a preset at all.
    write ("User/c.norvessa", true);
    EXPECT_TRUE (facts.isFactoryPreset (file));
    EXPECT_TRUE (facts.isValidPresetFile (file, juce::PresetFileFacts::stampOf (file)));

    ASSERT_TRUE (file.replaceWithText ("not a preset"));
    EXPECT_FALSE (facts.isFactoryPreset (file));
    EXPECT_FALSE (facts.isValidPresetFile (file, juce::PresetFileFacts::stampOf (file)));
}

TEST_F (PresetFileFactsTest, AMissingFileOrAFolderIsNeitherAndIsNotRead)
{
    const auto missing = folders.presetsFolder.getChildFile ("User/none.norvessa");
    const auto folder = folders.presetsFolder.getChildFile ("User/Bank.norvessa");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& file : { missing, folder, juce::File() })
    {
        EXPECT_FALSE (facts.isFactoryPreset (file));
        EXPECT_FALSE (facts.isValidPresetFile (file, juce::PresetFileFacts::stampOf (file)));
    }

    EXPECT_EQ (facts.getNumFilesRead(), 0);
}
