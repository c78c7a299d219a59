#pragma once

#include "framework/lookandfeel/QVRLookAndFeel.h"

/** The look of the product's knobs and sliders: the framework's film-strip knobs and value
    bubbles, with linear sliders drawn as a glowing vector line and bubble text in Roboto.
*/
class OndrelLookAndFeel : public juce::QVRLookAndFeel
{
public:
    /** Where the value line of a linear slider lies within the slider's bounds. */
    struct TrackGeometry
    {
        float thickness = 0.0f;
        juce::Point<float> start, value;
        juce::Rectangle<float> frame;
    };

    OndrelLookAndFeel (const juce::String& imageName, int frames);
    ~OndrelLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    juce::Font getSliderPopupFont (juce::Slider&) override;

    /** Draws the value line, its glow and, when enabled, the frame. */
    void drawLinearSliderTrack (juce::Graphics& g, int x, int y, int width, int height,
                                float sliderPos, juce::Slider& slider);

    /** The line keeps 12 pixels free at both ends and is a quarter of the cross size thick, at most 12. */
    static TrackGeometry getTrackGeometry (int x, int y, int width, int height, float sliderPos, bool horizontal);

    juce::Colour trackHighlightColour { 0x00000000 };
    juce::Colour trackColour { 0x00000000 };
    juce::Colour trackGlowColour { 0x00000000 };
    juce::Colour frameColour { 0x00000000 };
    juce::Font font;
    bool drawFrame = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelLookAndFeel)
};
