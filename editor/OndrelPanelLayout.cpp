/*
 * Turns the panel's base-unit positions into integer rectangles at the current scale. Most
 * children go through outward, so none comes out smaller than its scaled size. The background and
 * the popup anchor use nearest rounding instead. Each caption is built from its slider's finished
 * rectangle, so sliders are placed before their captions.
 */
#include "editor/OndrelPanelLayout.h"

#include <cmath>

namespace ondrel
{

juce::Rectangle<int> OndrelPanelLayout::outward (juce::Rectangle<float> base, float scale)
{
    // At scale 1, {10.3, 0, 20, 15} spans 10.3 to 30.3 and becomes x 10, width 21.
    return (base * scale).getSmallestIntegerContainer();
}

juce::Rectangle<int> OndrelPanelLayout::nearest (juce::Rectangle<float> base, float scale)
{
    // std::nearbyint follows the default rounding mode, which rounds halves to even.
    const auto scaled = base * scale;
    // Each value is rounded on its own, so 2.5 becomes 2 and 3.5 becomes 4. The right edge is
    // therefore not always the rounded scaled right edge.
    return { (int) std::nearbyint (scaled.getX()), (int) std::nearbyint (scaled.getY()),
             (int) std::nearbyint (scaled.getWidth()), (int) std::nearbyint (scaled.getHeight()) };
}

OndrelPanelLayout OndrelPanelLayout::compute (const Sizes& sizes)
{
    const auto s = sizes.scale;

    const auto out = [s] (float x, float y, float w, float h) { return outward ({ x, y, w, h }, s); };
    const auto sized = [&out] (float x, float y, juce::Point<int> size) { return out (x, y, (float) size.x, (float) size.y); };

    // A caption sits on its own line below its slider, widened by `grow` on each side.
    const auto caption = [&out] (juce::Rectangle<int> slider, float y, float grow)
    {
        // The x and width come from the slider rectangle, while the y and the 15-unit height are
        // base units. At scale 1, the filter knob at x 46 with grow 20 gets a caption at x 26, 40
        // wider than the knob.
        return out ((float) slider.getX() - grow, y, (float) slider.getWidth() + 2.0f * grow, 15.0f);
    };

    OndrelPanelLayout layout;
    layout.background = nearest ({ 0.0f, 0.0f, (float) sizes.panel.x, (float) sizes.panel.y }, s);
    layout.logo = sized (76, 28, sizes.logo);
    layout.presetBar = out (200, 15, 300, 40);
    layout.makerLogo = sized (23, 24, sizes.makerLogo);
    layout.bypass = sized (554, 23, sizes.bypass);
    layout.resize = sized (652, 24, sizes.resize);
    layout.help = sized (620, 23, sizes.help);

    // Without an anchor, popupAnchor stays empty and nothing is placed for it.
    if (sizes.hasPopupAnchor)
        layout.popupAnchor = nearest ({ 652.0f, 21.0f, 200.0f, 24.0f }, s);

    layout.visualiser = out (380, 125, 290, 150);

    layout.depth = sized (46, 121, sizes.bigKnobFrame);
    layout.depthCaption = caption (layout.depth, 291, 0);
    layout.rate = sized (222, 196, sizes.smallKnobFrame);
    layout.rateCaption = caption (layout.rate, 291, 0);
    layout.filter = sized (46, 343, sizes.bigKnobFrame);
    layout.filterCaption = caption (layout.filter, 514, 20);
    layout.sensitivity = sized (222, 418, sizes.smallKnobFrame);
    layout.sensitivityCaption = caption (layout.sensitivity, 514, 20);
    layout.noise = out (47, 568, 256, 24);
    layout.noiseCaption = caption (layout.noise, 605, 0);
    layout.smooth = out (400, 303, 250, 24);
    layout.smoothCaption = caption (layout.smooth, 340, 0);
    layout.in = out (428, 390, 24, 205);
    // The vertical sliders are 24 wide, so with 10 on each side their captions are 44 wide at
    // scale 1.
    layout.inCaption = caption (layout.in, 608, 10);
    layout.out = out (518, 390, 24, 205);
    layout.outCaption = caption (layout.out, 608, 10);
    layout.mix = out (603, 390, 24, 205);
    layout.mixCaption = caption (layout.mix, 608, 10);

    layout.doubleToggle = sized (207, 73, sizes.doubleToggle);
    layout.highPassToggle = sized (207, 295, sizes.highPassToggle);
    // The hint bar spans the full panel width. For the default 700-high panel it fills the last 50
    // units, from 650 to 700.
    layout.hintBar = out (0, 650, (float) sizes.panel.x, 50);
    return layout;
}

} // namespace ondrel
