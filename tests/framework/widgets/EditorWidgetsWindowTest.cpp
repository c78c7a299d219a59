/*
 * Runs widgets inside a real editor window at the Medium scale of 0.9, with the editor scaling its
 * content by transform. The fixture places a strip knob on paramDepth, a linear slider on paramMix
 * and a text toggle on paramDouble on a black panel, attaches each to the processor's parameter
 * tree and shows the editor on the desktop. A PeerMouse then sends events in window pixels. The
 * tests check that drawing, drag distances, value bubbles and hit areas all stay in the panel's
 * base units through the transform.
 */
#include "EditorTestSupport.h"
#include "WidgetTestSupport.h"
#include "framework/lookandfeel/QVRLookAndFeel.h"
#include "framework/widgets/QVRSimpleImageButtonWithText.h"
#include "framework/widgets/QVRSlider.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{

using Point = juce::Point<float>;
// Converts base units to window pixels: the 700-unit panel becomes 630 pixels wide.
constexpr float medium = 0.9f;

/** A black 700 x 700 panel for the widgets. */
struct BlackPanel : juce::QVRComponentBase
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// Averages red, green and blue over the area and ignores alpha. The area must not be empty, since
// the sum is divided by its pixel count.
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    double sums[3] {};

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sums[0] += c.getRed();
            sums[1] += c.getGreen();
            sums[2] += c.getBlue();
        }

    const auto count = (double) area.getWidth() * area.getHeight();
    return juce::Colour ((juce::uint8) juce::roundToInt (sums[0] / count), (juce::uint8) juce::roundToInt (sums[1] / count),
                         (juce::uint8) juce::roundToInt (sums[2] / count));
}

/** A big-strip knob on Depth, a linear slider on Mix and a text toggle on Double, on the
    editor base at Medium, scaled by transform as the product scales its editor. Positions in
    comments are base units; the mouse works in window pixels, 0.9 of them.
*/
class EditorWidgetsWindowTest : public ::testing::Test, protected EditorFixture
{
protected:
    void SetUp() override
    {
        ondrel::ignoreXErrorsAsAHostDoes();
        // The strip image is registered under its name before knobLook is built from that name.
        juce::QVRImageLoader::getInstance()->addImage ("BIG_KNOB_STRIP_RES", OndrelBinary::knob_big_strip_png,
                                                       OndrelBinary::knob_big_strip_pngSize);
        knobLook = std::make_unique<juce::QVRLookAndFeel> ("BIG_KNOB_STRIP_RES", 101);
        linearLook = std::make_unique<juce::QVRLookAndFeel> (juce::String(), 0);

        editor->scaleByTransform = true;
        editor->mainContainer.viewContainer.addAndMakeVisible (panel);

        auto& tree = processor->getParameterTree();

        panel.addAndMakeVisible (knob);
        knob.setLookAndFeel (knobLook.get());
        knob.setBounds (100, 100, 158, 158);
        // With 300 units for the full range, a drag of 30 base units, or 27 window pixels, moves
        // the value by a tenth.
        knob.normalDragPixels = 300.0f;
        knob.ownBubbleEnabled = true;
        knob.popupParent = &panel;
        knob.popupPlacement = juce::BubbleComponent::below;
        knob.bubbleOffsetY = -3;
        knobAttachment = std::make_unique<juce::QVRSlider::SliderAttachment> (tree, "paramDepth", knob);

        panel.addAndMakeVisible (linear);
        linear.setSliderStyle (juce::Slider::LinearHorizontal);
        linear.setLookAndFeel (linearLook.get());
        linear.setBounds (100, 400, 300, 40);
        linearAttachment = std::make_unique<juce::QVRSlider::SliderAttachment> (tree, "paramMix", linear);

        panel.addAndMakeVisible (toggle);
        toggle.setBounds (450, 100, 113, 133);
        // The hit area is inset 15 units from the left and right and 45 from the top and bottom of
        // the 113 × 133 toggle, so only base x 465 to 548 and y 145 to 188 respond.
        toggle.useCustomHitArea = true;
        toggle.hitAreaLeft = 15;
        toggle.hitAreaTop = 45;
        toggle.hitAreaRight = -15;
        toggle.hitAreaBottom = -45;
        toggle.setClickingTogglesState (true);
        toggle.buttonText = "DOUBLE";
        toggle.textFont = juce::Font (20.0f);
        toggle.textOffColour = juce::Colours::grey;
        toggle.textOnColour = juce::Colours::white;
        toggleAttachment = std::make_unique<juce::QVRSimpleImageButton::ButtonAttachment> (tree, "paramDouble", toggle);

        // The scale is set before the editor goes on the desktop, and a peer must exist before
        // PeerMouse can send events to it.
        editor->setScale (false, medium);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_NE (editor->getPeer(), nullptr);
        mouse = std::make_unique<PeerMouse> (*editor);
    }

    void TearDown() override
    {
        // Clears any button state left by an unfinished click, so it cannot leak into the next
        // test.
        juce::ModifierKeys::currentModifiers = {};
        toggleAttachment.reset();
        linearAttachment.reset();
        knobAttachment.reset();
        // The sliders stop using the fixture's look and feel objects before the members are
        // destroyed.
        knob.setLookAndFeel (nullptr);
        linear.setLookAndFeel (nullptr);
    }

    // Maps a base-unit point to window pixels, for example (179, 179) becomes (161.1, 161.1).
    static Point window (float baseX, float baseY) { return { baseX * medium, baseY * medium }; }
    float value (const char* id) const { return parameterValue (*processor, id); }

    std::unique_ptr<TestEditor> editor = makeEditor();
    BlackPanel panel;
    std::unique_ptr<juce::QVRLookAndFeel> knobLook, linearLook;
    juce::QVRSlider knob, linear;
    juce::QVRSimpleImageButtonWithText toggle;
    std::unique_ptr<juce::QVRSlider::SliderAttachment> knobAttachment, linearAttachment;
    std::unique_ptr<juce::QVRSimpleImageButton::ButtonAttachment> toggleAttachment;
    std::unique_ptr<PeerMouse> mouse;
};

TEST_F (EditorWidgetsWindowTest, KnobIsDrawnScaledFromItsFrame)
{
    // 700 base units × 0.9 = 630 pixels.
    ASSERT_EQ (editor->getBounds().getWidth(), 630);
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    // Depth's default 50 shows frame 50, drawn over black into the knob's 158 units, 142.2 pixels.
    auto expected = blankImage (142, 142);
    {
        juce::Graphics g (expected);
        g.fillAll (juce::Colours::black);
        // Frame 50 of the vertical strip starts at y = 50 × 158.
        const auto frame = knobLook->knobStrip.getClippedImage ({ 0, 50 * 158, 158, 158 });
        g.drawImage (frame, expected.getBounds().toFloat());
    }

    // The knob at 100 base units lands at 90 pixels, and its 158 units become 142.2 pixels,
    // sampled as 142.
    const auto drawn = meanColour (snapshot, { 90, 90, 142, 142 });
    const auto wanted = meanColour (expected, expected.getBounds());
    EXPECT_NEAR (drawn.getRed(), wanted.getRed(), 4);
    EXPECT_NEAR (drawn.getGreen(), wanted.getGreen(), 4);
    EXPECT_NEAR (drawn.getBlue(), wanted.getBlue(), 4);
    // Requiring some brightness stops an all-black area from passing by matching black against
    // black.
    EXPECT_GT (drawn.getBrightness(), 0.05f);
}

TEST_F (EditorWidgetsWindowTest, KnobDragsInItsOwnUnits)
{
    ASSERT_FLOAT_EQ (value ("paramDepth"), 50.0f);
    // The knob's centre is 100 + 158 / 2 = 179 base units.
    const auto centre = window (179.0f, 179.0f);

    // 27 window pixels are 30 units of the knob's 300: a tenth of the range.
    mouse->down (centre);
    ASSERT_NE (knob.ownBubble, nullptr);
    mouse->drag (centre.translated (0.0f, -13.5f));
    mouse->drag (centre.translated (0.0f, -27.0f));
    EXPECT_FLOAT_EQ (value ("paramDepth"), 60.0f);
    EXPECT_EQ (knob.ownBubble->getText(), knob.getTextFromValue (60.0));

    // The bubble lives in the scaled panel, under the knob in the panel's units.
    EXPECT_EQ (knob.ownBubble->getParentComponent(), &panel);
    // The bubble's position is in the panel's own units, not window pixels, and the knob's bottom
    // edge is 100 + 158 = 258.
    EXPECT_EQ (knob.ownBubble->getY(), 258 - 3 - (15 - 10));
    EXPECT_EQ (knob.ownBubble->getBounds().getCentreX(), 179);

    mouse->up (centre.translated (0.0f, -27.0f));
    EXPECT_EQ (knob.ownBubble, nullptr);
}

TEST_F (EditorWidgetsWindowTest, HoverShowsTheBubbleInTheScaledPanel)
{
    mouse->move (window (179.0f, 179.0f));
    EXPECT_TRUE (knob.isMouseOverOrDragging());
    ASSERT_NE (knob.ownBubble, nullptr);
    EXPECT_EQ (knob.ownBubble->getParentComponent(), &panel);
    EXPECT_EQ (knob.ownBubble->getY(), 258 - 3 - (15 - 10));

    // (600, 600) lies outside every widget, so leaving the knob removes the bubble.
    mouse->move (window (600.0f, 600.0f));
    EXPECT_EQ (knob.ownBubble, nullptr);
}

TEST_F (EditorWidgetsWindowTest, LinearSliderFollowsTheMouse)
{
    ASSERT_FLOAT_EQ (value ("paramMix"), 100.0f);

    // Halfway along its 300 units (thumb radius 0, so the travel is the whole width), once the
    // click has waited to see that no second click makes it a double click.
    mouse->click (window (250.0f, 420.0f));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return value ("paramMix") != 100.0f; }));
    EXPECT_FLOAT_EQ (value ("paramMix"), 50.0f);
}

TEST_F (EditorWidgetsWindowTest, ToggleHitsOnlyInsideItsAreaThroughTheTransform)
{
    // A point 10 and 20 units into the toggle is inside its bounds but outside the inset hit area,
    // so the value stays 0.
    mouse->click (window (450.0f + 10.0f, 100.0f + 20.0f));
    EXPECT_FLOAT_EQ (value ("paramDouble"), 0.0f);

    mouse->pause();
    // A point 56 and 66 units in lies inside the hit area, so the click toggles paramDouble on.
    mouse->click (window (450.0f + 56.0f, 100.0f + 66.0f));
    EXPECT_FLOAT_EQ (value ("paramDouble"), 1.0f);
    EXPECT_TRUE (toggle.getToggleState());
}

} // namespace
