#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ondrel::artwork
{

/** An empty, fully transparent 32-bit picture rendered by JUCE's software renderer, which
    gives the same pixels on every run and machine. */
juce::Image makeCanvas (int width, int height);

/** Shadow cast inwards from the edge of a shape, as on a recess cut into the panel. */
void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour,
                      int radius, juce::Point<int> offset);

/** Fine horizontal streaks of a brushed metal surface inside area, from a fixed seed. */
void drawBrushedStreaks (juce::Graphics& g, juce::Rectangle<float> area, juce::int64 seed,
                         float lightAlpha, float darkAlpha);

/** A one-pixel edge that is lit on top and shaded at the bottom. */
void drawBevel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                juce::Colour light, juce::Colour dark);

/** A point at distance radius from centre, at angle radians clockwise from 12 o'clock. */
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle);

/** The glyph outlines of text in font, with the baseline at y = 0 and the text starting at x = 0. */
juce::Path textPath (const juce::Font& font, const juce::String& text);

} // namespace ondrel::artwork
