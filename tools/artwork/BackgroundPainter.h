#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ondrel::artwork
{

/** Paints the 700 x 700 panel: a dark top band with a slot for the preset bar, a light
    brushed plate for the knobs (dark captions read on it) with wells, scales and toggle
    bezels, a dark plate for the display and the linear sliders (light captions read on it),
    and a light strip for the hint line. The editor draws every text, so the panel has none.
*/
class BackgroundPainter
{
public:
    juce::Image paint() const;

private:
    void paintTopBand (juce::Graphics& g) const;
    void paintKnobPlate (juce::Graphics& g) const;
    void paintKnobWell (juce::Graphics& g, juce::Rectangle<int> knob) const;
    void paintToggleBezel (juce::Graphics& g, juce::Rectangle<int> toggle) const;
    void paintDarkPlate (juce::Graphics& g) const;
    void paintDisplayWindow (juce::Graphics& g) const;
    void paintGroove (juce::Graphics& g, juce::Rectangle<int> slider, bool vertical) const;
    void paintHintStrip (juce::Graphics& g) const;
    void paintScrew (juce::Graphics& g, juce::Point<float> centre) const;
};

} // namespace ondrel::artwork
