#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ondrel::artwork
{

/** The three pictures of a button: at rest, under the mouse, and pressed or switched on. */
enum class ButtonState
{
    normal,
    over,
    down
};

/** Paints the panel's button pictures: the toolbar icons, the bypass switch, the preset bar's
    arrows and disk, and the two toggle caps. Over is a little brighter than normal; down is
    pressed and lit. The preset bar's icons dim under the mouse instead, as that bar expects.
*/
class ButtonPainter
{
public:
    explicit ButtonPainter (juce::Typeface::Ptr typeface);

    juce::Image paintMakerLogo (ButtonState state) const;
    juce::Image paintResize (ButtonState state) const;
    juce::Image paintHelp (ButtonState state) const;
    juce::Image paintBypass (ButtonState state) const;
    juce::Image paintPresetArrow (bool pointsLeft, ButtonState state) const;
    juce::Image paintPresetSave (ButtonState state) const;

    /** A toggle picture of the toggle's full size whose only visible part is the cap over
        its hit area; the toggle writes its own text across the cap. */
    juce::Image paintToggle (bool on) const;

private:
    static juce::Colour toolbarColour (ButtonState state);
    static juce::Colour presetColour (ButtonState state);
    static void addGlowIfDown (juce::Graphics& g, const juce::Path& shape, ButtonState state);

    juce::Typeface::Ptr typeface;
};

} // namespace ondrel::artwork
