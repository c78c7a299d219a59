/*
 * Tests QVRLookAndFeel, which draws rotary knobs as frames of a picture strip found by name in
 * QVRImageLoader, draws slider bubbles, and draws linear sliders from optional track and thumb
 * images. The file also covers the text-button look-and-feel's font height and
 * DefaultLookAndFeel's match with JUCE's V4. Tests draw into images from blankImage and read the
 * result back: frameIndexOf maps a sampled knob pixel to the frame it came from, and isBlank and
 * samePixels compare whole images. The fixture registers the test strip before each test, because
 * the knob constructor looks its strip up by name.
 */
#include "WidgetTestSupport.h"
#include "framework/lookandfeel/DefaultLookAndFeel.h"
#include "framework/lookandfeel/QVRLookAndFeel.h"
#include "framework/widgets/QVRSlider.h"
#include "framework/widgets/QVRTextButton.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace widgettest;

namespace
{

class LookAndFeelTest : public ::testing::Test
{
protected:
    // Must run before any QVRLookAndFeel is built with testStripName, or the constructor finds no
    // strip and falls back to JUCE's knob.
    void SetUp() override { registerTestStrip(); }

    // Draws a 4 x 4 knob at proportion p and returns the frame index it shows.
    static int drawnFrame (juce::QVRLookAndFeel& lookAndFeel, float p, juce::Slider& slider)
    {
        // The target is exactly one frame, so a drawn frame fills it and pixel (1, 2) lies inside
        // it.
        auto image = blankImage (stripFrameSize, stripFrameSize);
        {
            // The Graphics lives in its own scope so drawing is finished before the pixel is read.
            juce::Graphics g (image);
            lookAndFeel.drawRotarySlider (g, 0, 0, stripFrameSize, stripFrameSize, p, 0.0f, 1.0f, slider);
        }
        return frameIndexOf (image.getPixelAt (1, 2));
    }

    // A QVRSlider is passed so that its drawDesaturated and popupPlacement fields can steer
    // drawing; the plain-slider cases use juce::Slider.
    juce::QVRSlider slider;
};

// A bubble to draw; its content plays no part in the look-and-feel's drawing.
struct PlainBubble : juce::BubbleComponent
{
    // Zero content size, since only the look-and-feel's outline and fill are under test.
    void getContentSize (int& w, int& h) override { w = h = 0; }
    void paintContent (juce::Graphics&, int, int) override {}
};

} // namespace

TEST_F (LookAndFeelTest, DefaultsMatchTheFrameworkDesign)
{
    juce::QVRLookAndFeel lookAndFeel (testStripName, stripFrames);

    EXPECT_EQ (lookAndFeel.bubbleOutlineColour, juce::Colour (0xFFFFFF00));
    EXPECT_EQ (lookAndFeel.bubbleFillColour, juce::Colour (0xFF000000));
    EXPECT_FLOAT_EQ (lookAndFeel.bubbleFillOpacity, 0.5f);
    EXPECT_FLOAT_EQ (lookAndFeel.bubbleOutlineThickness, 1.0f);
    EXPECT_EQ (lookAndFeel.bubbleCornerRadius, 0);
    EXPECT_FLOAT_EQ (lookAndFeel.popupFontHeight, 15.0f);
    EXPECT_FALSE (lookAndFeel.stripIsHorizontal);
    EXPECT_FALSE (lookAndFeel.thumbImage.isValid());
    EXPECT_FALSE (lookAndFeel.trackImage.isValid());
    EXPECT_FALSE (lookAndFeel.invertRotary);
    EXPECT_EQ (lookAndFeel.frameOffset, 0);
    EXPECT_EQ (lookAndFeel.trackMargin, 0);
    EXPECT_EQ (lookAndFeel.thumbOffset, 0);
    EXPECT_EQ (lookAndFeel.knobPlacement.getFlags(), juce::RectanglePlacement::stretchToFit);
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId), juce::Colours::white);

    EXPECT_EQ (lookAndFeel.numFrames, stripFrames);
    EXPECT_EQ (lookAndFeel.frameWidth, stripFrameSize);
    EXPECT_EQ (lookAndFeel.frameHeight, stripFrameSize);
    EXPECT_TRUE (lookAndFeel.alternateKnobStrip.isValid());
    // A thumb radius of 0 is what lets SliderLayoutIsJucesWithoutThumbIndent expect the full
    // slider area.
    EXPECT_EQ (lookAndFeel.getSliderThumbRadius (slider), 0);
    EXPECT_FLOAT_EQ (lookAndFeel.getSliderPopupFont (slider).getHeight(), 15.0f);
}

TEST_F (LookAndFeelTest, KnobShowsTheFrameOfItsPosition)
{
    struct Case
    {
        const char* name;
        float proportion;
        int offset;
        bool inverted;
        int frame;
    };

    // The expected indices treat 100 as the last frame and round down: 0.999 x 100 = 99.9 shows
    // frame 99. An offset is added and the result clamped to 0..100, so 0 + 3 = 3, 100 + 3 stays
    // 100 and 0 - 3 becomes 0. Inverting maps p to 1 - p.
    const Case cases[] = {
        { "start", 0.0f, 0, false, 0 },
        { "middle", 0.5f, 0, false, 50 },
        { "just below the end", 0.999f, 0, false, 99 },
        { "end", 1.0f, 0, false, 100 },
        { "offset 3 at the end is clamped", 1.0f, 3, false, 100 },
        { "offset 3 at the start", 0.0f, 3, false, 3 },
        { "offset -3 at the start is clamped", 0.0f, -3, false, 0 },
        { "inverted start shows the last frame", 0.0f, 0, true, 100 },
        { "inverted end shows the first frame", 1.0f, 0, true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::QVRLookAndFeel lookAndFeel (testStripName, stripFrames);
        lookAndFeel.frameOffset = c.offset;
        lookAndFeel.invertRotary = c.inverted;
        EXPECT_EQ (drawnFrame (lookAndFeel, c.proportion, slider), c.frame);
    }
}

TEST_F (LookAndFeelTest, PositionsBeyondTheStripDrawNothing)
{
    juce::QVRLookAndFeel lookAndFeel (testStripName, stripFrames);

    // Out-of-range proportions are expected to draw nothing at all, not to clamp to the first or
    // last frame.
    for (const auto p : { 1.5f, -0.5f })
    {
        SCOPED_TRACE (p);
        auto image = blankImage (stripFrameSize, stripFrameSize);
        {
            juce::Graphics g (image);
            lookAndFeel.drawRotarySlider (g, 0, 0, stripFrameSize, stripFrameSize, p, 0.0f, 1.0f, slider);
        }
        EXPECT_TRUE (isBlank (image));
    }
}

TEST_F (LookAndFeelTest, MouseOverUsesTheAlternateStrip)
{
    juce::QVRLookAndFeel lookAndFeel (testStripName, stripFrames);
    // Until it is replaced, the alternate strip is the same image as the normal strip.
    EXPECT_TRUE (lookAndFeel.alternateKnobStrip == lookAndFeel.knobStrip);

    // A strip of a single colour stands in for the alternate one; the slider is not under the
    // mouse here, so the normal strip still draws.
    lookAndFeel.alternateKnobStrip = juce::Image (juce::Image::ARGB, stripFrameSize, stripFrameSize * stripFrames, true);
    // If the cleared alternate strip had been used, the sampled pixel would not decode to frame
    // 50.
    EXPECT_EQ (drawnFrame (lookAndFeel, 0.5f, slider), 50);
}

TEST_F (LookAndFeelTest, EmbeddedBigStripGivesFramesOf158)
{
    // The frame count of 101 and the embedded picture together must give square 158-pixel frames.
    juce::QVRImageLoader::getInstance()->addImage ("BIG_KNOB_STRIP_RES", OndrelBinary::knob_big_strip_png,
                                                   OndrelBinary::knob_big_strip_pngSize);
    juce::QVRLookAndFeel lookAndFeel ("BIG_KNOB_STRIP_RES", 101);

    EXPECT_EQ (lookAndFeel.numFrames, 101);
    EXPECT_EQ (lookAndFeel.frameWidth, 158);
    EXPECT_EQ (lookAndFeel.frameHeight, 158);
}

TEST_F (LookAndFeelTest, MissingStripDrawsJucesKnob)
{
    struct Case
    {
        const char* name;
        juce::String imageName;
        int frames;
    };

    // An empty or unknown name and a frame count of zero or less all leave numFrames at 0 and the
    // strip invalid.
    const Case cases[] = {
        { "empty name", {}, 101 },
        { "unknown name", "NO_SUCH_STRIP_RES", 101 },
        { "no frames", testStripName, 0 },
        { "negative frames", testStripName, -4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::QVRLookAndFeel lookAndFeel (c.imageName, c.frames);
        EXPECT_EQ (lookAndFeel.numFrames, 0);
        EXPECT_FALSE (lookAndFeel.knobStrip.isValid());

        juce::LookAndFeel_V2 reference;
        auto drawn = blankImage (60, 60);
        auto expected = blankImage (60, 60);
        {
            juce::Graphics g (drawn);
            // Both look-and-feels get identical arguments (proportion 0.3 over angles 0 to 4) so
            // their pixels can be compared exactly.
            lookAndFeel.drawRotarySlider (g, 0, 0, 60, 60, 0.3f, 0.0f, 4.0f, slider);
        }
        {
            juce::Graphics g (expected);
            reference.drawRotarySlider (g, 0, 0, 60, 60, 0.3f, 0.0f, 4.0f, slider);
        }
        // Checking that something was drawn keeps two blank images from passing the comparison by
        // themselves.
        EXPECT_FALSE (isBlank (drawn));
        EXPECT_TRUE (samePixels (drawn, expected));
    }
}

TEST_F (LookAndFeelTest, DesaturatedKnobIsGreyAndLeavesTheRegistryStripAlone)
{
    juce::QVRLookAndFeel lookAndFeel (testStripName, stripFrames);
    slider.drawDesaturated = true;

    auto registered = juce::QVRImageLoader::getInstance()->getImage (testStripName, {});
    // Frames are stacked vertically by default, so row 50 x stripFrameSize + 1 lies inside frame
    // 50 of the registered strip.
    const auto before = registered.getPixelAt (1, 50 * stripFrameSize + 1);

    auto image = blankImage (stripFrameSize, stripFrameSize);
    {
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, stripFrameSize, stripFrameSize, 0.5f, 0.0f, 1.0f, slider);
    }

    // Frame 50 is (50, 205, 7): its grey is the average, 262 / 3 = 87.
    const auto grey = image.getPixelAt (1, 1);
    EXPECT_EQ (grey.getRed(), 87);
    EXPECT_EQ (grey.getGreen(), 87);
    EXPECT_EQ (grey.getBlue(), 87);

    // Desaturation must work on a copy: the registry's picture and the look-and-feel's own
    // knobStrip still hold the coloured frame 50.
    EXPECT_EQ (registered.getPixelAt (1, 50 * stripFrameSize + 1), before);
    EXPECT_EQ (frameIndexOf (lookAndFeel.knobStrip.getPixelAt (1, 50 * stripFrameSize + 1)), 50);
}

TEST_F (LookAndFeelTest, SquareBubbleIsYellowOutlineOverHalfTransparentBlack)
{
    juce::QVRLookAndFeel lookAndFeel ({}, 0);
    PlainBubble bubble;
    auto image = blankImage (40, 30);
    {
        juce::Graphics g (image);
        // The empty rectangle is the tip position; the body spans 5..35 across and 5..25 down.
        lookAndFeel.drawBubble (g, bubble, {}, { 5.0f, 5.0f, 30.0f, 20.0f });
    }

    // (5, 12) lies on the left edge of the body, (20, 15) lies inside it and (3, 3) lies outside
    // it.
    const auto outline = image.getPixelAt (5, 12);
    EXPECT_EQ (outline, juce::Colour (0xFFFFFF00));
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xFFFFFF00)); // square corner

    const auto fill = image.getPixelAt (20, 15);
    // Opacity 0.5 of 255 is 127.5, which may round either way, hence the tolerance of 1.
    EXPECT_NEAR (fill.getAlpha(), 128, 1);
    EXPECT_EQ (fill.getRed(), 0);
    EXPECT_EQ (fill.getGreen(), 0);
    EXPECT_EQ (fill.getBlue(), 0);

    EXPECT_EQ (image.getPixelAt (3, 3).getAlpha(), 0);
}

TEST_F (LookAndFeelTest, RoundedTransparentBubbleDrawsNothing)
{
    juce::QVRLookAndFeel lookAndFeel ({}, 0);
    // Every colour is fully transparent and the outline is 0 thick, so even with rounded corners
    // nothing may reach the image.
    lookAndFeel.bubbleOutlineColour = juce::Colour (0x00FFFFFF);
    lookAndFeel.bubbleFillColour = juce::Colour (0x00FFFFFF);
    lookAndFeel.bubbleFillOpacity = 0.0f;
    lookAndFeel.bubbleOutlineThickness = 0.0f;
    lookAndFeel.bubbleCornerRadius = 10;

    PlainBubble bubble;
    auto image = blankImage (60, 40);
    {
        juce::Graphics g (image);
        lookAndFeel.drawBubble (g, bubble, {}, { 5.0f, 5.0f, 50.0f, 30.0f });
    }
    EXPECT_TRUE (isBlank (image));
}

TEST_F (LookAndFeelTest, BubblePlacementIsAboveUnlessTheSliderSaysOtherwise)
{
    juce::QVRLookAndFeel lookAndFeel ({}, 0);
    juce::Slider plain;
    // 1 and 2 are the values of juce::BubbleComponent::above and below. A plain juce::Slider and
    // an unchanged QVRSlider both get above.
    EXPECT_EQ (lookAndFeel.getSliderPopupPlacement (plain), 1);

    EXPECT_EQ (lookAndFeel.getSliderPopupPlacement (slider), 1);
    slider.popupPlacement = juce::BubbleComponent::below;
    EXPECT_EQ (lookAndFeel.getSliderPopupPlacement (slider), 2);
}

TEST_F (LookAndFeelTest, SliderLayoutIsJucesWithoutThumbIndent)
{
    juce::QVRLookAndFeel lookAndFeel ({}, 0);
    juce::Slider linear (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    linear.setBounds (0, 0, 200, 30);

    // A linear slider without a text box uses its whole area when the thumb radius is 0.
    EXPECT_EQ (lookAndFeel.getSliderLayout (linear).sliderBounds, juce::Rectangle<int> (0, 0, 200, 30));
}

TEST_F (LookAndFeelTest, ImageTrackIsClippedAtTheValue)
{
    juce::QVRLookAndFeel lookAndFeel ({}, 0);
    // A solid red 100 x 10 track exactly the size of the drawing area, so the clip edge shows at
    // the value.
    lookAndFeel.trackImage = juce::Image (juce::Image::ARGB, 100, 10, true);
    lookAndFeel.trackImage.clear (lookAndFeel.trackImage.getBounds(), juce::Colours::red);

    juce::Slider linear (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    auto image = blankImage (100, 10);
    {
        juce::Graphics g (image);
        // No thumb and no margin: the travel is 0..100, so position 50 shows the left half.
        lookAndFeel.drawLinearSliderBackground (g, 0, 0, 100, 10, 50.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, linear);
    }
    EXPECT_EQ (image.getPixelAt (49, 5), juce::Colours::red);
    // Pixel 49 is the last one left of x = 50, where the clip ends.
    EXPECT_EQ (image.getPixelAt (50, 5).getAlpha(), 0);
}

TEST_F (LookAndFeelTest, ThumbSitsAtItsPositionWithinTheMargins)
{
    juce::QVRLookAndFeel lookAndFeel ({}, 0);
    // A solid blue 10 x 10 thumb, so its left edge at 45 covers columns 45..54 and leaves 44 and
    // 55 untouched.
    lookAndFeel.thumbImage = juce::Image (juce::Image::ARGB, 10, 10, true);
    lookAndFeel.thumbImage.clear (lookAndFeel.thumbImage.getBounds(), juce::Colours::blue);

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    auto image = blankImage (100, 10);
    {
        juce::Graphics g (image);
        // Half thumb 5: travel 5..95, so position 50 centres the thumb at 50, left edge 45.
        lookAndFeel.drawLinearSliderThumb (g, 0, 0, 100, 10, 50.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    }
    EXPECT_EQ (image.getPixelAt (44, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (45, 5), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (54, 5), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (55, 5).getAlpha(), 0);
}

TEST_F (LookAndFeelTest, MissingImagesAndEmptyTravelDrawNothing)
{
    struct Case
    {
        const char* name;
        bool withImages;
        juce::Slider::SliderStyle style;
        int x, y, width, height;
        bool drawTrack;
    };

    // The track's travel runs from x to width for every style; the thumb's follows the style.
    const Case cases[] = {
        { "no images, horizontal", false, juce::Slider::LinearHorizontal, 0, 0, 100, 10, true },
        { "no images, vertical", false, juce::Slider::LinearVertical, 0, 0, 10, 100, true },
        { "empty horizontal travel", true, juce::Slider::LinearHorizontal, 30, 0, 30, 10, true },
        { "empty vertical travel", true, juce::Slider::LinearVertical, 0, 20, 10, 20, false },
        { "empty two-value travel", true, juce::Slider::TwoValueVertical, 0, 20, 10, 20, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::QVRLookAndFeel lookAndFeel ({}, 0);

        if (c.withImages)
        {
            lookAndFeel.trackImage = juce::Image (juce::Image::ARGB, 10, 10, true);
            lookAndFeel.trackImage.clear (lookAndFeel.trackImage.getBounds(), juce::Colours::red);
            lookAndFeel.thumbImage = lookAndFeel.trackImage.createCopy();
        }

        slider.setSliderStyle (c.style);
        auto image = blankImage (100, 100);
        {
            juce::Graphics g (image);
            // The position is set to the start of the travel, so the start and end of every empty
            // travel coincide.
            const auto pos = (float) (c.style == juce::Slider::LinearHorizontal ? c.x : c.y);
            // The vertical cases skip the track, because the track's travel uses x..width and
            // would be 0..10 there, not empty.
            if (c.drawTrack)
                lookAndFeel.drawLinearSliderBackground (g, c.x, c.y, c.width, c.height, pos, pos, pos, c.style, slider);

            lookAndFeel.drawLinearSliderThumb (g, c.x, c.y, c.width, c.height, pos, pos, pos, c.style, slider);
        }
        EXPECT_TRUE (isBlank (image));
    }
}

TEST (TextButtonLookAndFeel, TextIsHalfTheHeightOrTheGivenHeight)
{
    struct Case
    {
        const char* name;
        float textHeight;
        int buttonHeight;
        float expected;
    };

    // A textHeight of -1 means half the button height, so 40 gives 20 and 90 gives 45. A positive
    // value is used whatever the button height.
    const Case cases[] = {
        { "40 high", -1.0f, 40, 20.0f },
        { "90 high", -1.0f, 90, 45.0f },
        { "fixed 12 on 40", 12.0f, 40, 12.0f },
        { "fixed 12 on 100", 12.0f, 100, 12.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::QVRTextButton button ("OK");
        button.textHeight = c.textHeight;
        button.setSize (120, c.buttonHeight);
        // The button supplies its own look-and-feel, which reads textHeight from the button passed
        // in.
        EXPECT_FLOAT_EQ (button.getLookAndFeel().getTextButtonFont (button, c.buttonHeight).getHeight(), c.expected);
    }
}

TEST (TextButtonLookAndFeel, StartsAt32)
{
    juce::QVRTextButtonLookAndFeel lookAndFeel;
    juce::TextButton button;
    EXPECT_FLOAT_EQ (lookAndFeel.textButtonFontHeight, 32.0f);
    // The height argument of 10 is ignored: the stored textButtonFontHeight of 32 decides.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 10).getHeight(), 32.0f);
}

TEST (DefaultLookAndFeelTest, IsJucesV4)
{
    DefaultLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 reference;
    // The window background colour serves as the sample of the V4 colour scheme.
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
               reference.findColour (juce::ResizableWindow::backgroundColourId));
}
