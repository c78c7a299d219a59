/*
 * Checks the editor's main panel against fixed expectations at 700 × 700. Each test opens an
 * editor through the PanelTest fixture and reads the panel's children through its getters. The
 * tests cover bounds, sizes taken from the embedded pictures, the order children are added in,
 * slider and toggle settings, shared look-and-feel objects, fonts and the actions wired to toolbar
 * buttons. Most tests walk a table of cases under SCOPED_TRACE, so a failure names the child it
 * came from. Tests that press buttons pump the message loop before checking, because the clicks
 * are delivered asynchronously.
 */
#include "ProductEditorFixture.h"
#include "RecordingDocumentLauncher.h"

#include "BinaryData.h"
#include "framework/lookandfeel/QVRImageLoader.h"

#include <set>

namespace
{
using Control = OndrelComponent::Control;
using Rect = juce::Rectangle<int>;

// Decodes an embedded picture so a test can compare a child's size with the size of its artwork.
// If the bytes don't decode, the result is a null image, which the size test asserts against
// before it compares anything.
juce::Image picture (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Wraps a packed ARGB value as a Colour, so expected values in the tables compare directly with
// Colour members. A value of 0 gives transparent black.
juce::Colour argb (juce::uint32 value) { return juce::Colour (value); }

// Fixture that gives every test a freshly opened editor and a reference to its panel.
class PanelTest : public ProductEditorTest
{
protected:
    // Members are initialised in declaration order, so the editor must stay declared above the
    // panel reference that is bound through it.
    std::unique_ptr<NorvessaOndrelAudioProcessorEditor> editor = openEditor();
    // The reference is only valid while the editor lives. A test that resets the editor must stop
    // using the panel afterwards.
    OndrelComponent& panel = editor->getPanel();

    // Returns null when a slider's look-and-feel is not an OndrelLookAndFeel, which lets the
    // look-and-feel test assert on it instead of crashing.
    OndrelLookAndFeel* lookAndFeelOf (Control control)
    {
        return dynamic_cast<OndrelLookAndFeel*> (&panel.getSlider (control).getLookAndFeel());
    }
};
} // namespace

TEST_F (PanelTest, PlacesEveryChildAtFullSize)
{
    struct Case
    {
        const char* name;
        juce::Component& child;
        Rect expected;
    };

    // Expected rectangles are in panel coordinates at the base 700 × 700 size. The size list
    // anchor is owned by the editor but positioned by the panel, so it appears here beside the
    // panel's own children.
    const Case cases[] = {
        { "background", panel.getBackground(), { 0, 0, 700, 700 } },
        { "logo", panel.getLogo(), { 76, 28, 109, 16 } },
        { "preset bar", panel.getPresetBar(), { 200, 15, 300, 40 } },
        { "maker logo", panel.getMakerLogoButton(), { 23, 24, 39, 20 } },
        { "bypass", panel.getBypassButton(), { 554, 23, 55, 20 } },
        { "resize", panel.getResizeButton(), { 652, 24, 20, 20 } },
        { "help", panel.getHelpButton(), { 620, 23, 20, 20 } },
        { "size list anchor", editor->guiSizeComboBox, { 652, 21, 200, 24 } },
        { "visualiser", panel.getVisualiser(), { 380, 125, 290, 150 } },
        { "Depth", panel.getSlider (Control::depth), { 46, 121, 158, 158 } },
        { "DEPTH", panel.getCaption (Control::depth), { 46, 291, 158, 15 } },
        { "Rate", panel.getSlider (Control::rate), { 222, 196, 82, 82 } },
        { "RATE", panel.getCaption (Control::rate), { 222, 291, 82, 15 } },
        { "Filter", panel.getSlider (Control::filter), { 46, 343, 158, 158 } },
        { "FILTER", panel.getCaption (Control::filter), { 26, 514, 198, 15 } },
        { "Sensitivity", panel.getSlider (Control::sensitivity), { 222, 418, 82, 82 } },
        { "SENSITIVITY", panel.getCaption (Control::sensitivity), { 202, 514, 122, 15 } },
        { "Noise", panel.getSlider (Control::noise), { 47, 568, 256, 24 } },
        { "NOISE", panel.getCaption (Control::noise), { 47, 605, 256, 15 } },
        { "Smooth", panel.getSlider (Control::smooth), { 400, 303, 250, 24 } },
        { "SMOOTH", panel.getCaption (Control::smooth), { 400, 340, 250, 15 } },
        { "In", panel.getSlider (Control::in), { 428, 390, 24, 205 } },
        { "IN", panel.getCaption (Control::in), { 418, 608, 44, 15 } },
        { "Out", panel.getSlider (Control::out), { 518, 390, 24, 205 } },
        { "OUT", panel.getCaption (Control::out), { 508, 608, 44, 15 } },
        { "Mix", panel.getSlider (Control::mix), { 603, 390, 24, 205 } },
        { "MIX", panel.getCaption (Control::mix), { 593, 608, 44, 15 } },
        { "Double", panel.getDoubleToggle(), { 207, 73, 113, 133 } },
        { "HighPass", panel.getHighPassToggle(), { 207, 295, 113, 133 } },
        { "hint bar", panel.getHintBar(), { 0, 650, 700, 50 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.child.getBounds(), c.expected);
    }
}

TEST_F (PanelTest, PlacesThePopupAnchorOnlyOnceItIsSet)
{
    // Builds a second panel from the editor's own parameters, settings and processor. Its popup
    // anchor starts unset, which the editor-built panel cannot show.
    OndrelComponent bare (processor->getParameterTree(), editor->controlSetup.get(), &editor->editorSettings, processor.get());
    juce::Component anchor;
    anchor.setBounds (1, 2, 3, 4);

    // The rectangle is laid out once while no anchor is attached, so resized must leave the
    // unrelated component at (1, 2, 3, 4).
    bare.setBounds (0, 0, 700, 700);
    bare.resized();
    EXPECT_EQ (anchor.getBounds(), Rect (1, 2, 3, 4));

    // Once attached, the anchor gets the same rectangle the size list receives in the full-size
    // layout test.
    bare.popupAnchor = &anchor;
    bare.resized();
    EXPECT_EQ (anchor.getBounds(), Rect (652, 21, 200, 24));
}

TEST_F (PanelTest, SizesButtonsLogoAndKnobsByTheirPictures)
{
    using namespace OndrelBinary;

    struct Case
    {
        const char* name;
        juce::Component& child;
        juce::Image picture;
    };

    // Each knob strip stacks 101 frames vertically, so a single frame is the full width and one
    // hundred-and-first of the height. The big strip's 15958 / 101 gives 158, and the small
    // strip's 8282 / 101 gives 82. These match the 158 and 82 knob bounds in the layout test.
    const auto bigStrip = picture (knob_big_strip_png, knob_big_strip_pngSize);
    const auto smallStrip = picture (knob_small_strip_png, knob_small_strip_pngSize);

    // Toggles are compared with their off picture and preset bar buttons with their normal
    // picture. Both toggles share one picture, as do each pair of same-sized knobs.
    const Case cases[] = {
        { "logo", panel.getLogo(), picture (logo_png, logo_pngSize) },
        { "maker logo", panel.getMakerLogoButton(), picture (maker_normal_png, maker_normal_pngSize) },
        { "resize", panel.getResizeButton(), picture (resize_normal_png, resize_normal_pngSize) },
        { "help", panel.getHelpButton(), picture (help_normal_png, help_normal_pngSize) },
        { "bypass", panel.getBypassButton(), picture (bypass_normal_png, bypass_normal_pngSize) },
        { "Double", panel.getDoubleToggle(), picture (toggle_off_png, toggle_off_pngSize) },
        { "HighPass", panel.getHighPassToggle(), picture (toggle_off_png, toggle_off_pngSize) },
        { "previous", panel.getPresetBar().getPreviousButton(), picture (preset_prev_normal_png, preset_prev_normal_pngSize) },
        { "next", panel.getPresetBar().getNextButton(), picture (preset_next_normal_png, preset_next_normal_pngSize) },
        { "save", panel.getPresetBar().getSaveButton(), picture (preset_save_normal_png, preset_save_normal_pngSize) },
        { "Depth", panel.getSlider (Control::depth), bigStrip.getClippedImage ({ 0, 0, bigStrip.getWidth(), bigStrip.getHeight() / 101 }) },
        { "Filter", panel.getSlider (Control::filter), bigStrip.getClippedImage ({ 0, 0, bigStrip.getWidth(), bigStrip.getHeight() / 101 }) },
        { "Rate", panel.getSlider (Control::rate), smallStrip.getClippedImage ({ 0, 0, smallStrip.getWidth(), smallStrip.getHeight() / 101 }) },
        { "Sensitivity", panel.getSlider (Control::sensitivity), smallStrip.getClippedImage ({ 0, 0, smallStrip.getWidth(), smallStrip.getHeight() / 101 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // ASSERT stops this case before comparing sizes against a null picture's zero dimensions.
        ASSERT_FALSE (c.picture.isNull());
        EXPECT_EQ (c.child.getWidth(), c.picture.getWidth());
        EXPECT_EQ (c.child.getHeight(), c.picture.getHeight());

        // Image buttons also keep the artwork size in fields of their own. These must agree with
        // the component bounds, and other children skip this check.
        if (auto* button = dynamic_cast<juce::QVRImageButton*> (&c.child))
        {
            EXPECT_EQ (button->imageWidth, c.picture.getWidth());
            EXPECT_EQ (button->imageHeight, c.picture.getHeight());
        }
    }

    // The background's image must cover the whole base size, matching its 700 × 700 bounds.
    EXPECT_EQ (panel.getBackground().getImage().getBounds(), Rect (0, 0, 700, 700));
}

TEST_F (PanelTest, ASecondOpeningRegistersNothingNew)
{
    // The loader is a process-wide singleton, so images registered by the fixture's editor are
    // still present when the second editor opens.
    auto* registry = juce::QVRImageLoader::getInstance();
    const auto count = registry->getNumImages();
    // Confirms that both knob strips are already registered under these keys before the count is
    // compared.
    EXPECT_FALSE (registry->getImage ("BIG_KNOB_STRIP_RES", {}).isNull());
    EXPECT_FALSE (registry->getImage ("SMALL_KNOB_STRIP_RES", {}).isNull());

    // Destroys the first editor before opening the second, so the check covers a fresh opening
    // rather than two live editors sharing one registration.
    editor.reset();
    const auto again = openEditor();
    // An unchanged count shows that opening again reuses the existing entries instead of adding
    // duplicates.
    EXPECT_EQ (registry->getNumImages(), count);
}

TEST_F (PanelTest, AddsItsChildrenInDrawingOrder)
{
    // JUCE paints children in index order, so index 0 is drawn first and later entries draw on
    // top. Background and logo come first, and the toolbar and the size list come last.
    std::vector<juce::Component*> expected { &panel.getBackground(), &panel.getLogo() };

    for (auto control : { Control::depth, Control::rate, Control::filter, Control::sensitivity, Control::noise,
                          Control::smooth, Control::in, Control::out, Control::mix })
    {
        // Each slider is followed directly by its value entry editor, which is itself a child of
        // the panel.
        expected.push_back (&panel.getSlider (control));
        expected.push_back (panel.getSlider (control).valueEntryEditor.get());
    }

    expected.push_back (&panel.getDoubleToggle());
    expected.push_back (&panel.getHighPassToggle());
    expected.push_back (&panel.getVisualiser());

    // Captions are added in a different order from their sliders, with sensitivity before filter.
    // The expected list must keep that order.
    for (auto control : { Control::depth, Control::rate, Control::sensitivity, Control::filter, Control::noise,
                          Control::smooth, Control::in, Control::out, Control::mix })
        expected.push_back (&panel.getCaption (control));

    for (juce::Component* child : std::initializer_list<juce::Component*> { &panel.getHintBar(), &panel.getMakerLogoButton(),
                                                                            &panel.getResizeButton(), &panel.getHelpButton(),
                                                                            &panel.getBypassButton(), &panel.getPresetBar(),
                                                                            &editor->guiSizeComboBox })
        expected.push_back (child);

    // A count mismatch would misalign every index below, so ASSERT stops the test there.
    ASSERT_EQ ((size_t) panel.getNumChildComponents(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (panel.getChildComponent ((int) i), expected[i]) << "child " << i;

    // The panel itself takes keyboard focus.
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
}

TEST_F (PanelTest, SetsUpEverySlider)
{
    using Style = juce::Slider::SliderStyle;

    struct Case
    {
        Control control;
        const char* name;
        Style style;
        const char* suffix;
        const char* hint;
        juce::uint32 valueText;
        int bubbleOffsetY;
    };

    // Depth alone lifts its value bubble by 4 pixels, and every other slider by 3. Knobs and Noise
    // show their value in dark text, while Smooth, In, Out and Mix use the lighter grey also used
    // by their captions.
    const Case cases[] = {
        { Control::depth, "Depth", Style::RotaryVerticalDrag, "%", "Adjusts the intensity of the random pitch fluctuations.", 0xFF2D2D31, -4 },
        { Control::rate, "Rate", Style::RotaryVerticalDrag, "%", "Adjusts how quickly the random pitch fluctuations occur.", 0xFF2D2D31, -3 },
        { Control::filter, "Filter", Style::RotaryVerticalDrag, "%", "Adjusts how strongly the envelope filter reacts to incoming audio.", 0xFF2D2D31, -3 },
        { Control::sensitivity, "Sensitivity", Style::RotaryVerticalDrag, " Hz", "Adjusts the lowest frequency of the envelope filter.", 0xFF2D2D31, -3 },
        { Control::noise, "Noise", Style::LinearHorizontal, "%", "Adjusts the amount of modeled BBD noise in the signal.", 0xFF2D2D31, -3 },
        { Control::smooth, "Smooth", Style::LinearHorizontal, "%", "Applies a smoothing effect to the random pitch modulation.", 0xFFA09EA6, -3 },
        { Control::in, "In", Style::LinearVertical, " dB", "Adjusts the input gain to the plugin.", 0xFFA09EA6, -3 },
        { Control::out, "Out", Style::LinearVertical, " dB", "Adjusts the output gain of the plugin.", 0xFFA09EA6, -3 },
        { Control::mix, "Mix", Style::LinearVertical, "%", "Adjusts the blend of dry and modulated signals for chorus sounds.", 0xFFA09EA6, -3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& slider = panel.getSlider (c.control);
        EXPECT_EQ (slider.getParentComponent(), &panel);
        EXPECT_TRUE (slider.isVisible());
        EXPECT_EQ (slider.getSliderStyle(), c.style);
        // No slider shows a built-in text box. Values appear only in the slider's own bubble,
        // which is parented to the panel.
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (slider.getTextValueSuffix(), c.suffix);
        EXPECT_EQ (slider.getDescription(), c.hint);
        EXPECT_TRUE (slider.ownBubbleEnabled);
        EXPECT_EQ (slider.popupParent, &panel);
        EXPECT_EQ (slider.bubbleOffsetX, 0);
        EXPECT_EQ (slider.bubbleOffsetY, c.bubbleOffsetY);
        EXPECT_EQ (slider.popupPlacement, 2);
        EXPECT_EQ (slider.findColour (juce::TooltipWindow::textColourId).getARGB(), c.valueText);
        // Every slider uses the same drag distance of 300 pixels.
        EXPECT_EQ (slider.normalDragPixels, 300.0f);
        EXPECT_FALSE (slider.midiLearnEnabled);
        EXPECT_FALSE (slider.isAAX);
    }
}

TEST_F (PanelTest, GivesEachSliderItsLookAndFeel)
{
    struct Group
    {
        const char* name;
        std::vector<Control> controls;
        juce::uint32 highlight, track, glow;
        bool frame;
        int frameWidth, frameHeight;
    };

    // Knob frames: the big strip is 158 × 15958 and the small one 82 × 8282, 101 pictures each.
    const Group groups[] = {
        { "big knobs", { Control::depth, Control::filter }, 0, 0, 0, true, 158, 158 },
        { "small knobs", { Control::rate, Control::sensitivity }, 0, 0, 0, true, 82, 82 },
        { "teal", { Control::in, Control::out, Control::mix }, 0xFFCEFFFF, 0xFF00FED5, 0x8201FEBE, true, 0, 0 },
        { "purple", { Control::smooth }, 0xFFFED2FE, 0xFF6F26FF, 0x826F26FF, true, 0, 0 },
        { "white", { Control::noise }, 0xFFFFFFFF, 0xFFFFFFFF, 0x82FFFFFF, false, 0, 0 },
    };

    std::set<OndrelLookAndFeel*> distinct;

    for (const auto& group : groups)
    {
        SCOPED_TRACE (group.name);
        // The first control fixes the group's instance. The loop below then requires every other
        // control in the group to point at that same object.
        auto* lookAndFeel = lookAndFeelOf (group.controls.front());
        ASSERT_NE (lookAndFeel, nullptr);
        distinct.insert (lookAndFeel);

        for (auto control : group.controls)
            EXPECT_EQ (lookAndFeelOf (control), lookAndFeel);

        EXPECT_EQ (lookAndFeel->trackHighlightColour, argb (group.highlight));
        EXPECT_EQ (lookAndFeel->trackColour, argb (group.track));
        EXPECT_EQ (lookAndFeel->trackGlowColour, argb (group.glow));
        EXPECT_EQ (lookAndFeel->drawFrame, group.frame);
        EXPECT_EQ (lookAndFeel->frameWidth, group.frameWidth);
        EXPECT_EQ (lookAndFeel->frameHeight, group.frameHeight);

        // All five instances hide the bubble's own outline and fill, with zero opacity and zero
        // thickness.
        EXPECT_EQ (lookAndFeel->bubbleOutlineColour, juce::Colours::transparentWhite);
        EXPECT_EQ (lookAndFeel->bubbleFillColour, juce::Colours::transparentWhite);
        EXPECT_EQ (lookAndFeel->bubbleFillOpacity, 0.0f);
        EXPECT_EQ (lookAndFeel->bubbleOutlineThickness, 0.0f);
        EXPECT_EQ (lookAndFeel->bubbleCornerRadius, 10);
        EXPECT_EQ (lookAndFeel->popupFontHeight, 18.0f);
    }

    // Five distinct pointers prove that no two groups share an instance, so changing one group's
    // colours cannot restyle another.
    EXPECT_EQ (distinct.size(), 5u);
}

TEST_F (PanelTest, SetsUpBothToggles)
{
    struct Case
    {
        const char* name;
        juce::QVRSimpleImageButtonWithText& toggle;
        const char* text;
        const char* hint;
    };

    const Case cases[] = {
        { "Double", panel.getDoubleToggle(), "DOUBLE", "Engages two independent delay lines for a wide stereo sound." },
        { "HighPass", panel.getHighPassToggle(), "HIGHPASS", "Engages a fixed highpass filter to remove bass frequencies." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& toggle = c.toggle;
        EXPECT_EQ (toggle.buttonText, c.text);
        EXPECT_EQ (toggle.getDescription(), c.hint);
        // Both toggles share one text styling: grey text when off and dark text when on, in the
        // default typeface at 12 points, nudged 3 pixels down.
        EXPECT_EQ (toggle.textOffColour, argb (0xFF83838C));
        EXPECT_EQ (toggle.textOnColour, argb (0xFF2D2D31));
        EXPECT_FLOAT_EQ (toggle.textFont.getHeight(), 12.0f);
        EXPECT_EQ (toggle.textFont.getStyleFlags(), (int) juce::Font::plain);
        EXPECT_EQ (toggle.textFont.getTypefaceName(), juce::Font().getTypefaceName());
        EXPECT_EQ (toggle.textOffsetX, 0);
        EXPECT_EQ (toggle.textOffsetY, 3);
        EXPECT_TRUE (toggle.getClickingTogglesState());
        EXPECT_TRUE (toggle.useCustomHitArea);
        EXPECT_EQ (toggle.hitAreaLeft, 15);
        EXPECT_EQ (toggle.hitAreaTop, 45);
        EXPECT_EQ (toggle.hitAreaRight, -15);
        EXPECT_EQ (toggle.hitAreaBottom, -45);

        // Only the cap inside the 113 × 133 picture takes presses.
        EXPECT_FALSE (toggle.hitTest (10, 66));
        // The probe points show the insets at work. x 10 lies inside the 15-pixel left inset and y
        // 30 above the 45-pixel top inset, so both miss. (56, 66), near the middle of the picture,
        // is accepted.
        EXPECT_TRUE (toggle.hitTest (56, 66));
        EXPECT_FALSE (toggle.hitTest (56, 30));
    }
}

TEST_F (PanelTest, SetsUpCaptionsAndTheHintBarInRoboto)
{
    struct Case
    {
        Control control;
        const char* text;
        juce::uint32 colour;
    };

    // Captions use the same dark or light text colour as their slider's value text in the slider
    // setup table.
    const Case cases[] = {
        { Control::depth, "DEPTH", 0xFF2D2D31 }, { Control::rate, "RATE", 0xFF2D2D31 },
        { Control::sensitivity, "SENSITIVITY", 0xFF2D2D31 }, { Control::filter, "FILTER", 0xFF2D2D31 },
        { Control::noise, "NOISE", 0xFF2D2D31 }, { Control::smooth, "SMOOTH", 0xFFA09EA6 },
        { Control::in, "IN", 0xFFA09EA6 }, { Control::out, "OUT", 0xFFA09EA6 }, { Control::mix, "MIX", 0xFFA09EA6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto& caption = panel.getCaption (c.control);
        EXPECT_EQ (caption.getText(), c.text);
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), argb (c.colour));
        EXPECT_EQ (caption.getFont().getTypefaceName(), "Roboto");
        EXPECT_FLOAT_EQ (caption.getFont().getHeight(), 18.0f);
        EXPECT_EQ (caption.getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_EQ (caption.getMinimumHorizontalScale(), 1.0f);
        EXPECT_TRUE (caption.isVisible());
    }

    auto& hintBar = panel.getHintBar();
    // The hint bar starts empty, with a transparent background over the panel.
    EXPECT_TRUE (hintBar.getText().isEmpty());
    EXPECT_EQ (hintBar.getFont().getTypefaceName(), "Roboto");
    EXPECT_FLOAT_EQ (hintBar.getFont().getHeight(), 16.0f);
    EXPECT_EQ (hintBar.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (hintBar.findColour (juce::Label::backgroundColourId), juce::Colours::transparentWhite);
    EXPECT_EQ (hintBar.findColour (juce::Label::textColourId), argb (0xFF2B2D34));

    // The preset name label is styled by the panel, although it lives inside the preset bar.
    auto& name = panel.getPresetBar().getNameLabel();
    EXPECT_EQ (name.getFont().getTypefaceName(), "Roboto");
    EXPECT_FLOAT_EQ (name.getFont().getHeight(), 20.0f);
    EXPECT_EQ (name.findColour (juce::Label::textColourId), argb (0xFFA09EA6));
}

TEST_F (PanelTest, SetsUpTheToolbarAndTheDisplay)
{
    // The maker logo and bypass buttons carry no description, unlike the resize and help buttons.
    EXPECT_TRUE (panel.getMakerLogoButton().getDescription().isEmpty());
    EXPECT_EQ (panel.getResizeButton().getDescription(), "Resizes the plugin's GUI window.");
    EXPECT_EQ (panel.getHelpButton().getDescription(), "Access the plugin's manual.");
    EXPECT_TRUE (panel.getBypassButton().getDescription().isEmpty());
    EXPECT_TRUE (panel.getBypassButton().getClickingTogglesState());

    // The three preset buttons must stay children of the preset bar, not the panel. This is why
    // they are absent from the panel's child list.
    for (auto* button : { &panel.getPresetBar().getPreviousButton(), &panel.getPresetBar().getNextButton(),
                          &panel.getPresetBar().getSaveButton() })
    {
        EXPECT_EQ (button->getParentComponent(), &panel.getPresetBar());
        EXPECT_TRUE (button->isVisible());
    }

    auto& display = panel.getVisualiser();
    // The visualiser holds a single channel of 128 samples, and it is not opaque even though its
    // background colour is black.
    EXPECT_EQ (display.getNumChannels(), 1);
    EXPECT_EQ (display.getNumSamples(), 128);
    EXPECT_EQ (display.backgroundColour, juce::Colours::black);
    EXPECT_FALSE (display.isOpaque());
    EXPECT_EQ (display.getDescription(), "Visually represents the delay line modulation in real time.");
}

TEST_F (PanelTest, PaintsNothingOfItsOwn)
{
    // The final argument clears the canvas to fully transparent, so any alpha left after painting
    // came from the panel.
    juce::Image canvas (juce::Image::ARGB, 700, 700, true);
    {
        // The Graphics object is scoped, so it is released before the pixels are read.
        juce::Graphics g (canvas);
        panel.paint (g);
        panel.paintOverChildren (g);
    }

    // Samples every seventh pixel in both directions, 100 × 100 = 10000 points. ASSERT stops at
    // the first painted pixel instead of reporting thousands.
    for (int y = 0; y < 700; y += 7)
        for (int x = 0; x < 700; x += 7)
            ASSERT_EQ (canvas.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST_F (PanelTest, MakerLogoOpensTheMakersWebPageThroughTheLauncher)
{
    // The recording launcher keeps the targets it is asked to open, so the test can read the
    // requested page without opening anything.
    RecordingDocumentLauncher launcher;
    // JUCE's triggerClick posts the click asynchronously, so the launcher sees it only after
    // messages are pumped.
    panel.getMakerLogoButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return launcher.targets.size() == 1; }));
    EXPECT_EQ (launcher.targets[0], "https://norvessa.example");
}

TEST_F (PanelTest, ToolbarButtonsRunTheirActionsOnlyWhenSet)
{
    // With both actions cleared, the clicks must be ignored. No modal component may appear after a
    // short pump.
    panel.helpAction = nullptr;
    panel.resizeAction = nullptr;
    panel.getHelpButton().triggerClick();
    panel.getResizeButton().triggerClick();
    pumpMessagesFor (30);
    EXPECT_EQ (numModalComponents(), 0);

    juce::QVRImageButton* helpPressed = nullptr;
    int resizes = 0;
    // The help action receives the pressed button, so a handler can place UI relative to it. The
    // resize action takes no argument.
    panel.helpAction = [&] (juce::QVRImageButton* button) { helpPressed = button; };
    panel.resizeAction = [&] { ++resizes; };

    panel.getHelpButton().triggerClick();
    panel.getResizeButton().triggerClick();
    // Waits until both asynchronous clicks have run their actions, and fails if that never
    // happens.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return helpPressed != nullptr && resizes == 1; }));
    EXPECT_EQ (helpPressed, &panel.getHelpButton());
}
