/*
 * Tests the preset bar on its own, with a fresh processor from the fixture in each test and the
 * bar listening to that processor's preset model. The tests check several things: that the bar
 * joins the model's listeners and leaves them when destroyed, how the name label is set up and
 * updated from the model, that the three picture buttons stay out of the bar's own children, where
 * the layout puts each part, and that the rename box fits the name strip. Layout tests call
 * givePictureSizes before setBounds, because the layout places the buttons by their picture sizes.
 */
#include "OnScreen.h"
#include "editor/NorvessaOndrelPresetMenuComponent.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PresetBarTest : public ::testing::Test, protected ProcessorFixture
{
protected:
    // Declared before model on purpose: members start in declaration order, so the model reference
    // can only be taken once the processor exists.
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    juce::PresetManagerModel& model = *processor->presetModel;

    /** The sizes of the bar's pictures, as the panel records them when it sets them. */
    static void givePictureSizes (NorvessaOndrelPresetMenuComponent& bar)
    {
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
    }
};
} // namespace

TEST_F (PresetBarTest, JoinsTheModelAndLeavesItWhenItGoes)
{
    const auto listenersBefore = model.listeners.size();
    {
        // The inner scope ends the bar's life before the second count, so the count falls back
        // only if the destructor removes the listener.
        NorvessaOndrelPresetMenuComponent bar (&model);
        EXPECT_EQ (model.listeners.size(), listenersBefore + 1);
    }
    EXPECT_EQ (model.listeners.size(), listenersBefore);
}

TEST_F (PresetBarTest, ShowsTheCurrentPresetsName)
{
    // Set before the bar is made, so the label's text has to come from the constructor: "Warm
    // Strings.norvessa" shows as "Warm Strings", without folders or extension.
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
    // The label is made italic first, so a plain font afterwards shows that presetChanged resets
    // the style and doesn't merely keep it.
    label.setFont (label.getFont().withStyle (juce::Font::italic));

    // Calls the listeners as the model does when it announces a load; the path is only read for
    // its name and need not exist.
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
    givePictureSizes (bar);
    // Bounds are checked in the bar's own coordinates, so the bar's position at 200,15 doesn't
    // enter the expected numbers.
    bar.setBounds (200, 15, 300, 40);

    // The name runs from 10 to 4 short of the previous arrow at 224, within the dark strip that
    // the panel's picture draws from 3 to 37 of the bar's height.
    EXPECT_EQ (bar.getNameLabel().getBounds(), juce::Rectangle<int> (10, 3, 224 - 4 - 10, 37 - 3));
    // Each button starts 13 pixels after the one before it ends: 224 + 10 + 13 = 247, then 247 +
    // 10 + 13 = 270.
    EXPECT_EQ (bar.getPreviousButton().getBounds(), juce::Rectangle<int> (224, 13, 10, 16));
    EXPECT_EQ (bar.getNextButton().getBounds(), juce::Rectangle<int> (247, 13, 10, 16));
    EXPECT_EQ (bar.getSaveButton().getBounds(), juce::Rectangle<int> (270, 13, 16, 16));
}

TEST_F (PresetBarTest, TheRenameBoxStaysInsideTheNameAndClearOfTheButtons)
{
    NorvessaOndrelPresetMenuComponent bar (&model);
    givePictureSizes (bar);

    // The buttons are added here because the bar doesn't add them itself, so the overlap check
    // below works in the bar's coordinates.
    for (auto* button : { &bar.getPreviousButton(), &bar.getNextButton(), &bar.getSaveButton() })
        bar.addAndMakeVisible (*button);

    bar.setBounds (200, 15, 300, 40);
    putOnScreen (bar);

    auto& label = bar.getNameLabel();
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    // The dark strip of the panel's picture behind the name, measured in the picture: from the
    // bar's left edge to the previous arrow, rows 3 to 36.
    const juce::Rectangle<int> nameStrip (0, 3, 224, 34);

    // The editor is a child of the label, so its bounds are turned into bar coordinates before
    // they are compared with the strip and the buttons.
    const auto box = bar.getLocalArea (editor, editor->getLocalBounds());
    EXPECT_TRUE (nameStrip.contains (box)) << box.toString();

    for (auto* button : { &bar.getPreviousButton(), &bar.getNextButton(), &bar.getSaveButton() })
        EXPECT_FALSE (box.intersects (button->getBounds())) << box.toString() << " meets " << button->getBounds().toString();

    // Passing true throws away the edit, so the test leaves the preset's name as it was.
    label.hideEditor (true);
}
