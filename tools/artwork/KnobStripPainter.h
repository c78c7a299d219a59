#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ondrel::artwork
{

/** Paints a knob's film strip: frames stacked top to bottom, frame k showing the pointer at
    k / (frames - 1) of the sweep, with a lit value arc, a dark knurled skirt and a machined
    metal top. Light comes from above and does not turn with the knob. Everything outside
    the knob stays transparent, so the panel's well shows around it.
*/
class KnobStripPainter
{
public:
    KnobStripPainter (int frameSize, int numFrames);

    juce::Image paintStrip() const;

private:
    void paintFrameAt (juce::Graphics& g, float proportion) const;
    void paintValueArc (juce::Graphics& g, float angle) const;
    void paintSkirt (juce::Graphics& g, float angle) const;
    void paintMetalTop (juce::Graphics& g) const;
    void paintPointer (juce::Graphics& g, float angle) const;

    float unit (float fractionOfSize) const { return fractionOfSize * (float) frameSize; }

    int frameSize = 0;
    int numFrames = 0;
    juce::Point<float> centre;
    juce::Image metalTop;
};

} // namespace ondrel::artwork
