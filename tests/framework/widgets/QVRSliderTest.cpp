/*
 * Checks QVRSlider and InvisibleSlider: starting values, special texts, the strict custom hit area
 * and the forwarding of modifier changes. Further tests cover drag sensitivity with Shift for fine
 * moves, resets by Control-click, by Alt-click under AAX and by double click, the value field and
 * its focus handling, the hover bubble, hints, the right-click menu and two-value thumbs.
 * SliderWindowTest puts a knob in a real TestWindow, binds it to the processor's Rate through a
 * SliderAttachment, and drives it through the window's peer with PeerMouse. GestureRecorder logs
 * the parameter's gesture begins, value changes and ends, and each change made by the user must
 * form one gesture.
 */
#include "EditorTestSupport.h"
#include "JuceAssertions.h"
#include "WidgetTestSupport.h"
#include "framework/widgets/InvisibleSlider.h"
#include "framework/lookandfeel/QVRLookAndFeel.h"
#include "framework/widgets/QVRSlider.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{

using Point = juce::Point<float>;

// Single-key modifier sets passed with mouse events: Shift for fine dragging, Control for a reset,
// and Alt for a reset under AAX.
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);

/** Long enough for a click that waits to see whether it becomes a double click to have acted. */
int afterTheDoubleClickTime() { return juce::MouseEvent::getDoubleClickTimeout() + 200; }

struct StyleCase
{
    const char* name;
    juce::Slider::SliderStyle style;
};

// Every single-value style; the knob drags relative to the press, the others jump to it.
const StyleCase singleValueStyles[] = {
    { "rotary drag", juce::Slider::RotaryVerticalDrag },
    { "rotary by angle", juce::Slider::Rotary },
    { "linear horizontal", juce::Slider::LinearHorizontal },
    { "linear vertical", juce::Slider::LinearVertical },
    { "linear bar", juce::Slider::LinearBar },
};

// A 100 x 100 knob in a 400 x 400 window, bound to the processor's Rate (0 to 100 %, steps of
// 0.1, default 50), set up as the product sets its knobs.
class SliderWindowTest : public ::testing::Test, protected ProcessorFixture
{
public:
    // A normal drag extent of 300 pixels spreads the whole 0..100 range over 300 pixels, so every
    // 3 pixels move Rate by 1. The knob's centre is at (150, 150) in the window.
    SliderWindowTest()
    {
        window.addAndMakeVisible (slider);
        slider.setBounds (100, 100, 100, 100);
        slider.normalDragPixels = 300.0f;
        slider.popupParent = &window;
        attachment = std::make_unique<juce::QVRSlider::SliderAttachment> (processor->getParameterTree(), "paramRate", slider);
    }

    // currentModifiers is static; clearing it keeps keys from one test's events out of the next.
    ~SliderWindowTest() override
    {
        juce::ModifierKeys::currentModifiers = {};
        attachment.reset();
    }

    // rate and setRate work in Rate's 0..100 units.
    float rate() const { return parameterValue (*processor, "paramRate"); }
    void setRate (float v) { setParameter (*processor, "paramRate", v); }
    juce::AudioProcessorParameter& rateParameter() { return *processor->getParameterTree().getParameter ("paramRate"); }

    /** A vertical drag from the knob's centre, upwards by `up` pixels in steps of 10. */
    void dragUp (float up, juce::ModifierKeys keys = {})
    {
        // For up = 60 the mouse is pressed at the centre, dragged to 10, 20 ... 60 pixels above
        // it, and released at 60. When the distance is not a multiple of 10, its remainder is
        // covered only by the release.
        mouse.down (centre, keys);
        for (float done = 10.0f; done <= up; done += 10.0f)
            mouse.drag (centre.translated (0.0f, -done), keys);
        mouse.up (centre.translated (0.0f, -up), keys);
    }

    /** Double-clicks the knob and lets the field settle, as the message loop does before a user types. */
    void openField()
    {
        // With true, dispatchNextMessageOnSystemQueue returns false as soon as the queue is empty,
        // so the loop runs every message the double click left pending.
        mouse.doubleClick (centre);

        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    /** Opens the field and tells whether it took the keyboard focus, which the window holds. */
    bool openFieldWithFocus()
    {
        openField();
        // Only the field itself may hold the focus; a focused child of it would not count.
        return slider.valueEntryEditor != nullptr && slider.valueEntryEditor->hasKeyboardFocus (false);
    }

    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    TestWindow window { 400, 400 };
    juce::QVRSlider slider;
    std::unique_ptr<juce::QVRSlider::SliderAttachment> attachment;
    PeerMouse mouse { window };
    const Point centre { 150.0f, 150.0f };
};

TEST (QVRSliderMembers, StartWithTheirDesignValues)
{
    juce::QVRSlider slider;

    // A new slider is a vertical-drag rotary without a text box, with 100 normal and 1000 fine
    // drag pixels, and it wants the keyboard focus.
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (slider.parameter, nullptr);
    EXPECT_FALSE (slider.isAAX);
    EXPECT_FALSE (slider.useCustomHitArea);
    EXPECT_EQ (slider.fineDragPixels, 1000);
    EXPECT_EQ (slider.normalDragPixels, 100.0f);
    EXPECT_TRUE (slider.valueEntryEnabled);
    EXPECT_EQ (slider.hintListener, nullptr);
    EXPECT_EQ (slider.popupPlacement, 1);
    EXPECT_EQ (slider.thumbWidthOverride, -1);
    EXPECT_EQ (slider.thumbHeightOverride, -1);
    EXPECT_FALSE (slider.midiLearnEnabled);
    EXPECT_EQ (slider.parameterMenu.owner, &slider);
    EXPECT_FALSE (slider.parameterMenu.offerMidiLearn);
    EXPECT_FALSE (slider.doubleClickResets);
    EXPECT_FALSE (slider.ownBubbleEnabled);
    EXPECT_EQ (slider.ownBubble, nullptr);
    EXPECT_EQ (slider.popupParent, nullptr);
    EXPECT_EQ (slider.hoverTimeoutMs, 2000);
    // thumbAtMouseDown is -1 until a press has chosen thumb 1 or 2.
    EXPECT_EQ (slider.thumbAtMouseDown, -1);
    EXPECT_FALSE (slider.drawDesaturated);
    EXPECT_TRUE (slider.getWantsKeyboardFocus());
    EXPECT_FALSE (slider.getVelocityBasedMode());

    // The value field already exists as a hidden 40 x 28 child of the slider.
    const auto& field = *slider.valueEntryEditor;
    EXPECT_EQ (field.getParentComponent(), &slider);
    EXPECT_FALSE (field.isVisible());
    EXPECT_EQ (field.getWidth(), 40);
    EXPECT_EQ (field.getHeight(), 28);
}

TEST (QVRSliderMembers, SpecialTextsReadBothWays)
{
    juce::QVRSlider slider;
    slider.setRange (0.0, 10.0);
    slider.specialValue1 = 0.0f;
    slider.specialText1 = "Off";
    slider.specialValue2 = 10.0f;
    slider.specialText2 = "Max";

    // A value equal to a special value shows that value's text; any other value, such as 5, gets
    // the base class's text unchanged.
    EXPECT_EQ (slider.getTextFromValue (0.0), juce::String ("Off"));
    EXPECT_EQ (slider.getTextFromValue (10.0), juce::String ("Max"));
    EXPECT_EQ (slider.getTextFromValue (5.0), slider.juce::Slider::getTextFromValue (5.0));
    EXPECT_EQ (slider.getValueFromText ("Off"), 0.0);
    // The exact special texts read back as their values.
    EXPECT_EQ (slider.getValueFromText ("Max"), 10.0);

    // Matching is exact: other spellings go to JUCE's own parser.
    for (const auto* text : { "off", "OFF", "7" })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (slider.getValueFromText (text), slider.juce::Slider::getValueFromText (text));
    }
}

TEST (QVRSliderMembers, CustomHitAreaIsStrictOnEverySide)
{
    juce::QVRSlider slider;
    slider.setSize (100, 60);
    slider.useCustomHitArea = true;
    slider.hitAreaLeft = 10;
    slider.hitAreaTop = 5;
    slider.hitAreaRight = -10;
    slider.hitAreaBottom = -5;

    struct Case
    {
        int x, y;
        bool hit;
    };

    // Insets of 10 and 5 on a 100 x 60 slider accept x from 11 to 89 and y from 6 to 54. The
    // limits 10, 90, 5 and 55 themselves fail.
    for (const auto& c : { Case { 11, 6, true }, Case { 10, 30, false }, Case { 89, 54, true }, Case { 90, 30, false },
                           Case { 50, 5, false }, Case { 50, 55, false } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (slider.hitTest (c.x, c.y), c.hit);
    }
}

TEST (QVRSliderMembers, ModifierChangesReachTheParentOnlyWhenThereIsOne)
{
    struct Parent : juce::Component
    {
        void modifierKeysChanged (const juce::ModifierKeys&) override { ++changes; }
        int changes = 0;
    };

    juce::QVRSlider parentless;
    // Without a parent the call simply returns.
    parentless.modifierKeysChanged (shift);

    Parent parent;
    juce::QVRSlider child;
    parent.addAndMakeVisible (child);
    // With a parent the change is passed on exactly once.
    child.modifierKeysChanged (shift);
    EXPECT_EQ (parent.changes, 1);
}

TEST (QVRSliderMembers, InvisibleSliderPaintsNothingAndCanRunBackwards)
{
    juce::InvisibleSlider slider;
    slider.setRange (0.0, 100.0);
    slider.setSize (50, 50);
    EXPECT_FALSE (slider.inverted);
    // Not inverted, 25 on the 0..100 range lies a quarter along. Inverted, the same 25 lies at 1 -
    // 0.25 = 0.75, and a quarter along reads 100 - 25 = 75.
    EXPECT_DOUBLE_EQ (slider.valueToProportionOfLength (25.0), 0.25);
    EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (0.25), 25.0);

    slider.inverted = true;
    EXPECT_DOUBLE_EQ (slider.valueToProportionOfLength (25.0), 0.75);
    EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (0.25), 75.0);

    auto image = blankImage (50, 50);
    {
        juce::Graphics g (image);
        // Painting the whole component, children included, onto a blank image leaves the image
        // blank.
        slider.paintEntireComponent (g, false);
    }
    EXPECT_TRUE (isBlank (image));
}

TEST (QVRSliderMembers, SetParameterStoresTheParameter)
{
    juce::QVRSlider slider;
    juce::AudioParameterFloat p (juce::ParameterID { "p", 1 }, "P", 0.0f, 1.0f, 0.5f);
    slider.setParameter (&p);
    EXPECT_EQ (slider.getParameter(), &p);
    slider.setParameter (nullptr);
    EXPECT_EQ (slider.getParameter(), nullptr);
}

//==============================================================================
TEST_F (SliderWindowTest, AttachmentBindsTheParameterAndKeepsItsDefaultForReset)
{
    EXPECT_EQ (slider.getParameter(), &rateParameter());
    // The attachment stores Rate's default of 50 as the double-click return value, yet JUCE's own
    // double-click return stays disabled.
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 50.0);
    EXPECT_FALSE (slider.isDoubleClickReturnEnabled());

    juce::QVRSlider unbound;
    // JUCE flags an unknown parameter ID as a programming error; the slider is left unbound.
    EXPECT_JUCE_ASSERTION (juce::QVRSlider::SliderAttachment (processor->getParameterTree(), "paramNothing", unbound));
    EXPECT_EQ (unbound.getParameter(), nullptr);
}

TEST_F (SliderWindowTest, FullRangeTakesTheDragExtent)
{
    struct Case
    {
        const char* name;
        float normalPixels;
        juce::ModifierKeys keys;
        float up;
        float expected;
    };

    // The value moves by distance / extent of the 0..100 range.
    const Case cases[] = {
        { "300 pixels for the range", 300.0f, {}, 150.0f, 50.0f },
        { "the whole 300", 300.0f, {}, 300.0f, 100.0f },
        { "1000 pixels with Shift", 300.0f, shift, 250.0f, 25.0f },
        { "100.7 gives 100 pixels", 100.7f, {}, 40.0f, 40.0f },
    };

    // Worked through: 150 of 300 pixels gives 50, and the full 300 gives 100. With Shift the 1000
    // fine pixels apply, so 250 / 1000 * 100 = 25. 100.7 normal pixels act as 100, so 40 pixels
    // give 40.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setRate (0.0f);
        slider.normalDragPixels = c.normalPixels;
        dragUp (c.up, c.keys);
        // The tolerance of 0.051 allows for the parameter's 0.1 step.
        EXPECT_NEAR (rate(), c.expected, 0.051f);
    }

    // After the last case the sensitivity reads 100, the 100.7 cut down to whole pixels.
    EXPECT_EQ (slider.getMouseDragSensitivity(), 100);
}

TEST_F (SliderWindowTest, ShiftMidDragKeepsTheValueAndChangesTheRate)
{
    setRate (0.0f);
    // The recorder is created after setRate, so it records from the press onwards.
    GestureRecorder gestures (rateParameter());

    mouse.down (centre);
    mouse.drag (centre.translated (0.0f, -90.0f));          // 90 / 300 → 30
    ASSERT_NEAR (rate(), 30.0f, 0.051f);

    mouse.drag (centre.translated (0.0f, -90.0f), shift);   // Shift pressed: stays put
    EXPECT_NEAR (rate(), 30.0f, 0.051f);
    mouse.drag (centre.translated (0.0f, -190.0f), shift);  // 100 / 1000 → 40
    EXPECT_NEAR (rate(), 40.0f, 0.051f);

    mouse.drag (centre.translated (0.0f, -190.0f));         // Shift released: stays put
    EXPECT_NEAR (rate(), 40.0f, 0.051f);
    mouse.drag (centre.translated (0.0f, -160.0f));         // 30 down / 300 → 30
    EXPECT_NEAR (rate(), 30.0f, 0.051f);
    mouse.drag (centre.translated (0.0f, -220.0f));         // 60 up / 300 → 50
    EXPECT_NEAR (rate(), 50.0f, 0.051f);
    mouse.up (centre.translated (0.0f, -220.0f));

    // The whole press, across two switches of Shift, must be one gesture with value changes inside
    // it.
    EXPECT_TRUE (gestures.isOneGestureWithValues()) << gestures.events;
}

TEST_F (SliderWindowTest, ShiftChangeWithoutMovementKeepsTheValue)
{
    // Starting at 20 with Shift already held at the press, the first 100 pixels use the 1000-pixel
    // extent.
    setRate (20.0f);

    mouse.down (centre, shift);
    mouse.drag (centre.translated (0.0f, -100.0f), shift);  // 100 / 1000 → 30
    ASSERT_NEAR (rate(), 30.0f, 0.051f);
    // Releasing Shift without moving keeps 30, and the next 30 pixels then count on the 300-pixel
    // extent.
    mouse.drag (centre.translated (0.0f, -100.0f));
    EXPECT_NEAR (rate(), 30.0f, 0.051f);
    mouse.drag (centre.translated (0.0f, -130.0f));         // 30 / 300 → 40
    EXPECT_NEAR (rate(), 40.0f, 0.051f);
    mouse.up (centre.translated (0.0f, -130.0f));
}

TEST_F (SliderWindowTest, EveryUserChangeIsOneGesture)
{
    struct Case
    {
        const char* name;
        std::function<void (SliderWindowTest&)> act;
    };

    // Each case moves Rate away from 10 by a different path: a drag, a Control-click reset, a
    // double click that resets because value entry is off, and a value typed into the field and
    // confirmed.
    const Case cases[] = {
        { "drag", [] (SliderWindowTest& t) { t.dragUp (60.0f); } },
        { "Control-click", [] (SliderWindowTest& t) { t.mouse.click (t.centre, ctrl); } },
        { "double-click reset",
          [] (SliderWindowTest& t)
          {
              t.slider.valueEntryEnabled = false;
              t.slider.doubleClickResets = true;
              t.mouse.doubleClick (t.centre);
          } },
        { "typed value",
          [] (SliderWindowTest& t)
          {
              t.openField();
              t.slider.valueEntryEditor->setText ("75");
              t.slider.textEditorReturnKeyPressed (*t.slider.valueEntryEditor);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setRate (10.0f);
        // Both flags are restored in every case, because the double-click case changes them.
        slider.valueEntryEnabled = true;
        slider.doubleClickResets = false;
        mouse.pause();
        GestureRecorder gestures (rateParameter());
        c.act (*this);
        EXPECT_NE (rate(), 10.0f);

        // A double click holds a press of its own, which is a gesture without a value change.
        auto events = gestures.events.replace ("be", "");
        // After each "be" pair is removed, what remains must be one begin, only value changes, and
        // one end.
        EXPECT_TRUE (events.startsWithChar ('b') && events.endsWithChar ('e')
                     && events.substring (1, events.length() - 1).containsOnly ("v")) << gestures.events;
        // No value change may arrive outside a gesture, whether just before a later begin or at
        // the very start.
        EXPECT_EQ (gestures.events.indexOf ("vb"), -1);
        EXPECT_EQ (gestures.events.startsWith ("v"), false);
    }
}

TEST_F (SliderWindowTest, ControlClickResetsWithoutDragging)
{
    setRate (10.0f);
    GestureRecorder gestures (rateParameter());

    // The reset happens at the press itself. Dragging on, with or without Control, leaves 50, and
    // the whole click logs exactly one begin, one value and one end.
    mouse.down (centre, ctrl);
    EXPECT_FLOAT_EQ (rate(), 50.0f);
    mouse.drag (centre.translated (0.0f, -60.0f), ctrl);
    mouse.drag (centre.translated (0.0f, -90.0f));
    mouse.up (centre.translated (0.0f, -90.0f));

    EXPECT_FLOAT_EQ (rate(), 50.0f);
    EXPECT_EQ (gestures.events, juce::String ("bve"));
}

TEST_F (SliderWindowTest, AltClickResetsAndDragsOnInAAX)
{
    // With isAAX set, Alt becomes a reset key. The same press then goes on dragging: 30 / 300 of
    // the range takes Rate from 50 to 60.
    slider.isAAX = true;
    setRate (10.0f);

    mouse.down (centre, alt);
    EXPECT_FLOAT_EQ (rate(), 50.0f);
    mouse.drag (centre.translated (0.0f, -30.0f), alt);     // 30 / 300 → 60
    mouse.up (centre.translated (0.0f, -30.0f), alt);
    EXPECT_NEAR (rate(), 60.0f, 0.051f);

    // Without AAX, Alt is no reset.
    slider.isAAX = false;
    setRate (10.0f);
    mouse.click (centre, alt);
    EXPECT_FLOAT_EQ (rate(), 10.0f);
}

TEST_F (SliderWindowTest, DoubleClickOpensACentredFieldWithTheValueSelected)
{
    // The control set-up moves the field into the slider's parent.
    slider.removeChildComponent (slider.valueEntryEditor.get());
    window.addChildComponent (*slider.valueEntryEditor);
    setRate (50.0f);

    mouse.doubleClick (centre);

    const auto& field = *slider.valueEntryEditor;
    ASSERT_TRUE (field.isVisible());
    // With the field moved into the window, its bounds are in window coordinates: 40 x 28 centred
    // on (150, 150) starts at (130, 136).
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (150 - 20, 150 - 14, 40, 28));
    // The field shows the base class's text for the value, not a special text.
    EXPECT_EQ (field.getText(), slider.juce::Slider::getTextFromValue (50.0));
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    // The whole text is selected, so the first key typed replaces it.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, field.getText().length()));
}

TEST_F (SliderWindowTest, FieldTakesOnlyNumbers)
{
    openField();
    auto& field = *slider.valueEntryEditor;
    field.setText ({});
    // The letters, the space and the % are filtered out as the text arrives, leaving only the
    // digits.
    field.insertTextAtCaret ("ab7c5 %x");
    EXPECT_EQ (field.getText(), juce::String ("75"));
}

TEST_F (SliderWindowTest, TypedValueIsSetAndTheFieldHides)
{
    setRate (50.0f);
    ASSERT_TRUE (openFieldWithFocus());
    auto& field = *slider.valueEntryEditor;

    // All of the shown value is selected, so typing replaces it.
    field.insertTextAtCaret ("75");
    ASSERT_EQ (field.getText(), juce::String ("75"));
    // Return confirms the typed value. The field may hide only once messages run, hence the
    // pumping, and Rate then holds 75.
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! field.isVisible(); }));
    EXPECT_FLOAT_EQ (rate(), 75.0f);
}

TEST_F (SliderWindowTest, TextWithoutANumberChangesNothing)
{
    // An empty text, a lone minus and a lone point hold no number. The field closes at once and
    // Rate keeps 50.
    for (const auto* text : { "", "-", "." })
    {
        SCOPED_TRACE (text);
        setRate (50.0f);
        openField();
        slider.valueEntryEditor->setText (text);
        slider.textEditorReturnKeyPressed (*slider.valueEntryEditor);
        EXPECT_FLOAT_EQ (rate(), 50.0f);
        EXPECT_FALSE (slider.valueEntryEditor->isVisible());
    }
}

TEST_F (SliderWindowTest, EscapeOrFocusElsewhereHidesTheFieldWithoutAChange)
{
    juce::TextEditor elsewhere;
    // A second text editor, there to take the focus away from the field.
    window.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (0, 0, 50, 20);

    struct Case
    {
        const char* name;
        bool escape;
    };

    for (const auto& c : { Case { "Escape", true }, Case { "focus elsewhere", false } })
    {
        SCOPED_TRACE (c.name);
        setRate (50.0f);
        ASSERT_TRUE (openFieldWithFocus());
        auto& field = *slider.valueEntryEditor;
        // The typed 75 must be dropped: both Escape and moving the focus close the field without
        // applying it.
        field.insertTextAtCaret ("75");

        if (c.escape)
            field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            elsewhere.grabKeyboardFocus();

        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! field.isVisible(); }));
        EXPECT_FLOAT_EQ (rate(), 50.0f);
    }
}

// Some window managers (openbox around Ardour's plug-in window) move the X focus to the host's
// window as each click comes and back once it is handled. JUCE then takes the focus from the
// window and, when it comes back, hands it to the component that held it before the click.

TEST_F (SliderWindowTest, FocusHandedBackAfterADoubleClickGoesOnToTheField)
{
    // A control beside the knob that can hold the focus before the double click.
    juce::TextButton otherControl;
    window.addAndMakeVisible (otherControl);
    otherControl.setBounds (0, 0, 50, 20);

    struct Case
    {
        const char* name;
        juce::Component* focusedBefore;
    };

    // Whichever had the focus before the double click's second press gets it back.
    for (const auto& c : { Case { "the knob", &slider }, Case { "another control", &otherControl } })
    {
        SCOPED_TRACE (c.name);
        setRate (50.0f);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        // A focus grab may take effect only after messages run, so it is repeated inside the pump
        // until the component holds the focus.
        ASSERT_TRUE (pumpMessagesUntil ([&]
        {
            c.focusedBefore->grabKeyboardFocus();
            return c.focusedBefore->hasKeyboardFocus (false);
        }));

        // The loss before the double click and the gain after it stand for the window manager
        // taking the window's focus for the click and giving it back.
        peer->handleFocusLoss();
        mouse.pause();
        ASSERT_TRUE (openFieldWithFocus());
        peer->handleFocusGain();

        auto& field = *slider.valueEntryEditor;
        // Wherever JUCE first returns the focus, it must end up in the field.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return field.hasKeyboardFocus (false); }));

        // The window's keys go on into the field, whose text was all selected.
        for (const auto* key : { "7", "5" })
            peer->handleKeyPress (juce::KeyPress (key[0], {}, (juce::juce_wchar) key[0]));

        EXPECT_EQ (field.getText(), juce::String ("75"));
        // Return sent through the peer confirms 75, just as a direct key press does.
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! field.isVisible(); }));
        EXPECT_FLOAT_EQ (rate(), 75.0f);
    }
}

TEST_F (SliderWindowTest, AClickOutsideTheFieldClosesItWithoutAChangeWhereverTheFocusGoes)
{
    // A part of the window that a click gives no focus to, as the panel's background.
    juce::Component elsewhere;
    // Neither flag lets a click here take the focus, so this component never takes it from the
    // field.
    elsewhere.setWantsKeyboardFocus (false);
    elsewhere.setMouseClickGrabsKeyboardFocus (false);
    window.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (0, 0, 50, 50);

    struct Case
    {
        const char* name;
        Point click;
        bool staysOpen;
    };

    // A click into the field itself, at the knob's centre, must leave it open.
    for (const auto& c : { Case { "outside", { 25.0f, 25.0f }, false }, Case { "into the field", centre, true } })
    {
        SCOPED_TRACE (c.name);
        setRate (50.0f);
        ASSERT_TRUE (openFieldWithFocus());
        auto& field = *slider.valueEntryEditor;
        field.insertTextAtCaret ("75");

        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        // The same focus loss and gain surround the click as in the double-click test.
        peer->handleFocusLoss();
        mouse.pause();
        mouse.move (c.click);
        mouse.click (c.click);
        peer->handleFocusGain();
        // Posted messages are run so that any closing caused by the click has happened before the
        // check.
        pumpPostedMessages();

        EXPECT_EQ (field.isVisible(), c.staysOpen);
        // A click outside closes the field without ever applying the typed 75.
        EXPECT_FLOAT_EQ (rate(), 50.0f);

        if (c.staysOpen)
        {
            // It is still the field that takes what is typed.
            field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            EXPECT_TRUE (pumpMessagesUntil ([&] { return ! field.isVisible(); }));
        }
    }
}

TEST_F (SliderWindowTest, HoverBubbleSitsBelowAndHidesAfterTheTimeout)
{
    // The look-and-feel decides the bubble's font. It is installed here and removed at the end,
    // before the local object is destroyed.
    juce::QVRLookAndFeel lookAndFeel ({}, 0);
    slider.setLookAndFeel (&lookAndFeel);
    slider.ownBubbleEnabled = true;
    slider.popupPlacement = juce::BubbleComponent::below;
    slider.bubbleOffsetX = 4;
    slider.bubbleOffsetY = -3;
    slider.hoverTimeoutMs = 100;
    setRate (50.0f);

    mouse.move (centre);
    ASSERT_NE (slider.ownBubble, nullptr);
    auto& bubble = *slider.ownBubble;
    EXPECT_EQ (bubble.getParentComponent(), &window);
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), slider.getTextFromValue (50.0));

    // Below the target (the slider moved by the offset), 15 pixels out with a 10-pixel arrow:
    // the bubble's box starts 15 - 10 above the target's bottom edge, centred under it.
    EXPECT_EQ (bubble.getY(), 200 - 3 - (15 - 10));
    // The slider's bottom is 100 + 100 = 200, and the offset -3 lifts the target to 197, so the
    // box starts at 192. Across, the box is centred on 150 + 4 = 154.
    EXPECT_EQ (bubble.getX(), 150 + 4 - bubble.getWidth() / 2);

    // Its size follows the look-and-feel's popup font, which is JUCE's font at 15 pixels.
    const juce::Font font (15.0f);
    const auto contentWidth = (int) std::ceil (font.getStringWidthFloat (bubble.getText())) + 18;
    EXPECT_EQ (bubble.getWidth(), contentWidth + 2 * 15);
    EXPECT_EQ (bubble.getHeight(), (int) (font.getHeight() * 1.6f) + 2 * 15);

    // With a 100 ms timeout the bubble removes itself while messages run.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return slider.ownBubble == nullptr; }));
    slider.setLookAndFeel (nullptr);
}

TEST_F (SliderWindowTest, BubbleHidesOnExitAndStaysAwayForAQuarterSecond)
{
    slider.ownBubbleEnabled = true;
    // A timeout of -1 switches the automatic hiding off.
    slider.hoverTimeoutMs = -1;

    mouse.move (centre);
    ASSERT_NE (slider.ownBubble, nullptr);
    mouse.move ({ 20.0f, 20.0f });
    EXPECT_EQ (slider.ownBubble, nullptr);

    mouse.move (centre);
    // Coming straight back shows no bubble, because a dismissal holds bubbles off for a while.
    EXPECT_EQ (slider.ownBubble, nullptr);

    const auto dismissed = slider.lastBubbleDismissalMs;
    // Waits until 260 ms, a little over a quarter second, have passed since the recorded
    // dismissal; lastBubbleDismissalMs is compared on the same high-resolution millisecond
    // counter.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return juce::Time::getMillisecondCounterHiRes() - dismissed > 260.0; }));
    mouse.move (centre.translated (1.0f, 0.0f));
    EXPECT_NE (slider.ownBubble, nullptr);

    // Without a timeout the bubble stays while the mouse rests.
    pumpMessagesFor (100);
    EXPECT_NE (slider.ownBubble, nullptr);
}

TEST_F (SliderWindowTest, KnobUnderTheMouseDrawsFromTheAlternateStrip)
{
    // registerTestStrip provides a strip whose drawn frame frameIndexOf reports. The alternate
    // strip is a cleared image with the same frame size and count.
    registerTestStrip();
    juce::QVRLookAndFeel lookAndFeel (testStripName, stripFrames);
    lookAndFeel.alternateKnobStrip = juce::Image (juce::Image::ARGB, stripFrameSize, stripFrameSize * stripFrames, true);

    const auto drawnFrame = [&]
    {
        auto image = blankImage (stripFrameSize, stripFrameSize);
        juce::Graphics g (image);
        // The position 0.5 is passed directly, so the result depends only on which strip the
        // look-and-feel picks for this slider.
        lookAndFeel.drawRotarySlider (g, 0, 0, stripFrameSize, stripFrameSize, 0.5f, 0.0f, 1.0f, slider);
        return frameIndexOf (image.getPixelAt (1, 1));
    };

    EXPECT_EQ (drawnFrame(), 50);
    mouse.move (centre);
    ASSERT_TRUE (slider.isMouseOverOrDragging());
    // While the mouse is over the knob, the cleared alternate strip is drawn, and its pixel
    // matches no frame.
    EXPECT_EQ (drawnFrame(), -1);
    mouse.move ({ 20.0f, 20.0f });
    EXPECT_EQ (drawnFrame(), 50);
}

TEST_F (SliderWindowTest, DragUpdatesTheBubble)
{
    slider.ownBubbleEnabled = true;
    // 60 / 300 of the range from 0 gives 20, and the bubble's text follows the value during the
    // drag.
    setRate (0.0f);

    mouse.down (centre);
    ASSERT_NE (slider.ownBubble, nullptr);
    mouse.drag (centre.translated (0.0f, -60.0f));
    ASSERT_NE (slider.ownBubble, nullptr);
    EXPECT_EQ (slider.ownBubble->getText(), slider.getTextFromValue (20.0));

    mouse.up (centre.translated (0.0f, -60.0f));
    // Releasing removes the bubble that the press had shown.
    EXPECT_EQ (slider.ownBubble, nullptr);
}

TEST_F (SliderWindowTest, DisabledParentStopsDragAndBubble)
{
    slider.ownBubbleEnabled = true;
    setRate (10.0f);
    // Disabling the window also makes the knob count as disabled, since JUCE checks enablement up
    // the parent chain.
    window.setEnabled (false);

    mouse.move (centre);
    EXPECT_EQ (slider.ownBubble, nullptr);
    dragUp (60.0f);
    mouse.click (centre, ctrl);
    EXPECT_FLOAT_EQ (rate(), 10.0f);
    EXPECT_EQ (slider.ownBubble, nullptr);
}

TEST_F (SliderWindowTest, HintGoesToTheHelpOnEveryMove)
{
    struct Help : juce::ContextualHelpManager
    {
        void showHint (juce::Component* c, const juce::String& h) override
        {
            component = c;
            hint = h;
            ++calls;
        }

        juce::Component* component = nullptr;
        juce::String hint;
        int calls = 0;
    } help;

    slider.hintListener = &help;
    slider.setHint ("Speed of the modulation");
    mouse.move (centre);
    mouse.move (centre.translated (2.0f, 0.0f));

    // The hint is sent again on every move, so two moves make two calls.
    EXPECT_EQ (help.calls, 2);
    EXPECT_EQ (help.component, &slider);
    EXPECT_EQ (help.hint, juce::String ("Speed of the modulation"));
}

TEST_F (SliderWindowTest, RightClickOpensTheMenuOnlyWithLearnOn)
{
    struct Case
    {
        const char* name;
        bool learn;
        bool menu;
    };

    setRate (50.0f);

    for (const auto& c : { Case { "learn off", false, false }, Case { "learn on", true, true } })
    {
        SCOPED_TRACE (c.name);
        slider.midiLearnEnabled = c.learn;
        // Learn is offered in both cases, so midiLearnEnabled alone decides whether the right
        // click opens the menu.
        slider.parameterMenu.offerMidiLearn = true;
        mouse.button = juce::ModifierKeys::rightButtonModifier;
        mouse.click (centre);
        mouse.button = juce::ModifierKeys::leftButtonModifier;

        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), c.menu);
        // A short wait lets any delayed reaction to the click act before Rate is checked.
        pumpMessagesFor (20);
        EXPECT_FLOAT_EQ (rate(), 50.0f);

        if (c.menu)
        {
            juce::PopupMenu::MenuItemIterator items (slider.parameterMenu.menu);
            ASSERT_TRUE (items.next());
            EXPECT_TRUE (items.getItem().isSectionHeader);
            // The first item is the header that fill builds from Rate's name.
            EXPECT_EQ (items.getItem().text, juce::String ("Param: Rate"));
        }
    }
}

TEST_F (SliderWindowTest, RightClickWithoutMenuChangesNothingOnAnyStyle)
{
    // Near the top right corner, far from 20 % on every style, then dragged down and left.
    const Point pressPoint { 190.0f, 110.0f };
    const Point dragPoint { 130.0f, 190.0f };

    for (const auto& c : singleValueStyles)
    {
        SCOPED_TRACE (c.name);
        slider.setSliderStyle (c.style);
        setRate (20.0f);
        mouse.pause();
        GestureRecorder gestures (rateParameter());

        mouse.button = juce::ModifierKeys::rightButtonModifier;
        mouse.down (pressPoint);
        mouse.drag (dragPoint);
        mouse.up (dragPoint);
        // A right click at the press point follows the right drag, and neither may change Rate or
        // start a gesture.
        mouse.click (pressPoint);
        mouse.button = juce::ModifierKeys::leftButtonModifier;

        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
        // Waiting past the double-click timeout lets a held-back click act if one were pending.
        pumpMessagesFor (afterTheDoubleClickTime());
        EXPECT_EQ (rate(), 20.0f);
        EXPECT_EQ (gestures.events, juce::String());
    }
}

TEST_F (SliderWindowTest, DoubleClickLeavesTheValueAndTheFieldClosesOnIt)
{
    juce::TextEditor elsewhere;
    window.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (0, 0, 50, 20);
    const Point farFromTheValue { 190.0f, 110.0f };

    for (const auto& c : singleValueStyles)
    {
        for (const auto escape : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (escape ? ", Escape" : ", focus elsewhere"));
            slider.setSliderStyle (c.style);
            setRate (20.0f);
            // The value is kept in normalised form so the later comparison is exact, with no
            // conversion to 0..100.
            const auto before = rateParameter().getValue();
            GestureRecorder gestures (rateParameter());

            auto& field = *slider.valueEntryEditor;
            auto opened = false;

            // The window may not hold the X focus yet when the field asks for it; then try again.
            for (int attempt = 0; attempt < 10 && ! opened; ++attempt)
            {
                mouse.pause();
                // The double click lands far from 20 on every style, so any jump toward the mouse
                // would show in Rate.
                mouse.doubleClick (farFromTheValue);
                ASSERT_TRUE (field.isVisible());
                EXPECT_EQ (rate(), 20.0f);
                EXPECT_EQ (field.getText(), slider.juce::Slider::getTextFromValue (20.0));
                // Each attempt waits up to 1000 ms for the field to take the focus.
                opened = pumpMessagesUntil ([&] { return field.hasKeyboardFocus (false); }, 1000);
            }

            ASSERT_TRUE (opened);

            if (escape)
                field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            else
                elsewhere.grabKeyboardFocus();

            EXPECT_TRUE (pumpMessagesUntil ([&] { return ! field.isVisible(); }));
            // Waiting past the double-click timeout lets any held-back click act before the value
            // and the gesture log are checked.
            pumpMessagesFor (afterTheDoubleClickTime());
            EXPECT_EQ (rateParameter().getValue(), before);
            // Neither the double click nor closing the field may produce any gesture.
            EXPECT_EQ (gestures.events, juce::String());
        }
    }
}

TEST_F (SliderWindowTest, SingleClickOnALinearSliderStillJumpsAsOneGesture)
{
    const StyleCase cases[] = { { "linear horizontal", juce::Slider::LinearHorizontal },
                                { "linear vertical", juce::Slider::LinearVertical } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        slider.setSliderStyle (c.style);
        setRate (20.0f);
        mouse.pause();
        GestureRecorder gestures (rateParameter());

        // The centre of a symmetric track is the middle of the range.
        mouse.click (centre);
        // A single click is held back until no second click can follow, so Rate is polled rather
        // than read at once.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return rate() != 20.0f; }));
        EXPECT_NEAR (rate(), 50.0f, 0.051f);
        EXPECT_TRUE (gestures.isOneGestureWithValues()) << gestures.events;
    }
}

TEST_F (SliderWindowTest, PressThatMovesOnALinearSliderDragsAtOnce)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    setRate (20.0f);
    mouse.pause();
    GestureRecorder gestures (rateParameter());

    mouse.down (centre);
    mouse.drag (centre.translated (10.0f, 0.0f));
    // A press that moves drags at once, with no wait for the double-click timeout. Ten pixels
    // right of the centre already lies above 50, and back at the centre Rate reads 50.
    EXPECT_GT (rate(), 50.0f);
    mouse.drag (centre);
    EXPECT_NEAR (rate(), 50.0f, 0.051f);
    mouse.up (centre);

    EXPECT_TRUE (gestures.isOneGestureWithValues()) << gestures.events;
}

//==============================================================================
/** A two-value horizontal slider from 0 to 100 holding 20 and 80, shown in `window`. */
void placeTwoValueSlider (juce::QVRSlider& slider, juce::Component& window)
{
    slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    slider.setRange (0.0, 100.0);
    slider.setMinAndMaxValues (20.0, 80.0);
    window.addAndMakeVisible (slider);
    slider.setBounds (0, 0, 220, 40);
}

struct TwoValueCase
{
    const char* name;
    float pressX;
    int thumb;
};

TEST (QVRSliderTwoValue, FieldEditsTheThumbNearestThePress)
{
    // On the 220-pixel slider, a press at 170 lies nearer the thumb at 80, which thumbAtMouseDown
    // calls 2. A press at 60 lies nearer the thumb at 20, called 1.
    const TwoValueCase cases[] = { { "near the maximum", 170.0f, 2 }, { "near the minimum", 60.0f, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestWindow window (300, 100);
        juce::QVRSlider slider;
        placeTwoValueSlider (slider, window);
        PeerMouse mouse (window);

        // A double click moves neither thumb to the mouse.
        mouse.doubleClick ({ c.pressX, 20.0f });
        // Waiting past the timeout makes sure no held-back click has moved a thumb.
        pumpMessagesFor (afterTheDoubleClickTime());
        const auto minimum = slider.getMinValue();
        const auto maximum = slider.getMaxValue();
        EXPECT_EQ (c.thumb == 2 ? minimum : maximum, c.thumb == 2 ? 20.0 : 80.0);
        EXPECT_EQ (minimum, 20.0);
        EXPECT_EQ (maximum, 80.0);

        EXPECT_EQ (slider.thumbAtMouseDown, c.thumb);
        // The field shows the base class's text for the chosen thumb's value.
        EXPECT_EQ (slider.valueEntryEditor->getText(),
                   slider.juce::Slider::getTextFromValue ((float) (c.thumb == 2 ? maximum : minimum)));

        slider.valueEntryEditor->setText ("50");
        slider.textEditorReturnKeyPressed (*slider.valueEntryEditor);
        // Typing 50 moves only the chosen thumb; the other keeps its value.
        EXPECT_DOUBLE_EQ (slider.getMinValue(), c.thumb == 1 ? 50.0 : minimum);
        EXPECT_DOUBLE_EQ (slider.getMaxValue(), c.thumb == 2 ? 50.0 : maximum);
    }
}

TEST (QVRSliderTwoValue, RightClickMovesNeitherThumb)
{
    TestWindow window (300, 100);
    juce::QVRSlider slider;
    placeTwoValueSlider (slider, window);
    PeerMouse mouse (window);

    // A right press near the maximum thumb dragged far to the left must move neither thumb.
    mouse.button = juce::ModifierKeys::rightButtonModifier;
    mouse.down ({ 200.0f, 20.0f });
    mouse.drag ({ 10.0f, 20.0f });
    mouse.up ({ 10.0f, 20.0f });
    pumpMessagesFor (afterTheDoubleClickTime());

    EXPECT_EQ (slider.getMinValue(), 20.0);
    EXPECT_EQ (slider.getMaxValue(), 80.0);
}

} // namespace
