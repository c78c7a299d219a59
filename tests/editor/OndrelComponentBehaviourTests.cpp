/*
 * Tests the product editor's panel as a user meets it: sliders and toggles bound to their
 * parameters, hover hints and captions, clicks on the linear sliders, closing with a field or menu
 * open, value-field contrast, the bypassed look, and the hand-off of display blocks.
 * PanelBehaviourTest puts each editor on the desktop and drives it with pointer events through its
 * window peer, so hit testing and enter/exit run as they would for a real pointer. Shared tables
 * (sliderRows, linearRows) drive the loops, with SCOPED_TRACE naming each case. BypassLook::expect
 * checks the whole look for either state and is reused by tests that use the plain
 * ProductEditorTest fixture and never show a window.
 */
#include "ProductEditorFixture.h"

#include "JuceAssertions.h"
#include "processor/SharedConstants.h"
#include "tests/framework/WidgetTestSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

namespace
{
using Control = OndrelComponent::Control;
namespace IDs = ondrel::ParameterIDs;

/** An open editor on the desktop, driven by pointer events sent through its window the way the
    windowing system delivers them, so JUCE's own hit testing, enter and exit apply.
*/
class PanelBehaviourTest : public ProductEditorTest
{
protected:
    // Every PanelBehaviourTest starts with a visible editor at size "1" and the pointer resting on
    // the panel background.
    void SetUp() override { openOnDesktop ("1"); }

    /** Opens the editor at a saved size: at the right edge of the screen, clear of the
        screenshot tests' windows at the top left, and on the side away from the X pointer,
        which is shared by the test processes on this display and stays where it is, so the
        window system sends the window no crossing events of its own.
    */
    void openOnDesktop (const juce::String& size)
    {
        // The old editor is destroyed before the new size is written and a new one is opened,
        // because some tests call this again part-way through to change size.
        editor.reset();
        // The size is written before openEditor so that the new editor opens at that size.
        writeSettings (size);
        editor = openEditor();
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        const auto pointer = juce::Desktop::getMousePosition();
        // The window's right edge meets the screen's right edge, and it goes in the half of the
        // screen away from the pointer. For example, on a screen running from 0 to 1080 with the
        // pointer at y 800, 800 >= 540, so the window's top is at 0.
        editor->setTopLeftPosition (screen.getRight() - editor->getWidth(),
                                    pointer.y >= screen.getCentreY() ? screen.getY() : screen.getBottom() - editor->getHeight());
        // Style flags 0 create a bare peer, and send() needs that peer to deliver events.
        editor->addToDesktop (0);
        editor->setVisible (true);
        // The test starts with nothing hovered, so no hint timer is running and every caption is
        // shown.
        moveTo (backgroundPoint());
    }

    void TearDown() override
    {
        // The editor goes first, then any menus or other modal windows still open.
        editor.reset();
        closeAllModalWindows();
    }

    OndrelComponent& panel() const { return editor->getPanel(); }

    /** A point of a child, in the window's own coordinates (the editor scales the panel). */
    juce::Point<float> inWindow (juce::Component& child, juce::Point<int> local) const
    {
        // Converts from the child's space to the editor's, so the panel's scaling is applied and
        // the point lands where the child is drawn.
        return editor->getLocalPoint (&child, local).toFloat();
    }

    juce::Point<float> centreOf (juce::Component& child) const
    {
        return inWindow (child, child.getLocalBounds().getCentre());
    }

    void send (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        // ASSERT_NE in a void function returns from send only. If the peer is missing the event is
        // dropped and the test is marked failed.
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        // The buttons held decide what JUCE makes of the event: left held after an event with no
        // buttons is a press, and no buttons after a held left is a release.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    void moveTo (juce::Point<float> position)
    {
        send (position, {});
        // Entering and leaving can post messages, such as starting or stopping the hint timer.
        // Pumping here lets them run before the test checks anything.
        pumpPostedMessages();
    }
    void press (juce::Point<float> position) { send (position, juce::ModifierKeys::leftButtonModifier); }
    void release (juce::Point<float> position) { send (position, {}); }

    /** A point of the panel with only the background under it. */
    juce::Point<float> backgroundPoint() const { return inWindow (panel(), { 350, 95 }); }

    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        // The id must be in the processor's parameter tree. The pointer returned is dereferenced
        // without a check.
        return *processor->getParameterTree().getParameter (id);
    }

    std::unique_ptr<NorvessaOndrelAudioProcessorEditor> editor;
};

// One row for each slider: the trace name, the panel's control, the parameter id and the exact
// text the hint bar should show.
struct SliderRow
{
    const char* name;
    Control control;
    // A reference to a constant in ParameterIDs, so the table relies on those strings living for
    // the whole program.
    const juce::String& id;
    const char* hint;
};

const SliderRow sliderRows[] = {
    { "Depth", Control::depth, IDs::depth, "Adjusts the intensity of the random pitch fluctuations." },
    { "Rate", Control::rate, IDs::rate, "Adjusts how quickly the random pitch fluctuations occur." },
    { "Filter", Control::filter, IDs::filter, "Adjusts how strongly the envelope filter reacts to incoming audio." },
    { "Sensitivity", Control::sensitivity, IDs::sensitivity, "Adjusts the lowest frequency of the envelope filter." },
    { "Noise", Control::noise, IDs::noise, "Adjusts the amount of modeled BBD noise in the signal." },
    { "Smooth", Control::smooth, IDs::smooth, "Applies a smoothing effect to the random pitch modulation." },
    { "In", Control::in, IDs::in, "Adjusts the input gain to the plugin." },
    { "Out", Control::out, IDs::out, "Adjusts the output gain of the plugin." },
    { "Mix", Control::mix, IDs::mix, "Adjusts the blend of dry and modulated signals for chorus sounds." },
};
} // namespace

//==============================================================================
TEST_F (PanelBehaviourTest, SlidersFollowTheirParametersAndSetThem)
{
    for (const auto& row : sliderRows)
    {
        SCOPED_TRACE (row.name);
        auto& slider = panel().getSlider (row.control);
        auto& param = parameter (row.id);

        // The value is normalised. The slider should show the same value in the parameter's own
        // units, to within a millionth of the range's length.
        param.setValueNotifyingHost (0.25f);
        EXPECT_NEAR (slider.getValue(), param.convertFrom0to1 (param.getValue()), 1.0e-6 * param.getNormalisableRange().getRange().getLength());

        // A synchronous notification lets the slider's link update the parameter before the next
        // line checks it.
        slider.setValue (param.convertFrom0to1 (0.75f), juce::sendNotificationSync);
        EXPECT_NEAR (param.getValue(), 0.75f, 0.01f);
        // Checks the round trip back to the slider within 1e-4 of the range length. For a range of
        // 0 to 100 that is 0.01.
        EXPECT_NEAR (param.convertFrom0to1 (param.getValue()), slider.getValue(), 1.0e-4 * param.getNormalisableRange().getRange().getLength());
    }
}

TEST_F (PanelBehaviourTest, TogglesFollowTheirParametersAndSetThem)
{
    // Holds references to the panel's own buttons, so the cases are valid only while this editor
    // lives.
    struct Case { const char* name; juce::Button& button; const juce::String& id; };
    const Case cases[] = {
        { "Double", panel().getDoubleToggle(), IDs::doubleMode },
        { "HighPass", panel().getHighPassToggle(), IDs::highPass },
        { "Bypass", panel().getBypassButton(), IDs::bypass },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& param = parameter (c.id);

        // On, off, on checks both directions and that the button follows a second change too.
        for (const float value : { 1.0f, 0.0f, 1.0f })
        {
            param.setValueNotifyingHost (value);
            EXPECT_EQ (c.button.getToggleState(), value == 1.0f);
        }

        // After the loop the parameter is on, so setting the button false first must change it.
        // The synchronous notification makes the parameter update before each check.
        c.button.setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (param.getValue(), 0.0f);
        c.button.setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (param.getValue(), 1.0f);
        // Leaves the parameter off, as the case started.
        param.setValueNotifyingHost (0.0f);
    }
}

TEST_F (PanelBehaviourTest, TogglesTakePressesOnlyInsideTheirCapOnMouseDown)
{
    struct Case { const char* name; juce::Component& toggle; const juce::String& id; };
    const Case cases[] = {
        { "Double", panel().getDoubleToggle(), IDs::doubleMode },
        { "HighPass", panel().getHighPassToggle(), IDs::highPass },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& param = parameter (c.id);
        // The cases rely on each toggle starting off, so that a press that gets through shows up
        // as 1.
        ASSERT_EQ (param.getValue(), 0.0f);

        // 10 units from the left edge lies outside the 15-unit margin of the hit area.
        const auto edge = inWindow (c.toggle, { 10, c.toggle.getHeight() / 2 });
        // There is no move beforehand: a press outside the hit area must do nothing even without
        // an enter.
        press (edge);
        release (edge);
        EXPECT_EQ (param.getValue(), 0.0f);

        const auto centre = centreOf (c.toggle);
        // Moving first gives JUCE an enter on the toggle before the press, as a real pointer
        // would.
        moveTo (centre);
        press (centre);
        EXPECT_EQ (param.getValue(), 1.0f) << "flipped on the press, before the release";
        release (centre);
        EXPECT_EQ (param.getValue(), 1.0f);

        // Back to the background so the next case starts with nothing hovered.
        moveTo (backgroundPoint());
    }
}

//==============================================================================
TEST_F (PanelBehaviourTest, HintsShowAfterASecondAndCaptionsHideWhileInside)
{
    // caption is null for components with no caption. Only slider rows have one to hide and show
    // again.
    struct Case { const char* name; juce::Component& component; juce::Component* caption; juce::String hint; };
    std::vector<Case> cases;
    // Slider rows bring their caption and hint from the shared table. The other five components
    // are added one by one.
    for (const auto& row : sliderRows)
        cases.push_back ({ row.name, panel().getSlider (row.control), &panel().getCaption (row.control), row.hint });
    cases.push_back ({ "Double", panel().getDoubleToggle(), nullptr, "Engages two independent delay lines for a wide stereo sound." });
    cases.push_back ({ "HighPass", panel().getHighPassToggle(), nullptr, "Engages a fixed highpass filter to remove bass frequencies." });
    cases.push_back ({ "visualiser", panel().getVisualiser(), nullptr, "Visually represents the delay line modulation in real time." });
    cases.push_back ({ "resize", panel().getResizeButton(), nullptr, "Resizes the plugin's GUI window." });
    cases.push_back ({ "help", panel().getHelpButton(), nullptr, "Access the plugin's manual." });

    auto& hintBar = panel().getHintBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Entering a component should hide its caption at once and start the panel's one-shot hint
        // timer.
        moveTo (centreOf (c.component));

        if (c.caption != nullptr)
        {
            EXPECT_FALSE (c.caption->isVisible()) << "hidden at once";
        }
        EXPECT_TRUE (panel().isTimerRunning());
        // The hint is not shown yet. Only the timer firing fills the bar.
        EXPECT_TRUE (hintBar.getText().isEmpty());

        // Waits for the timer to fire and fill the bar, pumping messages while it does.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return hintBar.getText().isNotEmpty(); }));
        EXPECT_EQ (hintBar.getText(), c.hint);
        EXPECT_FALSE (panel().isTimerRunning()) << "fires once per entry";

        // Leaving clears the bar and shows the caption again.
        moveTo (backgroundPoint());
        EXPECT_TRUE (hintBar.getText().isEmpty());
        if (c.caption != nullptr)
        {
            EXPECT_TRUE (c.caption->isVisible());
        }
    }
}

TEST_F (PanelBehaviourTest, LeavingWithinASecondShowsNothing)
{
    auto& hintBar = panel().getHintBar();
    auto& depth = panel().getSlider (Control::depth);

    moveTo (centreOf (depth));
    // Entering starts the timer, and the pointer leaves before it can fire.
    EXPECT_TRUE (panel().isTimerRunning());
    moveTo (backgroundPoint());

    // Leaving stops the timer, so the hint never appears.
    EXPECT_FALSE (panel().isTimerRunning()) << "nothing is left to fire";
    EXPECT_TRUE (panel().getCaption (Control::depth).isVisible());
    // 50 ms of pumping gives any message already posted a chance to run and show text, if one were
    // going to.
    pumpMessagesFor (50);
    EXPECT_TRUE (hintBar.getText().isEmpty());
}

TEST_F (PanelBehaviourTest, BypassButtonAndMakerLogoShowNoHint)
{
    // Casting both to juce::Component* gives the braced list one element type.
    for (auto* button : { static_cast<juce::Component*> (&panel().getBypassButton()),
                          static_cast<juce::Component*> (&panel().getMakerLogoButton()) })
    {
        SCOPED_TRACE (button == &panel().getBypassButton() ? "bypass" : "maker logo");
        moveTo (centreOf (*button));
        // Confirms the pointer really is over the button, so a timer that is not running is not
        // due to a missed move.
        EXPECT_TRUE (button->isMouseOverOrDragging());
        EXPECT_FALSE (panel().isTimerRunning());
        EXPECT_TRUE (panel().getHintBar().getText().isEmpty());
        moveTo (backgroundPoint());
    }
}

//==============================================================================
namespace
{
// A subset of the slider rows: the five linear sliders that get the click tests below.
struct LinearRow
{
    const char* name;
    Control control;
    const juce::String& id;
};

const LinearRow linearRows[] = {
    { "Noise", Control::noise, IDs::noise },
    { "Smooth", Control::smooth, IDs::smooth },
    { "In", Control::in, IDs::in },
    { "Out", Control::out, IDs::out },
    { "Mix", Control::mix, IDs::mix },
};

/** Long enough for a click that waits to see whether it becomes a double click to have acted. */
int afterTheDoubleClickTime() { return juce::MouseEvent::getDoubleClickTimeout() + 200; }

/** A point on the slider's track nine tenths of the way towards its maximum. */
juce::Point<int> nearTheMaximum (const juce::Slider& slider)
{
    // A horizontal track grows to the right and a vertical one grows upwards (y increases
    // downwards). A 200×40 horizontal slider gives (180, 20), and a 40×200 vertical one gives (20,
    // 20).
    const auto w = slider.getWidth(), h = slider.getHeight();
    return slider.isHorizontal() ? juce::Point<int> (w * 9 / 10, h / 2) : juce::Point<int> (w / 2, h / 10);
}
} // namespace

TEST_F (PanelBehaviourTest, RightClickOnALinearSliderChangesNothing)
{
    widgettest::PeerMouse mouse (*editor);

    for (const auto& row : linearRows)
    {
        SCOPED_TRACE (row.name);
        auto& slider = panel().getSlider (row.control);
        auto& param = parameter (row.id);
        // Starts low, at 0.2 normalised, so that any click acting near the maximum would clearly
        // change the value.
        param.setValueNotifyingHost (0.2f);
        const auto before = param.getValue();
        // Records gesture begin/end and value events on the parameter. An empty string means
        // nothing was recorded.
        widgettest::GestureRecorder gestures (param);

        const auto point = inWindow (slider, nearTheMaximum (slider));
        mouse.pause();
        mouse.move (point);
        // Only this click uses the right button. The left button is restored so that later clicks
        // in the loop are left clicks.
        mouse.button = juce::ModifierKeys::rightButtonModifier;
        mouse.click (point);
        mouse.button = juce::ModifierKeys::leftButtonModifier;

        // dismissAllActiveMenus returns false when no popup menu was open, so the right click
        // opened no menu.
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
        // Waits past the double-click timeout, so a single click held back in case it became a
        // double click would have acted by now.
        pumpMessagesFor (afterTheDoubleClickTime());
        EXPECT_EQ (param.getValue(), before);
        EXPECT_EQ (gestures.events, juce::String());
    }
}

TEST_F (PanelBehaviourTest, DoubleClickOnALinearSliderTypesFromTheValueAsItWas)
{
    widgettest::PeerMouse mouse (*editor);
    // The depth knob is a focus target away from the field, for the case that closes the field by
    // moving focus.
    auto& elsewhere = panel().getSlider (Control::depth);

    for (const auto& row : linearRows)
    {
        // The field is closed with Escape in one pass and by giving focus elsewhere in the other.
        // Neither may commit a value.
        for (const auto escape : { true, false })
        {
            SCOPED_TRACE (juce::String (row.name) + (escape ? ", Escape" : ", focus elsewhere"));
            auto& slider = panel().getSlider (row.control);
            auto& field = *slider.valueEntryEditor;
            auto& param = parameter (row.id);
            param.setValueNotifyingHost (0.2f);
            const auto before = param.getValue();
            // The qualified call uses juce::Slider's own text conversion rather than any override,
            // on the value narrowed to float first. This is the text the field should open with.
            const auto shownBefore = slider.juce::Slider::getTextFromValue ((double) (float) slider.getValue());
            widgettest::GestureRecorder gestures (param);

            const auto point = inWindow (slider, nearTheMaximum (slider));
            auto opened = false;

            // The window may not hold the X focus yet when the field asks for it; then try again.
            for (int attempt = 0; attempt < 10 && ! opened; ++attempt)
            {
                mouse.pause();
                mouse.move (point);
                mouse.doubleClick (point);
                // The field opens at once, and the first click of the pair has not moved the
                // parameter.
                ASSERT_TRUE (field.isVisible());
                EXPECT_EQ (param.getValue(), before);
                EXPECT_EQ (field.getText(), shownBefore);
                opened = pumpMessagesUntil ([&] { return field.hasKeyboardFocus (false); }, 1000);
            }

            ASSERT_TRUE (opened);

            if (escape)
                field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            else
                elsewhere.grabKeyboardFocus();

            // Either way of closing hides the field. The wait past the double-click time then
            // catches any click that acts late.
            EXPECT_TRUE (pumpMessagesUntil ([&] { return ! field.isVisible(); }));
            pumpMessagesFor (afterTheDoubleClickTime());
            // Escape or loss of focus leaves the parameter as it was and records no gesture at
            // all.
            EXPECT_EQ (param.getValue(), before);
            EXPECT_EQ (gestures.events, juce::String());
        }
    }
}

TEST_F (PanelBehaviourTest, SingleClickOnALinearSliderStillMovesItAsOneGesture)
{
    widgettest::PeerMouse mouse (*editor);

    for (const auto& row : linearRows)
    {
        SCOPED_TRACE (row.name);
        auto& slider = panel().getSlider (row.control);
        auto& param = parameter (row.id);
        param.setValueNotifyingHost (0.2f);
        widgettest::GestureRecorder gestures (param);

        const auto point = inWindow (slider, nearTheMaximum (slider));
        mouse.pause();
        mouse.move (point);
        mouse.click (point);

        // The click's effect may come only after the double-click timeout, so the test pumps until
        // the value passes the middle.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return param.getValue() > 0.5f; }));
        // The whole click must be a single begin/values/end gesture. The recorded events are
        // printed if it is not.
        EXPECT_TRUE (gestures.isOneGestureWithValues()) << gestures.events;
    }
}

//==============================================================================
TEST (JuceAssertions, FailTheTestThatHitsThem)
{
   #if JUCE_LOG_ASSERTIONS
    // Checks that jassertfalse becomes a non-fatal gtest failure whose message contains that text.
    // The closing test below depends on this.
    EXPECT_NONFATAL_FAILURE (jassertfalse, "JUCE Assertion failure");
   #else
    GTEST_SKIP() << "this build does not log JUCE's assertions";
   #endif
}

// In builds that log JUCE's assertions, any one hit while the editor opens or closes fails this.
TEST_F (PanelBehaviourTest, ClosesWithoutAJuceAssertionWhateverIsOpen)
{
    struct Case
    {
        const char* name;
        // Puts the editor into one state just before it is destroyed.
        std::function<void()> open;
    };

    const Case cases[] = {
        { "nothing", [] {} },
        { "a value field",
          [this]
          {
              auto& slider = panel().getSlider (Control::mix);
              widgettest::PeerMouse mouse (*editor);
              mouse.doubleClick (centreOf (slider));
              // An ASSERT inside a lambda returns only from the lambda. The test itself goes on to
              // the close.
              ASSERT_TRUE (slider.valueEntryEditor->isVisible());
          } },
        { "the size menu",
          [this]
          {
              panel().getResizeButton().triggerClick();
              // A modal component appearing shows the menu opened asynchronously after the click.
              ASSERT_TRUE (pumpMessagesUntil ([] { return numModalComponents() > 0; }));
          } },
        { "the help menu",
          [this]
          {
              panel().getHelpButton().triggerClick();
              ASSERT_TRUE (pumpMessagesUntil ([] { return numModalComponents() > 0; }));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a fresh editor at size "2". openOnDesktop destroys the one before.
        openOnDesktop ("2");
        c.open();
        // The editor is destroyed while the field or menu is still open. Only after that are the
        // leftover modal windows closed.
        editor.reset();
        closeAllModalWindows();
    }
}

//==============================================================================
namespace
{
/** WCAG's relative luminance of an opaque colour. */
double relativeLuminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 component)
    {
        // The sRGB channel is linearised: values at or below 0.03928 scale linearly, and those
        // above follow the 2.4 power curve. 255 gives 1 and 0 gives 0.
        const auto v = component / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    };

    // Green weighs most. White comes to 1.0 and black to 0.0.
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    // The lighter colour is always on top, so the ratio runs from 1 (same colour) up to 21 for
    // white on black: 1.05 / 0.05.
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

/** The contrast between a picture's text and the background behind it: the background is its
    commonest colour, the text the colour that stands out most from it.
*/
double textContrast (const juce::Image& picture)
{
    // Counts pixels by their exact ARGB value, so anti-aliased shades count as separate colours.
    std::map<juce::uint32, int> counts;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ++counts[picture.getPixelAt (x, y).getARGB()];

    // An empty picture returns 0, which fails any threshold a test sets.
    if (counts.empty())
        return 0.0;

    // The commonest colour is taken as the background. If several tie, max_element keeps the
    // first, which is the smallest ARGB key.
    const auto background = juce::Colour (std::max_element (counts.begin(), counts.end(),
                                                            [] (const auto& a, const auto& b) { return a.second < b.second; })->first);
    // Starts at 1, the background's ratio with itself, so a single-colour picture scores 1.
    auto best = 1.0;

    // Takes the best ratio over every colour present, so one set of sharp text pixels is enough
    // even when the edges are blended.
    for (const auto& entry : counts)
        best = juce::jmax (best, contrastRatio (juce::Colour (entry.first), background));

    return best;
}
} // namespace

// The field is drawn over the silver panel (the knobs) and over the dark one (the linear
// sliders); its text is measured in the window's pixels, against the background right behind
// it, both as the field opens with everything selected and once the selection is gone.
TEST_F (PanelBehaviourTest, ValueFieldTextStandsOutAtEverySize)
{
    // Every saved size is checked, since the field and its text scale with the window.
    for (const auto* size : { "1", "2", "3" })
    {
        openOnDesktop (size);
        widgettest::PeerMouse mouse (*editor);

        for (const auto& row : sliderRows)
        {
            SCOPED_TRACE (juce::String (row.name) + " at size " + size);
            auto& slider = panel().getSlider (row.control);
            auto& field = *slider.valueEntryEditor;

            mouse.pause();
            mouse.move (centreOf (slider));
            // Moving first, then a double click at the slider's centre, opens its value field.
            mouse.doubleClick (centreOf (slider));
            ASSERT_TRUE (field.isVisible());
            ASSERT_TRUE (field.getText().isNotEmpty());

            // The caret is no text and would count as its colour.
            field.setCaretVisible (false);

            for (const auto selected : { true, false })
            {
                SCOPED_TRACE (selected ? "all selected" : "nothing selected");
                const auto all = juce::Range<int> (0, field.getTotalNumChars());
                // An empty range at the end clears the selection, leaving the caret position at
                // the end.
                field.setHighlightedRegion (selected ? all : juce::Range<int> (all.getEnd(), all.getEnd()));

                // The bounds of all the characters, whichever are selected, so both passes measure
                // the same area.
                const auto textArea = field.getTextBounds (all).getBounds();
                ASSERT_FALSE (textArea.isEmpty());
                // Converted into the editor's space and clipped to its bounds, so the snapshot
                // covers only pixels the window really draws.
                const auto area = editor->getLocalArea (&field, textArea).getIntersection (editor->getLocalBounds());
                // 4.5:1 is WCAG's minimum contrast for normal text.
                EXPECT_GE (textContrast (editor->createComponentSnapshot (area, true, 1.0f)), 4.5);
            }

            field.setCaretVisible (true);
            // Escape closes the field before the next slider's double click, and the test waits
            // until it is hidden.
            field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (pumpMessagesUntil ([&] { return ! field.isVisible(); }));
        }
    }
}

TEST_F (PanelBehaviourTest, ValueBubblesSitBelowTheirSliders)
{
    for (const auto& row : sliderRows)
    {
        SCOPED_TRACE (row.name);
        const auto& slider = panel().getSlider (row.control);
        EXPECT_TRUE (slider.ownBubbleEnabled);
        EXPECT_EQ (slider.bubbleOffsetX, 0);
        // Every slider's bubble sits at x offset 0. Depth alone takes a different y offset from
        // the rest.
        EXPECT_EQ (slider.bubbleOffsetY, row.control == Control::depth ? -4 : -3);
        EXPECT_EQ (slider.popupPlacement, 2);
    }
}

//==============================================================================
namespace
{
/** Every element of the bypass look, read back from the panel. */
struct BypassLook
{
    // Reads the text colour the slider draws with, which is held under the tooltip's colour id.
    static juce::Colour textColourOf (juce::Component& c) { return c.findColour (juce::TooltipWindow::textColourId); }

    static void expect (OndrelComponent& panel, bool bypassed)
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "not bypassed");
        // Each expected colour is given as a normal/dimmed pair. This picks the one for the state
        // under test.
        const auto pick = [bypassed] (juce::uint32 normal, juce::uint32 dimmed) { return juce::Colour (bypassed ? dimmed : normal); };

        for (auto* toggle : { &panel.getDoubleToggle(), &panel.getHighPassToggle() })
        {
            EXPECT_EQ (toggle->textOffColour, pick (0xFF83838C, 0x3383838C));
            EXPECT_EQ (toggle->textOnColour, pick (0xFF2D2D31, 0x332D2D31));
            // Bypass changes only the look. The toggles stay usable.
            EXPECT_TRUE (toggle->isEnabled());
        }

        for (const auto& row : sliderRows)
        {
            SCOPED_TRACE (row.name);
            // Captions fade to 0.2 alpha while bypassed and come back to full.
            EXPECT_FLOAT_EQ (panel.getCaption (row.control).getAlpha(), bypassed ? 0.2f : 1.0f);
            EXPECT_TRUE (panel.getSlider (row.control).isEnabled());

            // These five controls use one pair of text colours. The other sliders use a second
            // pair.
            const bool dark = row.control == Control::depth || row.control == Control::rate || row.control == Control::filter
                              || row.control == Control::sensitivity || row.control == Control::noise;
            EXPECT_EQ (textColourOf (panel.getSlider (row.control)),
                       dark ? pick (0xFF2D2D31, 0x332D2D31) : pick (0xFFA09EA6, 0x33A09EA6));
        }

        // Expected frame and track colours for the three sliders whose look and feel this checks.
        // When bypassed, highlight, line and glow all take the one dimmed value.
        struct Track { Control control; juce::uint32 highlight, line, glow, dimmed; };
        const Track tracks[] = {
            { Control::in, 0xFFCEFFFF, 0xFF00FED5, 0x8201FEBE, 0xFF2B2C34 },
            { Control::smooth, 0xFFFED2FE, 0xFF6F26FF, 0x826F26FF, 0xFF2B2C34 },
            { Control::noise, 0xFFFFFFFF, 0xFFFFFFFF, 0x82FFFFFF, 0xFF626371 },
        };
        for (const auto& t : tracks)
        {
            // The slider must use OndrelLookAndFeel. A failed ASSERT here returns from expect.
            auto* lookAndFeel = dynamic_cast<OndrelLookAndFeel*> (&panel.getSlider (t.control).getLookAndFeel());
            ASSERT_NE (lookAndFeel, nullptr);
            EXPECT_EQ (lookAndFeel->frameColour, pick (0xFF5A595D, 0xFF2B2C34));
            EXPECT_EQ (lookAndFeel->trackHighlightColour, pick (t.highlight, t.dimmed));
            EXPECT_EQ (lookAndFeel->trackColour, pick (t.line, t.dimmed));
            EXPECT_EQ (lookAndFeel->trackGlowColour, pick (t.glow, t.dimmed));
        }

        auto& visualiser = panel.getVisualiser();
        // The visualiser stops drawing while bypassed.
        EXPECT_EQ (visualiser.drawingEnabled, ! bypassed);
        EXPECT_EQ (visualiser.frameColour, pick (0xFF5A595D, 0xFF2B2C34));

        auto& bar = panel.getPresetBar();
        for (auto* button : { &bar.getPreviousButton(), &bar.getNextButton(), &bar.getSaveButton() })
            EXPECT_FLOAT_EQ (button->getAlpha(), bypassed ? 0.2f : 1.0f);
        EXPECT_EQ (bar.getNameLabel().findColour (juce::Label::textColourId), pick (0xFFA09EA6, 0xFF2B2C34));

        // The bypass button must stay enabled, or bypass could not be turned off from the panel.
        EXPECT_TRUE (panel.getBypassButton().isEnabled());
    }
};
} // namespace

TEST_F (PanelBehaviourTest, BypassSwitchesEveryElementOfTheLook)
{
    // Off, on, off checks that the look switches and then returns in full.
    BypassLook::expect (panel(), false);

    parameter (IDs::bypass).setValueNotifyingHost (1.0f);
    BypassLook::expect (panel(), true);

    parameter (IDs::bypass).setValueNotifyingHost (0.0f);
    BypassLook::expect (panel(), false);
}

TEST_F (PanelBehaviourTest, KnobDraggedWhileBypassedStillSetsItsParameter)
{
    // Bypass is set before the drag, to show the dimmed look does not block input.
    parameter (IDs::bypass).setValueNotifyingHost (1.0f);
    auto& depth = panel().getSlider (Control::depth);
    const auto before = parameter (IDs::depth).getValue();

    const auto centre = centreOf (depth);
    moveTo (centre);
    press (centre);
    for (int step = 1; step <= 10; ++step)
        send (centre - juce::Point<float> (0.0f, 6.0f * (float) step), juce::ModifierKeys::leftButtonModifier);
    release (centre - juce::Point<float> (0.0f, 60.0f));

    // Dragging upwards raises the knob's value.
    EXPECT_GT (parameter (IDs::depth).getValue(), before);
}

// Uses the plain fixture, with no window on screen. The parameters are set before each editor
// opens, so the editor must read them as it starts.
TEST_F (ProductEditorTest, OpensWithTheSavedBypassAndDouble)
{
    struct Case { const char* name; float bypass; float doubleMode; bool bypassedLook; int channels; };
    const Case cases[] = {
        { "neither", 0.0f, 0.0f, false, 1 },
        { "bypass", 1.0f, 0.0f, true, 1 },
        { "double", 0.0f, 1.0f, false, 2 },
        { "both", 1.0f, 1.0f, true, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setParameter (*processor, IDs::bypass, c.bypass);
        setParameter (*processor, IDs::doubleMode, c.doubleMode);

        // Each case gets its own editor, destroyed at the end of that pass of the loop.
        auto editor = openEditor();
        auto& panel = editor->getPanel();
        BypassLook::expect (panel, c.bypassedLook);
        // The visualiser shows two channels exactly when double mode is on.
        EXPECT_EQ (panel.getVisualiser().getNumChannels(), c.channels);
    }
}

TEST_F (ProductEditorTest, OnlyExactlyOneDoublesTheDisplay)
{
    // The cases run in order on one editor, so each expected channel count depends on the ones
    // before.
    struct Case { const juce::String& id; float value; int channels; };
    const Case cases[] = {
        { IDs::doubleMode, 1.0f, 2 },
        { IDs::doubleMode, 0.5f, 1 },
        { IDs::doubleMode, 0.0f, 1 },
        { IDs::doubleMode, 0.99999994f, 1 },
        { IDs::doubleMode, 1.0f, 2 },
        { IDs::highPass, 0.0f, 2 }, // other parameters do nothing
        { IDs::mix, 0.0f, 2 },
    };

    auto editor = openEditor();
    auto& panel = editor->getPanel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " " + juce::String (c.value));
        // The listener is called directly with a raw value on the message thread, without going
        // through the parameter.
        panel.parameterChanged (c.id, c.value);
        EXPECT_EQ (panel.getVisualiser().getNumChannels(), c.channels);
    }
}

TEST_F (ProductEditorTest, ChangesFromAnotherThreadReachTheLookOnTheMessageThread)
{
    auto editor = openEditor();
    auto& panel = editor->getPanel();
    ASSERT_EQ (panel.getVisualiser().getNumChannels(), 1);
    BypassLook::expect (panel, false);

    // The values end on 1, so the final state is bypassed and doubled.
    std::thread automation ([this]
    {
        for (const float value : { 1.0f, 0.0f, 1.0f })
        {
            setParameter (*processor, IDs::bypass, value);
            setParameter (*processor, IDs::doubleMode, value);
        }
    });
    // Joining before the checks guarantees that every change was made on the other thread.
    automation.join();

    // Nothing was done on the other thread.
    BypassLook::expect (panel, false);
    EXPECT_EQ (panel.getVisualiser().getNumChannels(), 1);

    // The changes land only once the message loop runs. Waiting for both the channel count and
    // drawing to change shows they have been applied.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.getVisualiser().getNumChannels() == 2
                                                 && ! panel.getVisualiser().drawingEnabled; }));
    BypassLook::expect (panel, true);
}

TEST_F (ProductEditorTest, RegistersItsPanelForTheDisplayWhileOpen)
{
    // No consumer is registered before an editor exists.
    EXPECT_EQ (processor->displayHandOff.getConsumer(), nullptr);

    {
        auto editor = openEditor();
        // The panel itself is the registered consumer, seen through its VisualizerComponentBase.
        EXPECT_EQ (processor->displayHandOff.getConsumer(), static_cast<VisualizerComponentBase*> (&editor->getPanel()));

        // A display block handed over reaches the panel's visualiser.
        juce::AudioBuffer<float> block (2, 64);
        // A cleared block, pushed twice, is used to see it arrive at the panel.
        block.clear();
        processor->displayHandOff.push (block);
        processor->displayHandOff.push (block);
        EXPECT_EQ (editor->getPanel().getVisualiser().getChannel (0)->getNextSample(), 2);
    }

    // Destroying the editor at the end of the scope removes the consumer again.
    EXPECT_EQ (processor->displayHandOff.getConsumer(), nullptr);
}
