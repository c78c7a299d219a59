/*
 * Small drawing routines the painters share: the blank canvas, inner shadows, brushed streaks,
 * bevel edges, angle-to-point conversion, and text outlines.
 */
#include "tools/artwork/PaintHelpers.h"

namespace ondrel::artwork
{

juce::Image makeCanvas (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour,
                      int radius, juce::Point<int> offset)
{
    const juce::Graphics::ScopedSaveState state (g);
    // The clip lets only the part of the shadow inside the shape show.
    g.reduceClipRegion (shape);

    // Everything outside the shape casts the shadow, so its blur falls inside.
    juce::Path outside;
    // An even-odd path of a large rectangle with the shape as a hole. The margin of radius * 2 +
    // 4, which is 12 px for radius 4, keeps the rectangle's outer edge from casting shadow into
    // view.
    outside.addRectangle (shape.getBounds().expanded ((float) (radius * 2 + 4)));
    outside.addPath (shape);
    outside.setUsingNonZeroWinding (false);

    juce::DropShadow { colour, radius, offset }.drawForPath (g, outside);
}

void drawBrushedStreaks (juce::Graphics& g, juce::Rectangle<float> area, juce::int64 seed,
                         float lightAlpha, float darkAlpha)
{
    // Uses the same seed, so every run paints the same streaks.
    juce::Random random (seed);

    for (auto y = area.getY(); y < area.getBottom(); y += 1.0f)
    {
        // Each row starts up to 60 px left of the area, so the streak joints don't line up from
        // row to row.
        auto x = area.getX() - random.nextFloat() * 60.0f;

        while (x < area.getRight())
        {
            // Streaks are 20 to 160 px long, clipped to the area.
            const auto length = 20.0f + random.nextFloat() * 140.0f;
            const auto light = random.nextBool();
            const auto alpha = random.nextFloat() * (light ? lightAlpha : darkAlpha);

            g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
            const auto left = juce::jmax (x, area.getX());
            const auto right = juce::jmin (x + length, area.getRight());

            if (right > left)
                g.fillRect (juce::Rectangle<float> (left, y, right - left, 1.0f));

            x += length;
        }
    }
}

void drawBevel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                juce::Colour light, juce::Colour dark)
{
    g.setGradientFill (juce::ColourGradient (light, 0.0f, area.getY(),
                                             dark, 0.0f, area.getBottom(), false));
    // Reduced by half a pixel, so the one-pixel stroke lands on whole pixels.
    g.drawRoundedRectangle (area.reduced (0.5f), cornerSize, 1.0f);
}

juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle)
{
    // Angle 0 points straight up (y falls) and angles grow clockwise.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

juce::Path textPath (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    juce::Path path;
    glyphs.createPath (path);
    return path;
}

} // namespace ondrel::artwork
