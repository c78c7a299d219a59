/*
 * Tests the editor's control setup helper and the overlays the editor builds. sliderSetup and
 * buttonSetup are checked for parent, style, look and feel, the slider's value field and the
 * MIDI-learn wiring. Other tests cover how the host format of the processor reaches the slider and
 * the about panel, and how the learn callback arms the processor's dispatcher so the next refresh
 * shows the prompt. They also check that callbacks kept past the editor's life do nothing and that
 * hint bubbles point at a slider's hit area. Every test takes a fresh processor from
 * EditorFixture.
 */
#include "EditorTestSupport.h"
#include "WidgetTestSupport.h"
#include "framework/base/QVRControlSetup.h"

#include <gtest/gtest.h>

namespace
{

// Joins gtest with EditorFixture so each test gets its own processor; mixMapping is the pending
// mapping the learn tests compare against.
class ControlSetupTest : public ::testing::Test, protected EditorFixture
{
protected:
    static juce::QVRMidiMapping mixMapping() { return parameterMapping ("paramMix"); }
};

/** Makes the processors built in its lifetime look as if a host of the given format made them. */
struct ScopedPluginFormat
{
    // setTypeOfNextNewPlugin is a static JUCE setting read when a processor is constructed; the
    // destructor puts back Undefined so processors made later in the run, such as the one whose
    // about panel expects "Undefined", take no format.
    explicit ScopedPluginFormat (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~ScopedPluginFormat() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

TEST_F (ControlSetupTest, SliderGoesIntoItsParentWithItsTypedValueFieldBeside)
{
    const auto editor = makeEditor();
    juce::Component parent;
    juce::QVRSlider slider;
    juce::LookAndFeel_V4 lookAndFeel;

    ASSERT_NE (editor->controlSetup, nullptr);
    // A look and feel is passed here, unlike the other tests, so both the slider and its value
    // field can be checked for it.
    editor->controlSetup->sliderSetup (slider, &parent, &lookAndFeel, juce::Slider::LinearVertical);

    EXPECT_EQ (slider.getParentComponent(), &parent);
    EXPECT_TRUE (slider.isVisible());
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (&slider.getLookAndFeel(), &lookAndFeel);

    // The field must be a sibling of the slider in the same parent, not its child, and stays
    // hidden after setup.
    auto& field = *slider.valueEntryEditor;
    EXPECT_EQ (field.getParentComponent(), &parent);
    EXPECT_EQ (slider.getIndexOfChildComponent (&field), -1);
    EXPECT_FALSE (field.isVisible());
    EXPECT_EQ (&field.getLookAndFeel(), &lookAndFeel);

    EXPECT_TRUE (slider.parameterMenu.offerMidiLearn);
    EXPECT_TRUE (slider.parameterMenu.onMidiLearn != nullptr);

    // lookAndFeel is declared last and so destroyed before the slider and field; both must let go
    // of it first or they would refer to a destroyed object.
    slider.setLookAndFeel (nullptr);
    field.setLookAndFeel (nullptr);
}

TEST_F (ControlSetupTest, SliderKnowsWhetherItRunsInAnAaxHost)
{
    struct Case
    {
        const char* name;
        juce::AudioProcessor::WrapperType type;
        bool aax;
    };

    for (const auto& c : { Case { "VST3", juce::AudioProcessor::wrapperType_VST3, false },
                           Case { "AAX", juce::AudioProcessor::wrapperType_AAX, true } })
    {
        SCOPED_TRACE (c.name);
        // The processor is built inside the inner scope so only it takes the format; the scope
        // ends, resetting the format, before the editor is made.
        std::unique_ptr<NorvessaOndrelAudioProcessor> hosted;
        {
            const ScopedPluginFormat format (c.type);
            hosted = makeProcessor();
        }
        TestEditor editor (*hosted);
        juce::Component parent;
        juce::QVRSlider slider;

        editor.controlSetup->sliderSetup (slider, &parent, nullptr, juce::Slider::RotaryVerticalDrag);

        // The about panel's format name is expected to equal the case name, "VST3" or "AAX".
        EXPECT_EQ (slider.isAAX, c.aax);
        EXPECT_EQ (editor.aboutComponent.formatName, juce::String (c.name));
    }
}

TEST_F (ControlSetupTest, ButtonTakesThePictureSizeAndSendsItsHintToTheEditor)
{
    struct Case
    {
        const char* name;
        juce::Image normal;
        int width, height;
    };

    // A null Image gives a 0 × 0 button, and a 16 × 16 normal picture gives 16 × 16, so the size
    // comes from the normal picture alone even though over and down are always 16 × 16.
    for (const auto& c : { Case { "no picture", juce::Image(), 0, 0 }, Case { "16 x 16", widgettest::blankImage (16, 16), 16, 16 } })
    {
        SCOPED_TRACE (c.name);
        const auto editor = makeEditor();
        juce::Component parent;
        juce::QVRSimpleImageButton button;
        auto normal = c.normal;
        auto over = widgettest::blankImage (16, 16);
        auto down = widgettest::blankImage (16, 16);

        editor->controlSetup->buttonSetup (button, &parent, normal, over, down);

        EXPECT_EQ (button.getParentComponent(), &parent);
        EXPECT_TRUE (button.isVisible());
        EXPECT_EQ (button.imageWidth, c.width);
        EXPECT_EQ (button.imageHeight, c.height);
        EXPECT_EQ (button.getNormalImage(), normal);
        EXPECT_EQ (button.getOverImage(), over);
        EXPECT_EQ (button.getDownImage(), down);
        // The hint listener is the editor itself, seen through its ContextualHelpManager base.
        EXPECT_EQ (button.hintListener, static_cast<juce::ContextualHelpManager*> (editor.get()));
        EXPECT_TRUE (button.parameterMenu.offerMidiLearn);
        EXPECT_TRUE (button.parameterMenu.onMidiLearn != nullptr);
    }
}

TEST_F (ControlSetupTest, ControlsTakeTheEditorsMidiLearnSwitch)
{
    // The flag is set on the editor before setup, and each control is expected to carry the same
    // value afterwards.
    for (const bool enabled : { false, true })
    {
        SCOPED_TRACE (enabled);
        const auto editor = makeEditor();
        editor->controlsMidiLearnEnabled = enabled;
        juce::Component parent;
        juce::QVRSlider slider;
        juce::QVRSimpleImageButton button;
        juce::Image normal, over, down;

        editor->controlSetup->sliderSetup (slider, &parent, nullptr, juce::Slider::RotaryVerticalDrag);
        editor->controlSetup->buttonSetup (button, &parent, normal, over, down);

        EXPECT_EQ (slider.midiLearnEnabled, enabled);
        EXPECT_EQ (button.midiLearnEnabled, enabled);
    }
}

TEST_F (ControlSetupTest, LearnCallbackArmsTheDispatcherAndTheNextRefreshShowsThePrompt)
{
    const auto editor = makeEditor();
    editor->controlsMidiLearnEnabled = true;
    juce::Component parent;
    juce::QVRSlider slider;
    editor->controlSetup->sliderSetup (slider, &parent, nullptr, juce::Slider::RotaryVerticalDrag);

    // Calls the callback directly, as the parameter menu would; it must arm the processor's
    // dispatcher with exactly this mapping.
    slider.parameterMenu.onMidiLearn (mixMapping());

    EXPECT_TRUE (processor->midiDispatcher.midiLearnActive);
    EXPECT_EQ (processor->midiDispatcher.getPendingMapping(), mixMapping());

    // The prompt only appears after a refresh, so showing it depends on refresh reading the armed
    // dispatcher.
    editor->refresh();
    EXPECT_TRUE (editor->midiLearnComponent.isVisible());
    EXPECT_EQ (editor->midiLearnComponent.getPromptText(), "Listening...");
}

TEST_F (ControlSetupTest, LearnCallbackDoesNothingOnceTheEditorIsGone)
{
    auto editor = makeEditor();
    juce::Component parent;
    juce::QVRSimpleImageButton button;
    juce::Image normal, over, down;
    editor->controlSetup->buttonSetup (button, &parent, normal, over, down);
    // Both callbacks are copied out while the editor lives, so they can be called after it is
    // gone.
    const auto learn = button.parameterMenu.onMidiLearn;
    const auto cancel = editor->midiLearnComponent.onCancel;

    // After the reset, learn must not arm the dispatcher, and cancel must not cancel a learn armed
    // directly on it.
    editor.reset();
    learn (mixMapping());
    EXPECT_FALSE (processor->midiDispatcher.midiLearnActive);

    processor->midiDispatcher.armLearn (mixMapping());
    cancel();
    EXPECT_TRUE (processor->midiDispatcher.midiLearnActive);
    // Leaves the dispatcher idle again before the fixture's processor goes away.
    processor->midiDispatcher.cancelLearn();
}

TEST_F (ControlSetupTest, SliderHintPointsAtItsHitArea)
{
    const auto editor = makeEditor();
    // At scale 1 the bubble's bounds can be compared with a reference laid out in the same
    // container.
    editor->setScale (false, 1.0f);
    juce::QVRComponentBase panel;
    editor->mainContainer.addAndMakeVisible (panel);
    panel.setBounds (100, 150, 400, 400);
    juce::QVRSlider slider;
    editor->controlSetup->sliderSetup (slider, &panel, nullptr, juce::Slider::RotaryVerticalDrag);
    slider.setBounds (40, 60, 80, 90);
    slider.hitAreaTop = 10;
    slider.hitAreaRight = 20;

    editor->showHint (&slider, "Depth");

    // The same bubble pointed at (40, 70, 100, 80): 10 shorter at the top, 20 wider to the
    // right, in the slider's own parent's coordinates.
    QVR::BubbleMessageComponent reference;
    editor->mainContainer.addChildComponent (reference);
    // The reference shares the help bubble's text layout, so any difference in bounds comes only
    // from the rectangle it points at.
    reference.textLayout = editor->helpBubble.textLayout;
    reference.setPosition (juce::Rectangle<int> (40, 70, 100, 80), 15, 10);

    EXPECT_EQ (editor->helpBubble.getBounds(), reference.getBounds());
    editor->mainContainer.removeChildComponent (&reference);
    editor->mainContainer.removeChildComponent (&panel);
}

TEST_F (ControlSetupTest, EditorWiresTheRemainingOverlays)
{
    const auto editor = makeEditor();
    auto& container = editor->mainContainer;

    EXPECT_EQ (editor->aboutComponent.getParentComponent(), &container);
    EXPECT_FALSE (editor->aboutComponent.isVisible());
    // The product name, version and build id come from TestEditor's constructor; the format is
    // "Undefined" because the fixture's processor was made without a format.
    EXPECT_EQ (editor->aboutComponent.productName, "Norvessa Ondrel");
    EXPECT_EQ (editor->aboutComponent.version, "1.0.0");
    EXPECT_EQ (editor->aboutComponent.buildId, "test");
    EXPECT_EQ (editor->aboutComponent.formatName, "Undefined");

    EXPECT_EQ (editor->inputCalibrationComponent.getParentComponent(), &container);
    EXPECT_FALSE (editor->inputCalibrationComponent.isVisible());
    EXPECT_EQ (editor->inputCalibrationComponent.listener, static_cast<juce::InputCalibrationListener*> (editor.get()));

    // Overlays in construction order, the help bubble last.
    EXPECT_LT (container.getIndexOfChildComponent (&editor->aboutComponent),
               container.getIndexOfChildComponent (&editor->midiMappingsComponent));
    EXPECT_LT (container.getIndexOfChildComponent (&editor->midiLearnComponent),
               container.getIndexOfChildComponent (&editor->inputCalibrationComponent));
    // The help bubble is the last child, so it is drawn above every other overlay in the
    // container.
    EXPECT_EQ (container.getIndexOfChildComponent (&editor->helpBubble), container.getNumChildComponents() - 1);

    // The editor configures the tempo box's tooltip and listener but puts it in no parent itself.
    EXPECT_EQ (editor->tempoBox.getParentComponent(), nullptr);
    EXPECT_EQ (editor->tempoBox.getTooltip(), "Host BPM Sync");
    EXPECT_EQ (editor->tempoBox.listener, static_cast<juce::QVRTempoBoxComponent::TempoListener*> (editor.get()));
}
} // namespace
