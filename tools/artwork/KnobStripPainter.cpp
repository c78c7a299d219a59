/*
 * Paints a knob film strip into one tall picture, frame by frame. paintStrip clips and shifts the
 * Graphics to each frame's square and hands paintFrameAt a proportion of the sweep. paintFrameAt
 * turns that into an angle and paints four layers back to front: value arc, knurled skirt, metal
 * top, pointer. The machined top is rendered pixel by pixel once, in the constructor, and copied
 * unchanged into every frame, since its lighting does not turn. All sizes come from unit, as
 * fractions of the frame size.
 */
#include "tools/artwork/KnobStripPainter.h"

#include "tools/artwork/ArtworkLayout.h"
#include "tools/artwork/ArtworkPalette.h"
#include "tools/artwork/PaintHelpers.h"

namespace ondrel::artwork
{

namespace
{
    // Radii as fractions of the frame size.
    constexpr float arcRadius = 0.405f;
    // Lying between the arc's and the top's radii, the skirt leaves the lit arc visible outside it
    // and shows as a ring around the top.
    constexpr float skirtRadius = 0.33f;
    constexpr float topRadius = 0.262f;

    // 48 knurls sit 7.5 degrees apart.
    constexpr int knurlCount = 48;

    // Concentric machining on a round top, lit from above: the grooves reflect the light in
    // two opposite fans, and fine rings of varying depth break up the surface.
    juce::Image paintMachinedDisc (int frameSize, float radius)
    {
        auto image = makeCanvas (frameSize, frameSize);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        const auto centre = (float) frameSize * 0.5f;
        const auto quarterTurn = juce::MathConstants<float>::pi * 0.25f;

        for (int y = 0; y < frameSize; ++y)
        {
            for (int x = 0; x < frameSize; ++x)
            {
                // Distances are taken from pixel centres, hence the half pixel.
                const auto dx = (float) x + 0.5f - centre;
                const auto dy = (float) y + 0.5f - centre;
                const auto r = std::sqrt (dx * dx + dy * dy);
                // A one-pixel soft edge: with radius 26.2, a pixel centre at r = 26.0 gets
                // coverage 0.7, and one at 26.7 or beyond gets none.
                const auto coverage = juce::jlimit (0.0f, 1.0f, radius - r + 0.5f);

                if (coverage <= 0.0f)
                    continue;

                // Angle clockwise from 12 o'clock, the same convention as pointOnCircle.
                const auto a = std::atan2 (dx, -dy);
                // Peaks at a = pi/4 and 5pi/4, the two opposite fans; the sixth power narrows
                // them.
                const auto sheen = std::pow (std::abs (std::cos (a - quarterTurn)), 6.0f);
                const auto shade = 0.5f + 0.5f * std::cos (a);
                const auto rings = 0.018f * std::sin (r * 2.9f) + 0.012f * std::sin (r * 7.7f + 1.3f);
                // At the top (a = 0): shade 1, sheen about 0.125, so brightness is about 0.80
                // before the rings.
                const auto brightness = juce::jlimit (0.0f, 1.0f, 0.67f + 0.1f * shade + 0.24f * sheen + rings);

                // Coverage goes only into alpha, so the edge blends with whatever the disc is
                // drawn over.
                pixels.setPixelColour (x, y, palette::metalBase.withBrightness (brightness).withAlpha (coverage));
            }
        }

        return image;
    }
}

KnobStripPainter::KnobStripPainter (int frameSizeToUse, int numFramesToUse)
    : frameSize (frameSizeToUse),
      numFrames (numFramesToUse),
      centre ((float) frameSizeToUse * 0.5f, (float) frameSizeToUse * 0.5f),
      metalTop (paintMachinedDisc (frameSizeToUse, topRadius * (float) frameSizeToUse))
{
    // numFrames must exceed 1 because paintStrip divides by numFrames - 1.
    jassert (frameSize > 0 && numFrames > 1);
}

juce::Image KnobStripPainter::paintStrip() const
{
    auto strip = makeCanvas (frameSize, frameSize * numFrames);
    juce::Graphics g (strip);

    for (int k = 0; k < numFrames; ++k)
    {
        // setOrigin is relative, so without restoring, the offsets would add up from frame to
        // frame.
        const juce::Graphics::ScopedSaveState state (g);
        // Keeps shadows and glows from spilling into the neighbouring frames.
        g.reduceClipRegion (0, k * frameSize, frameSize, frameSize);
        g.setOrigin (0, k * frameSize);
        // With 5 frames the proportions are 0, 0.25, 0.5, 0.75 and 1.
        paintFrameAt (g, (float) k / (float) (numFrames - 1));
    }

    return strip;
}

void KnobStripPainter::paintFrameAt (juce::Graphics& g, float proportion) const
{
    const auto angle = layout::sweepStart + proportion * (layout::sweepEnd - layout::sweepStart);

    // Order matters: the skirt's shadow falls over the arc, and the pointer must sit above the
    // top.
    paintValueArc (g, angle);
    paintSkirt (g, angle);
    paintMetalTop (g);
    paintPointer (g, angle);
}

void KnobStripPainter::paintValueArc (juce::Graphics& g, float angle) const
{
    const auto radius = unit (arcRadius);
    const auto thickness = juce::jmax (2.6f, unit (0.034f));

    juce::Path track;
    // The dark track covers the whole sweep in every frame.
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                         layout::sweepStart, layout::sweepEnd, true);
    g.setColour (juce::Colour (0xFF34353B));
    g.strokePath (track, juce::PathStrokeType (thickness + 1.0f, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));

    // At proportion 0 the angle equals sweepStart, so the first frame shows only the track.
    if (angle <= layout::sweepStart)
        return;

    juce::Path lit;
    lit.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, layout::sweepStart, angle, true);

    juce::Path glow;
    // The glow is cast from a stroke 1.6 times wider than the lit arc, so it reaches beyond the
    // arc's edges.
    juce::PathStrokeType (thickness * 1.6f, juce::PathStrokeType::curved,
                          juce::PathStrokeType::rounded).createStrokedPath (glow, lit);
    juce::DropShadow { palette::tealGlow, juce::roundToInt (juce::jmax (3.0f, unit (0.035f))), {} }
        .drawForPath (g, glow);

    g.setColour (palette::teal);
    g.strokePath (lit, juce::PathStrokeType (thickness, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    // A thinner, lighter stroke along the middle gives the lit arc a highlight.
    g.setColour (palette::tealHighlight);
    g.strokePath (lit, juce::PathStrokeType (thickness * 0.45f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
}

void KnobStripPainter::paintSkirt (juce::Graphics& g, float angle) const
{
    const auto radius = unit (skirtRadius);
    const auto bounds = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    juce::Path disc;
    disc.addEllipse (bounds);

    // Offset downwards, matching the light from above.
    juce::DropShadow { juce::Colour (0xB0000000), juce::roundToInt (unit (0.06f)),
                       { 0, juce::roundToInt (unit (0.025f)) } }.drawForPath (g, disc);

    g.setGradientFill (juce::ColourGradient (palette::skirtTop, 0.0f, bounds.getY(),
                                             palette::skirtBottom, 0.0f, bounds.getBottom(), false));
    g.fillPath (disc);

    // Knurls turn with the knob; their brightness follows the fixed light from above.
    const auto inner = radius - unit (0.05f);
    for (int i = 0; i < knurlCount; ++i)
    {
        const auto a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) knurlCount;
        // facing is 1 at the top and 0 at the bottom, so alpha runs from 0.18 down to 0.05.
        const auto facing = 0.5f + 0.5f * std::cos (a);
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.13f * facing));
        // The outer end stops 0.6 px inside the skirt's edge.
        g.drawLine (juce::Line<float> (pointOnCircle (centre, inner, a),
                                       pointOnCircle (centre, radius - 0.6f, a)),
                    juce::jmax (0.7f, unit (0.007f)));
    }

    // Rim: lit at the top, shaded at the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), 0.0f, bounds.getY(),
                                             juce::Colours::black.withAlpha (0.5f), 0.0f, bounds.getBottom(), false));
    g.drawEllipse (bounds.reduced (0.5f), 1.0f);
}

void KnobStripPainter::paintMetalTop (juce::Graphics& g) const
{
    const auto radius = unit (topRadius);
    const auto bounds = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    juce::Path disc;
    disc.addEllipse (bounds);

    juce::DropShadow { juce::Colour (0x90000000), juce::roundToInt (juce::jmax (2.0f, unit (0.02f))),
                       { 0, 1 } }.drawForPath (g, disc);

    // metalTop has the frame's size, so drawing it at the origin centres it.
    g.drawImageAt (metalTop, 0, 0);

    // A light top-to-bottom tint over the machining.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.15f), 0.0f, bounds.getY(),
                                             juce::Colours::black.withAlpha (0.12f), 0.0f, bounds.getBottom(), false));
    g.fillPath (disc);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.8f), 0.0f, bounds.getY(),
                                             juce::Colours::black.withAlpha (0.45f), 0.0f, bounds.getBottom(), false));
    g.drawEllipse (bounds.reduced (0.5f), 1.0f);
}

void KnobStripPainter::paintPointer (juce::Graphics& g, float angle) const
{
    const auto engravingWidth = juce::jmax (2.0f, unit (0.026f));
    const juce::Line<float> engraving (pointOnCircle (centre, unit (0.07f), angle),
                                       pointOnCircle (centre, unit (topRadius) - unit (0.03f), angle));

    // A wider, translucent white stroke under the engraving leaves a lit edge on both sides.
    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.drawLine (engraving, engravingWidth + 1.4f);
    g.setColour (palette::pointerEngraving);
    g.drawLine (engraving, engravingWidth);

    // The mark spans the skirt, just clear of the top's and the skirt's edges.
    const juce::Line<float> mark (pointOnCircle (centre, unit (topRadius) + unit (0.012f), angle),
                                  pointOnCircle (centre, unit (skirtRadius) - unit (0.012f), angle));
    // The mark is stroked as a path so that the rounded ends of the stroke type apply.
    juce::Path markPath;
    markPath.startNewSubPath (mark.getStart());
    markPath.lineTo (mark.getEnd());
    g.setColour (palette::pointerMark);
    g.strokePath (markPath, juce::PathStrokeType (juce::jmax (1.8f, unit (0.022f)),
                                                  juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
}

} // namespace ondrel::artwork
