/*
 * Supplies the panel's slider look: popup text in the embedded Roboto font, and linear sliders
 * drawn as vector lines instead of film-strip frames. drawLinearSlider hands off to
 * drawLinearSliderTrack, which takes every position from getTrackGeometry and paints the optional
 * frame, the glow, the line and a thinner highlight, in that order.
 */
#include "editor/OndrelLookAndFeel.h"

#include "BinaryData.h"

namespace
{
juce::Font makeRobotoFont()
{
    // The typeface is built from the embedded font data once per constructed look, and the popup
    // font takes its height from it.
    return juce::Font (juce::Typeface::createSystemTypefaceFor (OndrelBinary::RobotoRegular_ttf,
                                                                (size_t) OndrelBinary::RobotoRegular_ttfSize));
}
} // namespace

OndrelLookAndFeel::OndrelLookAndFeel (const juce::String& imageName, int frames)
    : juce::QVRLookAndFeel (imageName, frames),
      font (makeRobotoFont())
{
}

OndrelLookAndFeel::~OndrelLookAndFeel() = default;

void OndrelLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float, float,
                                          juce::Slider::SliderStyle, juce::Slider& slider)
{
    drawLinearSliderTrack (g, x, y, width, height, sliderPos, slider);
}

juce::Font OndrelLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return font.withHeight (popupFontHeight);
}

OndrelLookAndFeel::TrackGeometry OndrelLookAndFeel::getTrackGeometry (int x, int y, int width, int height,
                                                                      float sliderPos, bool horizontal)
{
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    constexpr float margin = 12.0f;

    TrackGeometry geometry;
    // A horizontal slider 24 high gives 0.25 × 24 = 6; a cross size of 60 would give 15 and is
    // capped at 12.
    geometry.thickness = juce::jmin (0.25f * (horizontal ? fh : fw), 12.0f);
    geometry.frame = { fx + 4.0f, fy + 4.0f, fw - 8.0f, fh - 8.0f };

    if (horizontal)
    {
        geometry.start = { fx + margin, fy + fh * 0.5f };
        // Maps sliderPos from the bounds onto the inset line. With x 0, width 250 and sliderPos
        // 125, the value point lies at 12 + 226 × 0.5 = 125; at sliderPos 250 it lies at 238, 12
        // short of the edge.
        geometry.value = { fx + margin + (fw - 2.0f * margin) * (sliderPos - fx) / fw, fy + fh * 0.5f };
    }
    else
    {
        // A vertical line starts 12 above the bottom. Its value point is 12 + (fh − 24) ×
        // (sliderPos − fy) / fh from the top.
        geometry.start = { fx + fw * 0.5f, fy + fh - margin };
        geometry.value = { fx + fw * 0.5f, fy + margin + (fh - 2.0f * margin) * (sliderPos - fy) / fh };
    }

    return geometry;
}

void OndrelLookAndFeel::drawLinearSliderTrack (juce::Graphics& g, int x, int y, int width, int height,
                                               float sliderPos, juce::Slider& slider)
{
    const auto geometry = getTrackGeometry (x, y, width, height, sliderPos, slider.isHorizontal());
    const auto t = geometry.thickness;

    if (drawFrame)
    {
        g.setColour (frameColour);
        g.drawRoundedRectangle (geometry.frame, 8.0f, 2.0f);
    }

    juce::Path line;
    line.startNewSubPath (geometry.start);
    line.lineTo (geometry.value);

    const auto stroke = [] (float thickness)
    {
        return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    };

    juce::Path glow;
    // The glow is the outline of a stroke 1.8 × t wide, shadowed with radius 2t. It is drawn
    // first, so the line covers its centre.
    stroke (1.8f * t).createStrokedPath (glow, line);
    juce::DropShadow (trackGlowColour, (int) (2.0f * t), {}).drawForPath (g, glow);

    g.setColour (trackColour);
    g.strokePath (line, stroke (t));

    // The highlight is 0.8 × t wide, so a rim of the track colour shows on each side.
    g.setColour (trackHighlightColour);
    g.strokePath (line, stroke (0.8f * t));
}
