/*
 * Exercises three overlay components by building them directly, calling their handlers with
 * synthetic mouse events or direct calls, and checking their fields, child bounds and side
 * effects. The About tests share a fixture with a temporary folder for manual files. They use a
 * recording launcher and the modal-component stack to tell an opened manual from a shown warning.
 * The calibration and tempo tests count listener calls, and pump the message loop where an
 * announcement arrives later.
 */
#include "MessagePump.h"
#include "ModalWindowTestSupport.h"
#include "RecordingDocumentLauncher.h"
#include "TempFolder.h"
#include "framework/overlays/AboutComponent.h"
#include "framework/overlays/InputCalibrationComponent.h"
#include "framework/overlays/QVRTempoBoxComponent.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// Builds a mouse event from the main mouse source with full pressure and zero orientation,
// rotation and tilt. The component is both the event and the originating component, so handlers
// such as mouseDown can be called without a real window. The press position and time equal the
// event's own, and the event is never marked as dragged.
juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position, int clicks = 1,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, clicks, false };
}

//==============================================================================

class AboutComponentTest : public ::testing::Test
{
protected:
    juce::AboutComponent about { "Norvessa", "Norvessa Ondrel", "1.0.0", "b42" };
    TempFolder folder;
};

TEST_F (AboutComponentTest, KeepsItsTextsAndHidesTheButtonUntilAManualIsSet)
{
    EXPECT_EQ (about.makerName, "Norvessa");
    EXPECT_EQ (about.productName, "Norvessa Ondrel");
    EXPECT_EQ (about.version, "1.0.0");
    EXPECT_EQ (about.buildId, "b42");
    EXPECT_EQ (about.manualButton.getButtonText(), "Open Manual");
    EXPECT_EQ (about.manualButton.getParentComponent(), &about);
    EXPECT_FALSE (about.manualButton.isVisible());
    EXPECT_EQ (about.manualButton.findColour (juce::TextButton::buttonColourId), juce::Colours::black);
    EXPECT_EQ (about.manualButton.findColour (juce::TextButton::buttonOnColourId), juce::Colours::silver);
    EXPECT_EQ (about.scale, 1.0f);
}

TEST_F (AboutComponentTest, ButtonShowsOnlyForAnExistingFile)
{
    const auto manual = folder / "Manual.pdf";
    ASSERT_TRUE (manual.replaceWithText ("%PDF"));

    struct Case
    {
        const char* name;
        juce::File file;
        bool shown;
    };

    // Every case reuses one component, so a later case also checks that the button hides again
    // after being shown. Only the regular file shows it; a folder and a default File do not.
    const Case cases[] = {
        { "missing", folder / "Missing.pdf", false },
        { "folder", folder.get(), false },
        { "file", manual, true },
        { "none", juce::File(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        about.setHelpFile (c.file);
        // The file is stored even when the button stays hidden.
        EXPECT_EQ (about.helpFile, c.file);
        EXPECT_EQ (about.manualButton.isVisible(), c.shown);
    }
}

TEST_F (AboutComponentTest, OpensAnExistingManualThroughTheLauncher)
{
    // The name holds quotes and shell substitution characters, and the file is made executable.
    // The launcher must still get xdg-open plus the unchanged full path as one argument.
    const auto manual = folder / "My \"Manual\" $(rm -rf x) `id`.pdf";
    ASSERT_TRUE (manual.replaceWithText ("%PDF"));
    ASSERT_TRUE (manual.setExecutePermission (true));
    RecordingDocumentLauncher launcher;

    about.setHelpFile (manual);
    about.buttonClicked (&about.manualButton);

    ASSERT_EQ (launcher.commands.size(), 1);
    EXPECT_EQ (launcher.commands[0], juce::StringArray ("xdg-open", manual.getFullPathName()));
    // A successful open leaves no warning window on the modal stack.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (AboutComponentTest, WarnsWhenTheManualIsMissingOrAFolder)
{
    struct Case
    {
        const char* name;
        juce::File file;
    };

    // Calls openHelpFile directly, bypassing the button, which stays hidden for these files, and
    // expects a one-button warning instead of a launch.
    for (const auto& c : { Case { "missing", folder / "Missing.pdf" }, Case { "folder", folder.get() }, Case { "none", {} } })
    {
        SCOPED_TRACE (c.name);
        RecordingDocumentLauncher launcher;
        about.setHelpFile (c.file);

        about.openHelpFile();

        EXPECT_TRUE (launcher.commands.isEmpty());
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Warning");
        EXPECT_EQ (alert->getNumButtons(), 1);
        // Closes the warning so the next case's getCurrentlyModalComponent finds its own alert,
        // not this one.
        closeAllModalWindows();
    }
}

TEST_F (AboutComponentTest, ButtonSitsCentredBelowTheLines)
{
    about.setSize (700, 700);
    // 10 % by 7 % of 700, centred across, its top at 0.13 x 5.6 x 700 = 509.6.
    EXPECT_EQ (about.manualButton.getBounds(), Rect (315, 509, 70, 49));

    // With width and height set to 100 and 40, the button is 100 by 40 pixels. On a 600-wide
    // component it sits at (600 - 100) / 2 = 250, and its top still comes from the unchanged 700
    // height: 509.
    about.buttonWidth = 100.0f;
    about.buttonHeight = 40.0f;
    about.setSize (600, 700);
    EXPECT_EQ (about.manualButton.getBounds(), Rect (250, 509, 100, 40));
}

TEST_F (AboutComponentTest, ClickBesideTheButtonHidesIt)
{
    about.setSize (700, 700);
    about.setVisible (true);

    // A press at (5, 5), far from the button at (315, 509), hides the whole component.
    about.mouseDown (mouseEventOn (about, { 5.0f, 5.0f }));

    EXPECT_FALSE (about.isVisible());
}

TEST (AboutComponentFormat, NamesEveryWrapperType)
{
    using P = juce::AudioProcessor;

    struct Case
    {
        int type;
        const char* name;
    };

    // LV2 is a real wrapper type yet gets "Unknown", the same text as the out-of-range values 99
    // and -1.
    const Case cases[] = {
        { P::wrapperType_Undefined, "Undefined" }, { P::wrapperType_VST, "VST" },
        { P::wrapperType_VST3, "VST3" },           { P::wrapperType_AudioUnit, "Audio Unit" },
        { P::wrapperType_AudioUnitv3, "Audio Unit v3" }, { P::wrapperType_AAX, "AAX" },
        { P::wrapperType_Standalone, "Standalone" }, { P::wrapperType_Unity, "Unity" },
        { P::wrapperType_LV2, "Unknown" },         { 99, "Unknown" },
        { -1, "Unknown" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (juce::AboutComponent::getFormatName (c.type), juce::String (c.name));
    }
}

//==============================================================================
struct CountingCalibrationListener : juce::InputCalibrationListener
{
    void inputCalibrationRequested() override { ++requests; }
    int requests = 0;
};

TEST (InputCalibrationComponent, StartsWithItsInstructionAndLaysItselfOut)
{
    juce::InputCalibrationComponent prompt;
    prompt.setSize (700, 700);

    EXPECT_EQ (prompt.instructionText, "Play instrument, strum chords...");
    EXPECT_EQ (prompt.cancelButton.getButtonText(), "Cancel");
    EXPECT_EQ (prompt.listener, nullptr);
    EXPECT_EQ (prompt.progressBar.findColour (juce::ProgressBar::foregroundColourId).getARGB(), 0xFF3C3C3Cu);
    EXPECT_EQ (prompt.progressBar.findColour (juce::ProgressBar::backgroundColourId), juce::Colours::grey);
    // Half the width by 7 %, top at 0.13 x 3.2 x 700 = 291.2; the button as in the other prompts.
    EXPECT_EQ (prompt.progressBar.getBounds(), Rect (175, 291, 350, 49));
    EXPECT_EQ (prompt.cancelButton.getBounds(), Rect (315, 509, 70, 49));

    // A scale of 2 doubles the 10 % width to 140. The height changes by one pixel so that setSize
    // differs from the current size and the layout runs again.
    prompt.buttonWidthScale = 2.0f;
    prompt.setSize (700, 701);
    EXPECT_EQ (prompt.cancelButton.getWidth(), 140);
}

TEST (InputCalibrationComponent, CancelTellsTheListenerOnceAndHides)
{
    struct Case
    {
        const char* name;
        bool withListener;
    };

    for (const auto& c : { Case { "without a listener", false }, Case { "with a listener", true } })
    {
        SCOPED_TRACE (c.name);
        juce::InputCalibrationComponent prompt;
        CountingCalibrationListener listener;

        if (c.withListener)
            prompt.listener = &listener;

        prompt.setVisible (true);
        prompt.buttonClicked (&prompt.cancelButton);

        EXPECT_EQ (listener.requests, c.withListener ? 1 : 0);
        // With a listener, cancel hands over to it and the prompt stays visible. Without one, the
        // prompt hides itself. Either way the listener is told at most once.
        EXPECT_EQ (prompt.isVisible(), ! c.withListener);
    }
}

//==============================================================================
struct CountingTempoListener : juce::QVRTempoBoxComponent::TempoListener
{
    // Records every announced tempo, so one announcement can be told from several.
    void tempoChanged (float bpm) override { tempos.add (bpm); }
    juce::Array<float> tempos;
};

TEST (QVRTempoBoxComponent, NewBoxAnnounces120Once)
{
    juce::QVRTempoBoxComponent box;
    CountingTempoListener listener;
    juce::Array<float> announced;
    box.listener = &listener;
    // Both callbacks are attached after construction yet still receive the first value, so the box
    // announces 120 later, from the message loop.
    box.onTempoChanged = [&] (float bpm) { announced.add (bpm); };

    ASSERT_TRUE (pumpMessagesUntil ([&] { return announced.size() > 0; }));
    // Pumps 100 ms more so that a second announcement would show up in the arrays.
    pumpMessagesFor (100);

    EXPECT_EQ (box.tempoLabel.getText(), "120");
    EXPECT_EQ (listener.tempos, juce::Array<float> (120.0f));
    EXPECT_EQ (announced, juce::Array<float> (120.0f));
}

TEST (QVRTempoBoxComponent, KeepsTheTempoWholeAndWithin1To960)
{
    struct Case
    {
        double requested;
        double expected;
        const char* label;
    };

    // 0.4 and -5 rise to the minimum 1, 1000 falls to the maximum 960, and 12.7 rounds to the
    // whole step 13. The label and the announcement follow the stored value.
    const Case cases[] = { { 0.4, 1.0, "1" }, { 1000.0, 960.0, "960" }, { 12.7, 13.0, "13" }, { -5.0, 1.0, "1" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        juce::QVRTempoBoxComponent box;
        juce::Array<float> announced;
        box.onTempoChanged = [&] (float bpm) { announced.add (bpm); };

        // A synchronous notification updates the label and announces before the checks below run.
        box.slider.setValue (c.requested, juce::sendNotificationSync);

        EXPECT_EQ (box.slider.getValue(), c.expected);
        EXPECT_EQ (box.tempoLabel.getText(), juce::String (c.label));
        EXPECT_EQ (announced.getLast(), (float) c.expected);
    }
}

TEST (QVRTempoBoxComponent, DragToTheTopReaches960)
{
    juce::QVRTempoBoxComponent box;
    box.setSize (100, 60);
    auto& slider = box.slider;
    const juce::Point<float> start (25.0f, 15.0f);

    slider.mouseDown (mouseEventOn (slider, start));
    // One drag 2000 pixels upwards ends exactly at the maximum, and the label follows.
    slider.mouseDrag (mouseEventOn (slider, start.translated (0.0f, -2000.0f)));
    slider.mouseUp (mouseEventOn (slider, start.translated (0.0f, -2000.0f)));

    EXPECT_EQ (slider.getValue(), 960.0);
    EXPECT_EQ (box.tempoLabel.getText(), "960");
}

TEST (QVRTempoBoxComponent, BuildsItsPartsAsATempoField)
{
    juce::QVRTempoBoxComponent box;

    // The slider is added last, so it lies in front. It shares the label's bounds, as the layout
    // test shows, so it takes the mouse over the field.
    EXPECT_EQ (box.getIndexOfChildComponent (&box.image), 0);
    EXPECT_EQ (box.getIndexOfChildComponent (&box.tempoLabel), 1);
    EXPECT_EQ (box.getIndexOfChildComponent (&box.slider), 2);
    EXPECT_FALSE (box.slider.inverted);
    EXPECT_EQ (box.slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (box.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (box.slider.getMinimum(), 1.0);
    EXPECT_EQ (box.slider.getMaximum(), 960.0);
    EXPECT_EQ (box.slider.getInterval(), 1.0);
    EXPECT_EQ (&box.slider.getLookAndFeel(), box.sliderLookAndFeel.get());
    // The typed-entry editor is a child of the box rather than the slider, hidden until asked for,
    // and uses the slider's look and feel.
    EXPECT_EQ (box.slider.valueEntryEditor->getParentComponent(), &box);
    EXPECT_FALSE (box.slider.valueEntryEditor->isVisible());
    EXPECT_EQ (&box.slider.valueEntryEditor->getLookAndFeel(), box.sliderLookAndFeel.get());
    EXPECT_EQ (box.tempoLabel.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (box.listener, nullptr);
}

TEST (QVRTempoBoxComponent, LaysOutByItsScale)
{
    struct Case
    {
        float scale;
        int width;
        Rect field;
        float fontHeight;
    };

    // The field follows the scale alone: 50 by 30 at y 17, each times the scale, whatever the
    // width. The font heights match 15 % of the width instead: 100 gives 15, 200 gives 30 and 40
    // gives 6, not the 7.5 the scale would give.
    const Case cases[] = {
        { 1.0f, 100, { 0, 17, 50, 30 }, 15.0f },
        { 2.0f, 200, { 0, 34, 100, 60 }, 30.0f },
        { 0.5f, 40, { 0, 8, 25, 15 }, 6.0f },   // 17 x 0.5 = 8.5, and JUCE rounds halves to even
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        juce::QVRTempoBoxComponent box;
        box.scale = c.scale;
        box.setSize (c.width, 80);

        EXPECT_EQ (box.tempoLabel.getBounds(), c.field);
        EXPECT_EQ (box.slider.getBounds(), c.field);
        EXPECT_FLOAT_EQ (box.tempoLabel.getFont().getHeight(), c.fontHeight);
    }
}

TEST (QVRTempoBoxComponent, DoubleClickOnTheBoxOpensTypedEntry)
{
    juce::QVRTempoBoxComponent box;
    box.setSize (100, 60);

    // The double click goes to the box itself, not the slider, and still opens the slider's entry
    // editor.
    box.mouseDoubleClick (mouseEventOn (box, { 5.0f, 5.0f }, 2));

    EXPECT_TRUE (box.slider.valueEntryEditor->isVisible());
}
} // namespace
