#include "editor/NorvessaOndrelPresetMenuComponent.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PresetBarTest : public ::testing::Test, protected ProcessorFixture
{
protected:
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    juce::PresetManagerModel& model = *processor->presetModel;
};
} // namespace

TEST_F (PresetBarTest, JoinsTheModelAndLeavesItWhenItGoes)
{
    const auto listenersBefore = model.listeners.size();
    {
        NorvessaOndrelPresetMenuComponent bar (&model);
        EXPECT_EQ (model.listeners.size(), listenersBefore + 1);
    }
    EXPECT_EQ (model.listeners.size(), listenersBefore);
}

TEST_F (PresetBarTest, ShowsTheCurrentPresetsName)
{
    model.currentPresetFile = root / "Presets/User/Pads/Warm Strings.norvessa";
    NorvessaOndrelPresetMenuComponent bar (&model);

    auto& label = bar.getNameLabel();
    EXPECT_EQ (label.getText(), "Warm Strings");
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getParentComponent(), &bar);
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::left));
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (label.findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_FALSE (label.isEditableOnSingleClick());
    EXPECT_TRUE (label.isEditableOnDoubleClick());
    EXPECT_TRUE (label.doesLossOfFocusDiscardChanges());
}

TEST_F (PresetBarTest, ShowsEachLoadedPresetInAPlainFont)
{
    NorvessaOndrelPresetMenuComponent bar (&model);
    auto& label = bar.getNameLabel();
    label.setFont (label.getFont().withStyle (juce::Font::italic));

    model.listeners.call ([] (auto& listener) { listener.presetChanged ("/presets/Factory/Slow Tide.norvessa"); });

    EXPECT_EQ (label.getText(), "Slow Tide");
    EXPECT_EQ (label.getFont().getStyleFlags(), (int) juce::Font::plain);
}

TEST_F (PresetBarTest, KeepsTheLoadButtonOutOfTheBar)
{
    NorvessaOndrelPresetMenuComponent bar (&model);

    for (auto* button : { &bar.getSaveButton(), &bar.getPreviousButton(), &bar.getNextButton() })
    {
        EXPECT_TRUE (button->isEnabled());
        EXPECT_TRUE (button->getName().isEmpty());
    }

    // Only the name label is the bar's own child; the panel adds the three picture buttons.
    EXPECT_EQ (bar.getNumChildComponents(), 1);
}

TEST_F (PresetBarTest, LaysOutTheNameAndTheButtonsByTheirPictures)
{
    NorvessaOndrelPresetMenuComponent bar (&model);

    const std::pair<juce::QVRImageButton*, juce::Point<int>> pictures[] = {
        { &bar.getPreviousButton(), { 10, 16 } },
        { &bar.getNextButton(), { 10, 16 } },
        { &bar.getSaveButton(), { 16, 16 } },
    };

    for (const auto& [button, size] : pictures)
    {
        button->imageWidth = size.x;
        button->imageHeight = size.y;
    }

    bar.setBounds (200, 15, 300, 40);

    EXPECT_EQ (bar.getNameLabel().getBounds(), juce::Rectangle<int> (10, 0, 220, 40));
    EXPECT_EQ (bar.getPreviousButton().getBounds(), juce::Rectangle<int> (224, 13, 10, 16));
    EXPECT_EQ (bar.getNextButton().getBounds(), juce::Rectangle<int> (247, 13, 10, 16));
    EXPECT_EQ (bar.getSaveButton().getBounds(), juce::Rectangle<int> (270, 13, 16, 16));
}
