#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace ondrel
{

/** Where every child of the main panel lies, computed from the panel's size, its scale and the
    sizes of the pictures, so that the layout can be checked without building a window.
*/
struct OndrelPanelLayout
{
    /** What the layout depends on; sizes are width × height in base units. */
    struct Sizes
    {
        juce::Point<int> panel { 700, 700 };
        float scale = 1.0f;
        juce::Point<int> logo, makerLogo, bypass, resize, help, doubleToggle, highPassToggle;
        juce::Point<int> bigKnobFrame, smallKnobFrame;
        bool hasPopupAnchor = false;
    };

    juce::Rectangle<int> background, logo, presetBar, makerLogo, bypass, resize, help;
    std::optional<juce::Rectangle<int>> popupAnchor;
    juce::Rectangle<int> visualiser;
    juce::Rectangle<int> depth, depthCaption, rate, rateCaption, filter, filterCaption,
                         sensitivity, sensitivityCaption, noise, noiseCaption, smooth, smoothCaption,
                         in, inCaption, out, outCaption, mix, mixCaption;
    juce::Rectangle<int> doubleToggle, highPassToggle, hintBar;

    static OndrelPanelLayout compute (const Sizes& sizes);

    /** The smallest integer rectangle that holds the scaled rectangle. */
    static juce::Rectangle<int> outward (juce::Rectangle<float> base, float scale);

    /** The scaled rectangle with each of its four values rounded to the nearest integer, halves to even. */
    static juce::Rectangle<int> nearest (juce::Rectangle<float> base, float scale);
};

} // namespace ondrel
