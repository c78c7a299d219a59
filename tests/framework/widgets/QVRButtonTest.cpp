/*
 * Checks the framework's image, text and label widgets: their starting member values, the strict
 * custom hit rectangle, hit testing by picture, hint forwarding and the text button's own
 * look-and-feel. ToggleWindowTest places a toggle shaped like the product's in a real window and
 * binds it to a processor parameter through a ButtonAttachment. PeerMouse then drives it, so
 * presses, right clicks, modifier combinations, text colours and the hover bubble are checked
 * along the path a user's events take. A last fixture asks the editor which parameter index a
 * control stands for. Fixture teardown clears the static modifier keys so no held key outlives a
 * test.
 */
#include "EditorTestSupport.h"
#include "JuceAssertions.h"
#include "ModalWindowTestSupport.h"
#include "WidgetTestSupport.h"
#include "framework/widgets/QVRLabel.h"
#include "framework/widgets/QVRSimpleImageButtonWithText.h"
#include "framework/widgets/QVRSlider.h"
#include "framework/widgets/QVRTextButton.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{

using Point = juce::Point<float>;

// Stands in for the contextual help. Each showHint call stores the component and appends the hint,
// so a test can count the calls and read the hints back in order.
struct RecordingHelp : juce::ContextualHelpManager
{
    void showHint (juce::Component* c, const juce::String& h) override
    {
        component = c;
        hints.add (h);
    }

    juce::Component* component = nullptr;
    juce::StringArray hints;
};

// The product's toggles: 113 x 133 with the hit rectangle inset by 15 and 45 on each side.
void useToggleHitArea (juce::QVRImageButton& button)
{
    // With these insets the accepted rectangle runs from 15 to 113 - 15 = 98 across and from 45 to
    // 133 - 45 = 88 down, and the hit test rejects all four limits themselves.
    button.setSize (113, 133);
    button.useCustomHitArea = true;
    button.hitAreaLeft = 15;
    button.hitAreaTop = 45;
    // Right and bottom are negative because they count in from the far edges: -15 puts the right
    // limit 15 pixels inside the 113-pixel width.
    button.hitAreaRight = -15;
    button.hitAreaBottom = -45;
}

TEST (QVRImageButtonMembers, StartWithTheirDesignValues)
{
    // A plain image button starts with no custom hit area, no hover bubble and a two-second hover
    // timeout; hints are enabled, but there is no listener to receive them.
    juce::QVRImageButton button;
    EXPECT_EQ (button.hitAreaLeft, 0);
    EXPECT_EQ (button.hitAreaBottom, 0);
    EXPECT_EQ (button.imageWidth, 0);
    EXPECT_EQ (button.imageHeight, 0);
    EXPECT_FALSE (button.hoverBubbleEnabled);
    EXPECT_EQ (button.ownBubble, nullptr);
    EXPECT_EQ (button.popupParent, nullptr);
    EXPECT_EQ (button.hoverTimeoutMs, 2000);
    EXPECT_EQ (button.bubbleInsetX, 0);
    EXPECT_FALSE (button.useCustomHitArea);
    EXPECT_TRUE (button.hintEnabled);
    EXPECT_EQ (button.hintListener, nullptr);

    // The bound variant starts without a parameter and owns its parameter menu, which points back
    // at the button. MIDI learn is off and the button does not want the keyboard focus.
    juce::QVRSimpleImageButton bound;
    EXPECT_EQ (bound.getParameter(), nullptr);
    EXPECT_EQ (bound.parameterMenu.owner, &bound);
    EXPECT_FALSE (bound.midiLearnEnabled);
    EXPECT_FALSE (bound.getWantsKeyboardFocus());
    EXPECT_TRUE (bound.getName().isEmpty());
}

TEST (QVRImageButtonMembers, CustomHitAreaOfTheProductToggle)
{
    struct Case
    {
        int x, y;
        bool hit;
    };

    juce::QVRSimpleImageButtonWithText button;
    useToggleHitArea (button);

    // Each point lies on a limit or one pixel inside it. x = 15 and y = 45 are the left and top
    // limits and fail, and so do x = 98 and y = 88 on the right and bottom. 16,46 and 97,87 are
    // the nearest corners that pass.
    for (const auto& c : { Case { 16, 46, true }, Case { 15, 46, false }, Case { 98, 60, false },
                           Case { 97, 87, true }, Case { 97, 88, false }, Case { 16, 45, false } })
    {
        // Labels each failure with its point, since the loop gives the cases no other name.
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (button.hitTest (c.x, c.y), c.hit);
    }
}

TEST (QVRImageButtonMembers, WithoutCustomAreaThePictureDecides)
{
    juce::QVRImageButton button;
    // The left 10 of the 20 columns are opaque white and the rest stays transparent. The alpha
    // threshold of 0.5, the last argument to setImages, therefore lets only the left half accept
    // the mouse.
    juce::Image picture (juce::Image::ARGB, 20, 20, true);
    picture.clear ({ 0, 0, 10, 20 }, juce::Colours::white);
    button.setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {}, 0.5f);
    button.setSize (20, 20);
    button.createComponentSnapshot (button.getLocalBounds()); // JUCE learns where the picture lies when it paints it

    EXPECT_TRUE (button.hitTest (5, 10));
    EXPECT_FALSE (button.hitTest (15, 10));
}

TEST (QVRImageButtonMembers, HintsReachTheHelpOnlyWhenThereIsOne)
{
    struct Case
    {
        const char* name;
        juce::String hint;
        bool enabled;
        bool passed;
    };

    // A hint reaches the help only when it is non-empty and hints are enabled; the stored text
    // follows setHint in every case.
    const Case cases[] = {
        { "hint", "Resizes the plugin's GUI window.", true, true },
        { "empty hint", {}, true, false },
        { "hints switched off", "Access the plugin's manual.", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingHelp help;
        juce::QVRImageButton button;
        button.hintListener = &help;
        button.hintEnabled = c.enabled;
        button.setHint (c.hint);

        // Both the getter and the member keep the text even when it will not be passed on.
        EXPECT_EQ (button.getHint(), c.hint);
        EXPECT_EQ (button.hintText, c.hint);

        const auto now = juce::Time::getCurrentTime();
        // Builds a mouse move at (1, 1) in the button's own coordinates, with the button as both
        // event and originating component, and calls mouseMove directly without a window.
        button.mouseMove ({ juce::Desktop::getInstance().getMainMouseSource(), { 1.0f, 1.0f }, {}, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &button, &button, now, { 1.0f, 1.0f }, now, 0, false });

        // A passed hint gives exactly one showHint call; the other cases give none.
        EXPECT_EQ (help.hints.size(), c.passed ? 1 : 0);

        if (c.passed)
        {
            EXPECT_EQ (help.hints[0], c.hint);
            EXPECT_EQ (help.component, &button);
        }
    }
}

TEST (QVRTextButtonTest, InstallsItsOwnLookAndFeelAndRemovesIt)
{
    // The button is made with make_unique so the test can destroy it on purpose while it runs.
    auto button = std::make_unique<juce::QVRTextButton> ("OK");
    EXPECT_EQ (button->getButtonText(), juce::String ("OK"));
    EXPECT_EQ (button->textHeight, -1.0f);
    // The look-and-feel in use must be the button's own QVRTextButtonLookAndFeel, which the
    // dynamic_cast checks.
    EXPECT_NE (dynamic_cast<juce::QVRTextButtonLookAndFeel*> (&button->getLookAndFeel()), nullptr);
    // Destroying the button here means removing its installed look-and-feel happens inside the
    // test.
    button.reset();
}

TEST (QVRLabelTest, IsAPlainLabel)
{
    juce::QVRLabel label ("caption", "DEPTH");
    EXPECT_EQ (label.getText(), juce::String ("DEPTH"));
    EXPECT_EQ (label.getName(), juce::String ("caption"));
}

//==============================================================================
// A Double toggle of the product's shape in a window, bound to the processor's Double.
class ToggleWindowTest : public ::testing::Test, protected ProcessorFixture
{
protected:
    // Sets the toggle up the way the product does: its hit area, clicks toggling the state, blue
    // text when off and red when on, and bubbles placed in the window. At (50, 50), toggle
    // coordinates plus 50 give window coordinates. The attachment is created last, once the toggle
    // sits in the window.
    ToggleWindowTest()
    {
        useToggleHitArea (toggle);
        toggle.setClickingTogglesState (true);
        toggle.buttonText = "DOUBLE";
        toggle.textFont = juce::Font (30.0f);
        toggle.textOffColour = juce::Colours::blue;
        toggle.textOnColour = juce::Colours::red;
        toggle.popupParent = &window;
        window.addAndMakeVisible (toggle);
        toggle.setTopLeftPosition (50, 50);
        attachment = std::make_unique<juce::QVRSimpleImageButton::ButtonAttachment> (processor->getParameterTree(),
                                                                                    "paramDouble", toggle);
    }

    ~ToggleWindowTest() override
    {
        // currentModifiers is static, so clearing it keeps keys held by one test's clicks out of
        // the next. The attachment is released in the body, before any member is destroyed.
        juce::ModifierKeys::currentModifiers = {};
        attachment.reset();
    }

    // The toggle's parameter counts as on when its value is above one half.
    bool isDouble() const { return parameterValue (*processor, "paramDouble") > 0.5f; }

    // Counts pixels of the toggle's drawing that are mostly red and mostly blue.
    std::pair<int, int> textColours()
    {
        // The snapshot is taken at scale 1, so each counted pixel is one pixel of the component.
        const auto snapshot = toggle.createComponentSnapshot (toggle.getLocalBounds(), true, 1.0f);
        int red = 0, blue = 0;

        for (int y = 0; y < snapshot.getHeight(); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
            {
                const auto c = snapshot.getPixelAt (x, y);
                // A pixel counts as red when it is mostly opaque, strongly red and weakly blue,
                // and as blue the other way round. Anti-aliased pixels in between count as
                // neither.
                red += c.getAlpha() > 128 && c.getRed() > 128 && c.getBlue() < 64 ? 1 : 0;
                blue += c.getAlpha() > 128 && c.getBlue() > 128 && c.getRed() < 64 ? 1 : 0;
            }

        return { red, blue };
    }

    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    TestWindow window { 300, 300 };
    juce::QVRSimpleImageButtonWithText toggle;
    std::unique_ptr<juce::QVRSimpleImageButton::ButtonAttachment> attachment;
    PeerMouse mouse { window };
    // In toggle coordinates (56, 66) lies about the middle of the 113 x 133 toggle, well inside
    // the 15..98 by 45..88 hit rectangle.
    const Point inside { 50.0f + 56.0f, 50.0f + 66.0f };
};

TEST_F (ToggleWindowTest, AttachmentBindsTheToggle)
{
    // The attachment hands the toggle the tree's own parameter object.
    EXPECT_EQ (toggle.getParameter(), processor->getParameterTree().getParameter ("paramDouble"));

    setParameter (*processor, "paramDouble", 1.0f);
    // The toggle may follow the parameter only once messages run, so the test pumps messages until
    // it turns on instead of reading the state at once.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return toggle.getToggleState(); }));

    juce::QVRSimpleImageButton unbound;
    // JUCE flags an unknown parameter ID as a programming error; the button is left unbound.
    EXPECT_JUCE_ASSERTION (juce::QVRSimpleImageButton::ButtonAttachment (processor->getParameterTree(), "paramNothing", unbound));
    // After the failed attachment the button still has no parameter.
    EXPECT_EQ (unbound.getParameter(), nullptr);
}

TEST_F (ToggleWindowTest, PressesCountOnlyInsideTheHitArea)
{
    struct Case
    {
        const char* name;
        Point where;
        bool toggles;
    };

    // The points are in window coordinates. Relative to the toggle, 15 sits on the left limit and
    // 88 on the bottom limit, so both fail, while 16,46 is the first accepted corner.
    const Case cases[] = {
        { "inside", inside, true },
        { "corner inside", { 50.0f + 16.0f, 50.0f + 46.0f }, true },
        { "outside on the left", { 50.0f + 15.0f, 50.0f + 60.0f }, false },
        { "outside below", { 50.0f + 60.0f, 50.0f + 88.0f }, false },
    };

    // Learn is switched on so that a left press which opened the parameter menu would show up in
    // the dismiss check.
    toggle.midiLearnEnabled = true;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        mouse.pause();
        const auto before = isDouble();
        mouse.click (c.where);
        // A toggle is measured as a change in the parameter across the click, whichever state it
        // started from.
        EXPECT_EQ (isDouble() != before, c.toggles);
        // dismissAllActiveMenus returns whether any menu was open, so false shows that the left
        // click opened none.
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    }
}

TEST_F (ToggleWindowTest, RightButtonNeverToggles)
{
    struct Case
    {
        const char* name;
        bool learn;
    };

    // MIDI learn is offered in both cases, so midiLearnEnabled alone decides whether a right click
    // opens the menu.
    for (const auto& c : { Case { "learn off", false }, Case { "learn on", true } })
    {
        SCOPED_TRACE (c.name);
        toggle.midiLearnEnabled = c.learn;
        toggle.parameterMenu.offerMidiLearn = true;
        mouse.pause();
        // The mouse button is switched for this one click and back, so later presses use the left
        // button again.
        mouse.button = juce::ModifierKeys::rightButtonModifier;
        mouse.click (inside);
        mouse.button = juce::ModifierKeys::leftButtonModifier;

        EXPECT_FALSE (isDouble());
        EXPECT_FALSE (toggle.getToggleState());
        // closeAllModalWindows clears whatever the menu left behind before the next case.
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), c.learn);
        closeAllModalWindows();
    }
}

TEST_F (ToggleWindowTest, ControlAltClickIsIgnored)
{
    toggle.midiLearnEnabled = true;
    // Control and Alt are held together, with learn on, so both a toggle and a menu could happen.
    const auto ctrlAlt = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);

    mouse.click (inside, ctrlAlt);
    EXPECT_FALSE (isDouble());

    mouse.button = juce::ModifierKeys::rightButtonModifier;
    mouse.click (inside, ctrlAlt);
    mouse.button = juce::ModifierKeys::leftButtonModifier;
    // A right click with both keys held opens no menu either.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    // A plain click afterwards still toggles, so the ignored clicks left no press or state
    // hanging.
    mouse.pause();
    mouse.click (inside);
    EXPECT_TRUE (isDouble());
}

TEST_F (ToggleWindowTest, TextTakesTheOnColourWhileHeld)
{
    // In the off state only blue text is drawn.
    const auto [redOff, blueOff] = textColours();
    EXPECT_EQ (redOff, 0);
    EXPECT_GT (blueOff, 20);

    // While the mouse is held the state is still off, yet the text already uses the on colour.
    // Releasing turns the toggle on, and the red count then equals the count seen while held.
    mouse.down (inside);
    ASSERT_FALSE (toggle.getToggleState());
    const auto [redHeld, blueHeld] = textColours();
    EXPECT_GT (redHeld, 20);
    EXPECT_EQ (blueHeld, 0);

    mouse.up (inside);
    ASSERT_TRUE (toggle.getToggleState());
    const auto [redOn, blueOn] = textColours();
    EXPECT_EQ (redOn, redHeld);
    EXPECT_EQ (blueOn, 0);
}

TEST_F (ToggleWindowTest, TextIsShortenedWhenTooWide)
{
    // The long text is still drawn, shortened, in the off colour, so blue pixels remain and no red
    // appears.
    toggle.buttonText = "DOUBLE DOUBLE DOUBLE DOUBLE";
    const auto [red, blue] = textColours();
    EXPECT_EQ (red, 0);
    EXPECT_GT (blue, 20);

    // Shortened text stays within the button, with the offsets moving it.
    toggle.textOffsetX = 40;
    const auto [redMoved, blueMoved] = textColours();
    EXPECT_EQ (redMoved, 0);
    // Moving the text 40 pixels across changes the blue count, which shows the offset reaches the
    // shortened drawing.
    EXPECT_NE (blueMoved, blue);
}

TEST_F (ToggleWindowTest, BubbleNamesTheToggleState)
{
    toggle.hoverBubbleEnabled = true;
    toggle.offText = "Off";
    toggle.onText = "On";
    // A timeout of -1 keeps the bubble up while the mouse rests, so nothing hides it between the
    // steps.
    toggle.hoverTimeoutMs = -1;

    mouse.move (inside);
    ASSERT_NE (toggle.ownBubble, nullptr);
    // The bubble is placed in popupParent, the window, and not inside the toggle.
    EXPECT_EQ (toggle.ownBubble->getParentComponent(), &window);
    EXPECT_EQ (toggle.ownBubble->getText(), juce::String ("Off"));

    // The button's bubble uses JUCE's default font.
    const juce::Font font;
    // The width is the text width rounded up, plus 18, plus a 15-pixel margin on each side. The
    // height is 1.6 font heights, truncated, plus the same two margins.
    EXPECT_EQ (toggle.ownBubble->getWidth(), (int) std::ceil (font.getStringWidthFloat ("Off")) + 18 + 2 * 15);
    EXPECT_EQ (toggle.ownBubble->getHeight(), (int) (font.getHeight() * 1.6f) + 2 * 15);

    // The click turns the state on, and the bubble then shows onText.
    mouse.click (inside);
    ASSERT_NE (toggle.ownBubble, nullptr);
    EXPECT_EQ (toggle.ownBubble->getText(), juce::String ("On"));

    // (5, 5) lies outside the toggle, which starts at (50, 50), and leaving the toggle removes the
    // bubble.
    mouse.move ({ 5.0f, 5.0f });
    EXPECT_EQ (toggle.ownBubble, nullptr);
}

TEST_F (ToggleWindowTest, BubbleHidesAfterItsTimeout)
{
    toggle.hoverBubbleEnabled = true;
    toggle.offText = "Off";
    toggle.hoverTimeoutMs = 80;
    toggle.bubbleInsetX = 10;
    toggle.bubbleInsetY = 20;

    mouse.move (inside);
    ASSERT_NE (toggle.ownBubble, nullptr);

    // The bubble points at the button's bounds inset by 10 and 20 from whichever side has room:
    // its centre lines up with the inset rectangle's centre across that side, and it keeps
    // 15 - 10 pixels of its own margin over the target's edge.
    const auto target = toggle.getBounds().reduced (10, 20);
    // In window coordinates the toggle (50, 50, 113, 133) reduced by 10 and 20 gives a target of
    // (60, 70, 93, 93). A bubble to its right therefore starts at x = 153 - 5 = 148, and one below
    // starts at y = 163 - 5 = 158.
    const auto bubble = toggle.ownBubble->getBounds();
    const auto besides = bubble.getCentreY() == target.getCentreY()
                      && (bubble.getX() == target.getRight() - 5 || bubble.getRight() == target.getX() + 5);
    const auto aboveOrBelow = bubble.getCentreX() == target.getCentreX()
                           && (bubble.getY() == target.getBottom() - 5 || bubble.getBottom() == target.getY() + 5);
    EXPECT_TRUE (besides || aboveOrBelow) << bubble.toString() << " for " << target.toString();

    // With an 80 ms timeout the bubble removes itself while messages run.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return toggle.ownBubble == nullptr; }));
}

//==============================================================================
class ControlIndexTest : public ::testing::Test, protected EditorFixture
{
};

TEST_F (ControlIndexTest, BoundControlsNameTheirParameter)
{
    // The slider and button are never added to the editor, yet the editor still reports the
    // indices of their bound parameters.
    const auto editor = makeEditor();
    auto& tree = processor->getParameterTree();

    juce::QVRSlider slider;
    juce::QVRSlider::SliderAttachment sliderAttachment (tree, "paramMix", slider);
    juce::QVRSimpleImageButton button;
    juce::QVRSimpleImageButton::ButtonAttachment buttonAttachment (tree, "paramHighPass", button);
    juce::QVRSlider unbound;
    juce::Component plain;

    EXPECT_EQ (editor->getControlParameterIndex (slider), tree.getParameter ("paramMix")->getParameterIndex());
    EXPECT_EQ (editor->getControlParameterIndex (button), tree.getParameter ("paramHighPass")->getParameterIndex());
    EXPECT_GE (editor->getControlParameterIndex (slider), 0);
    EXPECT_NE (editor->getControlParameterIndex (slider), editor->getControlParameterIndex (button));
    // An unbound slider and a component that is not a control both give -1.
    EXPECT_EQ (editor->getControlParameterIndex (unbound), -1);
    EXPECT_EQ (editor->getControlParameterIndex (plain), -1);
}

} // namespace
