/*
 * Checks that OndrelPanelLayout::compute turns the artwork's picture sizes into a rectangle for
 * every child of the 700 × 700 panel. It also checks the outward and nearest helpers, which scale
 * a rectangle to integer pixels. Positions are fixed by the layout, while picture-based widths and
 * heights come from the Sizes passed in. Captions keep a height of 15 and take their width from
 * the control above them. The popup anchor exists only when Sizes asks for it.
 */
#include "editor/OndrelPanelLayout.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

/** The panel's picture sizes as the artwork has them. */
ondrel::OndrelPanelLayout::Sizes productSizes()
{
    ondrel::OndrelPanelLayout::Sizes sizes;
    sizes.logo = { 109, 16 };
    sizes.makerLogo = { 39, 20 };
    sizes.bypass = { 55, 20 };
    sizes.resize = { 20, 20 };
    sizes.help = { 20, 20 };
    sizes.doubleToggle = { 113, 133 };
    sizes.highPassToggle = { 113, 133 };
    // Integer division gives exactly 158 and 82 (158 × 101 = 15958, 82 × 101 = 8282), so each knob
    // frame is square and the knob rectangles below come out 158 × 158 and 82 × 82.
    sizes.bigKnobFrame = { 158, 15958 / 101 };
    sizes.smallKnobFrame = { 82, 8282 / 101 };
    return sizes;
}
} // namespace

TEST (OndrelPanelLayout, PlacesEveryChildAtFullSize)
{
    const auto layout = ondrel::OndrelPanelLayout::compute (productSizes());

    struct Case
    {
        const char* name;
        Rect actual, expected;
    };

    // Captions sit under their controls, 15 high; some are widened and centred, e.g. FILTER is 158
    // + 40 wide and starts 20 left of Filter (46 - 20 = 26), and IN is 24 + 20 wide and starts 10
    // left of In.
    const Case cases[] = {
        { "background", layout.background, { 0, 0, 700, 700 } },
        { "logo", layout.logo, { 76, 28, 109, 16 } },
        { "preset bar", layout.presetBar, { 200, 15, 300, 40 } },
        { "maker logo", layout.makerLogo, { 23, 24, 39, 20 } },
        { "bypass", layout.bypass, { 554, 23, 55, 20 } },
        { "resize", layout.resize, { 652, 24, 20, 20 } },
        { "help", layout.help, { 620, 23, 20, 20 } },
        { "visualiser", layout.visualiser, { 380, 125, 290, 150 } },
        { "Depth", layout.depth, { 46, 121, 158, 158 } },
        { "DEPTH", layout.depthCaption, { 46, 291, 158, 15 } },
        { "Rate", layout.rate, { 222, 196, 82, 82 } },
        { "RATE", layout.rateCaption, { 222, 291, 82, 15 } },
        { "Filter", layout.filter, { 46, 343, 158, 158 } },
        { "FILTER", layout.filterCaption, { 26, 514, 198, 15 } },
        { "Sensitivity", layout.sensitivity, { 222, 418, 82, 82 } },
        { "SENSITIVITY", layout.sensitivityCaption, { 202, 514, 122, 15 } },
        { "Noise", layout.noise, { 47, 568, 256, 24 } },
        { "NOISE", layout.noiseCaption, { 47, 605, 256, 15 } },
        { "Smooth", layout.smooth, { 400, 303, 250, 24 } },
        { "SMOOTH", layout.smoothCaption, { 400, 340, 250, 15 } },
        { "In", layout.in, { 428, 390, 24, 205 } },
        { "IN", layout.inCaption, { 418, 608, 44, 15 } },
        { "Out", layout.out, { 518, 390, 24, 205 } },
        { "OUT", layout.outCaption, { 508, 608, 44, 15 } },
        { "Mix", layout.mix, { 603, 390, 24, 205 } },
        { "MIX", layout.mixCaption, { 593, 608, 44, 15 } },
        { "Double", layout.doubleToggle, { 207, 73, 113, 133 } },
        { "HighPass", layout.highPassToggle, { 207, 295, 113, 133 } },
        { "hint bar", layout.hintBar, { 0, 650, 700, 50 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.actual, c.expected);
    }

    // Without hasPopupAnchor the optional stays empty rather than holding a zero rectangle.
    EXPECT_FALSE (layout.popupAnchor.has_value());
}

TEST (OndrelPanelLayout, PlacesThePopupAnchorOnlyOnceItIsSet)
{
    auto sizes = productSizes();
    sizes.hasPopupAnchor = true;
    const auto layout = ondrel::OndrelPanelLayout::compute (sizes);
    ASSERT_TRUE (layout.popupAnchor.has_value());
    // The anchor shares the resize button's left edge, 652.
    EXPECT_EQ (*layout.popupAnchor, Rect (652, 21, 200, 24));
}

TEST (OndrelPanelLayout, MissingPicturesGiveEmptyRectanglesInPlace)
{
    // Default Sizes leave every picture at zero size: positions stay put, the knob and logo
    // rectangles collapse to 0 × 0, captions keep their 15-pixel height, and FILTER keeps its
    // extra 40 pixels of width.
    const auto layout = ondrel::OndrelPanelLayout::compute ({});
    EXPECT_EQ (layout.logo, Rect (76, 28, 0, 0));
    EXPECT_EQ (layout.depth, Rect (46, 121, 0, 0));
    EXPECT_EQ (layout.depthCaption, Rect (46, 291, 0, 15));
    EXPECT_EQ (layout.filterCaption, Rect (26, 514, 40, 15));
}

TEST (OndrelPanelLayout, RoundsOutwardOrToTheNearestEvenInteger)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> base;
        float scale;
        Rect outward, nearest;
    };

    // 0.9 × (46, 121, 158, 158) = (41.4, 108.9, 142.2, 142.2): outward floors the left and top
    // and ceils the right (183.6) and bottom (251.1); halves go to the even neighbour.
    const Case cases[] = {
        { "Depth at 0.9", { 46, 121, 158, 158 }, 0.9f, { 41, 108, 143, 144 }, { 41, 109, 142, 142 } },
        { "halves", { 2.5f, 3.5f, 4.5f, 5.5f }, 1.0f, { 2, 3, 5, 6 }, { 2, 4, 4, 6 } },
        { "whole", { 10, 20, 30, 40 }, 1.0f, { 10, 20, 30, 40 }, { 10, 20, 30, 40 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // outward works on the edges: for the halves, left 2.5 floors to 2 and right 2.5 + 4.5 = 7
        // stays 7, giving width 5.
        EXPECT_EQ (ondrel::OndrelPanelLayout::outward (c.base, c.scale), c.outward);
        // nearest rounds x, y, width and height each on its own, with halves going to even: width
        // 4.5 becomes 4 although the right edge 7 is whole, and at 0.9 the top 108.9 becomes 109
        // and the width 142.2 becomes 142.
        EXPECT_EQ (ondrel::OndrelPanelLayout::nearest (c.base, c.scale), c.nearest);
    }
}
