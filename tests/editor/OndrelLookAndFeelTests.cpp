/*
 * Tests OndrelLookAndFeel's starting state, the track geometry that getTrackGeometry works out,
 * and what drawLinearSlider actually paints. The drawing tests render into a cleared ARGB picture
 * through drawSlider, then either read single pixels or scan with drawsOutside.
 * makeOpaqueLookAndFeel gives the four colours distinct opaque values, so a pixel's colour shows
 * which part painted it. The drawn reach checked later (line, glow, frame) follows from the
 * thickness, end points and frame that the geometry tests pin down.
 */
#include "editor/OndrelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using Geometry = OndrelLookAndFeel::TrackGeometry;

/** Draws one linear slider with a look-and-feel into a transparent picture larger than the slider. */
juce::Image drawSlider (OndrelLookAndFeel& lookAndFeel, juce::Slider::SliderStyle style,
                        juce::Rectangle<int> bounds, float sliderPos, juce::Point<int> pictureSize)
{
    // Never placed on screen; it only fills drawLinearSlider's slider parameter.
    juce::Slider slider (style, juce::Slider::NoTextBox);
    // The final true clears every pixel to alpha 0, so any non-zero alpha found later was painted
    // by the look-and-feel.
    juce::Image picture (juce::Image::ARGB, pictureSize.x, pictureSize.y, true);
    juce::Graphics g (picture);
    // The minimum and maximum slider positions are both passed as 0; the drawing tests depend only
    // on sliderPos and the bounds.
    lookAndFeel.drawLinearSlider (g, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                  sliderPos, 0.0f, 0.0f, style, slider);
    return picture;
}

/** Whether anything at all was drawn outside `area`. */
bool drawsOutside (const juce::Image& picture, juce::Rectangle<int> area)
{
    // Walks every pixel row by row and stops at the first painted one outside area; a picture that
    // is fully transparent, or painted only inside area, gives false.
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (! area.contains (x, y) && picture.getPixelAt (x, y).getAlpha() != 0)
                return true;

    return false;
}

std::unique_ptr<OndrelLookAndFeel> makeOpaqueLookAndFeel()
{
    // An empty first argument and 60 as the second, the same arguments the other tests use.
    auto lookAndFeel = std::make_unique<OndrelLookAndFeel> (juce::String(), 60);
    // White, the highlight, is what the middle of the line must show, and red, the frame, is what
    // the frame's top edge must show; blue and green only need to be opaque so the track and glow
    // count as drawn.
    lookAndFeel->trackHighlightColour = juce::Colours::white;
    lookAndFeel->trackColour = juce::Colours::blue;
    lookAndFeel->trackGlowColour = juce::Colours::green;
    lookAndFeel->frameColour = juce::Colours::red;
    return lookAndFeel;
}
} // namespace

TEST (OndrelLookAndFeel, StartsTransparentWithAFrameAndRoboto)
{
    OndrelLookAndFeel lookAndFeel ({}, 60);

    // All four colours start at ARGB 0, fully transparent, so a look-and-feel left unconfigured
    // paints nothing visible even with drawFrame on.
    for (auto colour : { lookAndFeel.trackHighlightColour, lookAndFeel.trackColour,
                         lookAndFeel.trackGlowColour, lookAndFeel.frameColour })
        EXPECT_EQ (colour.getARGB(), 0x00000000u);

    EXPECT_TRUE (lookAndFeel.drawFrame);
    EXPECT_EQ (lookAndFeel.font.getTypefaceName(), "Roboto");
    EXPECT_EQ (lookAndFeel.numFrames, 0);
}

// Thickness is a quarter of the height for horizontal lines and of the width for vertical ones,
// capped at 12: 24 gives 6, 40 gives 10, 48 gives exactly 12, and 200 would give 50 but is clamped
// to 12.
TEST (OndrelLookAndFeel, LineIsAQuarterOfTheCrossSizeAtMostTwelve)
{
    struct Case
    {
        const char* name;
        int width, height;
        bool horizontal;
        float thickness;
    };

    const Case cases[] = {
        { "horizontal, 24 high", 256, 24, true, 6.0f },
        { "horizontal, 200 high", 256, 200, true, 12.0f },
        { "horizontal, 48 high", 256, 48, true, 12.0f },
        { "horizontal, 40 high", 256, 40, true, 10.0f },
        { "vertical, 24 wide", 24, 205, false, 6.0f },
        { "vertical, 100 wide", 100, 205, false, 12.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (OndrelLookAndFeel::getTrackGeometry (0, 0, c.width, c.height, 0.0f, c.horizontal).thickness, c.thickness);
    }
}

TEST (OndrelLookAndFeel, LineRunsBetweenTwelvePixelMargins)
{
    using Point = juce::Point<float>;

    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
        bool horizontal;
        float sliderPos;
        Point start, value;
    };

    // Horizontal: the line starts 12 pixels in at mid-height and grows to the right; vertical:
    // it starts 12 pixels above the bottom and grows upwards. The slider gives its position over
    // the whole bounds, which the line maps into its 24-pixel-shorter track.
    const Case cases[] = {
        { "horizontal minimum", { 47, 568, 256, 24 }, true, 47.0f, { 59.0f, 580.0f }, { 59.0f, 580.0f } },
        { "horizontal maximum", { 47, 568, 256, 24 }, true, 303.0f, { 59.0f, 580.0f }, { 291.0f, 580.0f } },
        { "horizontal middle", { 47, 568, 256, 24 }, true, 175.0f, { 59.0f, 580.0f }, { 175.0f, 580.0f } },
        { "vertical minimum", { 428, 390, 24, 205 }, false, 595.0f, { 440.0f, 583.0f }, { 440.0f, 583.0f } },
        { "vertical maximum", { 428, 390, 24, 205 }, false, 390.0f, { 440.0f, 583.0f }, { 440.0f, 402.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Worked horizontal middle: the track runs from 59 to 291, 232 pixels; sliderPos 175 lies
        // (175 - 47) / 256 = 0.5 of the way across the bounds, so value.x is 59 + 0.5 × 232 = 175.
        // Vertically the bottom is 390 + 205 = 595, so the start sits at 583 and the maximum at
        // 390 + 12 = 402.
        const auto geometry = OndrelLookAndFeel::getTrackGeometry (c.bounds.getX(), c.bounds.getY(), c.bounds.getWidth(),
                                                                   c.bounds.getHeight(), c.sliderPos, c.horizontal);
        EXPECT_FLOAT_EQ (geometry.start.x, c.start.x);
        EXPECT_FLOAT_EQ (geometry.start.y, c.start.y);
        EXPECT_FLOAT_EQ (geometry.value.x, c.value.x);
        EXPECT_FLOAT_EQ (geometry.value.y, c.value.y);
        // The frame is the bounds inset by 4 on every side whatever the slider position, e.g. (51,
        // 572, 248, 16) for the horizontal cases.
        EXPECT_EQ (geometry.frame, c.bounds.toFloat().reduced (4.0f));
    }
}

TEST (OndrelLookAndFeel, DrawsNothingOutsideTheLineAndItsGlowWithoutAFrame)
{
    auto lookAndFeel = makeOpaqueLookAndFeel();
    // With the frame off, only the line, its glow and its shadow may leave paint, so the reach
    // rectangle below must hold everything drawn.
    lookAndFeel->drawFrame = false;

    // A 24-pixel line of thickness 6 from (62, 62) to (238, 62): its glow outline is 10.8 wide
    // and its shadow reaches 12 pixels further, 17.4 around the line in all.
    const juce::Rectangle<int> slider (50, 50, 200, 24);
    const auto picture = drawSlider (*lookAndFeel, juce::Slider::LinearHorizontal, slider, 250.0f, { 300, 124 });
    // The zero-height line rectangle grown by 17.4 is (44.6, 44.6, 210.8, 34.8); the smallest
    // integer container rounds it out to x 44 to 256 and y 44 to 80.
    const auto reach = juce::Rectangle<float> (62.0f, 62.0f, 176.0f, 0.0f).expanded (17.4f).getSmallestIntegerContainer();

    EXPECT_FALSE (drawsOutside (picture, reach));
    EXPECT_EQ (picture.getPixelAt (150, 62), juce::Colours::white);
    // Trimming 40 pixels off the right leaves x only up to 216, short of the line's end at 238, so
    // paint must show outside it; this proves the first check does not pass just because nothing
    // was drawn.
    EXPECT_TRUE (drawsOutside (picture, reach.withTrimmedRight (40)));
}

TEST (OndrelLookAndFeel, DrawsTheFrameWhenAsked)
{
    auto lookAndFeel = makeOpaqueLookAndFeel();

    // At the minimum the line has no length, so the frame's long top edge (y = 54, stroked
    // 2 pixels wide) stands alone.
    const juce::Rectangle<int> slider (50, 50, 200, 24);
    const auto withFrame = drawSlider (*lookAndFeel, juce::Slider::LinearHorizontal, slider, 50.0f, { 300, 124 });
    // The frame's top edge lies at 50 + 4 = 54, the same inset the geometry test finds; x 200 lies
    // partway along that edge.
    EXPECT_EQ (withFrame.getPixelAt (200, 54), juce::Colours::red);

    lookAndFeel->drawFrame = false;
    const auto withoutFrame = drawSlider (*lookAndFeel, juce::Slider::LinearHorizontal, slider, 50.0f, { 300, 124 });
    // Same slider and same position, so the drawFrame flag is the only difference between the two
    // pictures.
    EXPECT_EQ (withoutFrame.getPixelAt (200, 54).getAlpha(), 0);
}

TEST (OndrelLookAndFeel, BubbleTextIsRobotoAtThePopupHeight)
{
    OndrelLookAndFeel lookAndFeel ({}, 60);
    juce::Slider slider;

    // The font is built from popupFontHeight on each call, so setting the field below changes the
    // next font returned without rebuilding the look-and-feel.
    const auto standard = lookAndFeel.getSliderPopupFont (slider);
    EXPECT_EQ (standard.getTypefaceName(), "Roboto");
    EXPECT_FLOAT_EQ (standard.getHeight(), lookAndFeel.popupFontHeight);

    lookAndFeel.popupFontHeight = 18.0f;
    const auto product = lookAndFeel.getSliderPopupFont (slider);
    EXPECT_EQ (product.getTypefaceName(), "Roboto");
    EXPECT_FLOAT_EQ (product.getHeight(), 18.0f);
}
