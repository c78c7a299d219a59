/*
 * Paints the toolbar, preset and toggle button pictures, each on a fresh fixed-size canvas from
 * makeCanvas. Icons are built as paths. Toolbar icons are filled in the colour toolbarColour picks
 * for the ButtonState, and preset icons are stroked in the colour from presetColour. In the down
 * state, toolbar shapes first get a teal glow from addGlowIfDown, so the icon sits on top of it.
 * Text on the help and bypass buttons comes from the constructor's typeface, turned into glyph
 * paths and centred on a point. The toggle takes a bool instead of a ButtonState and has an on and
 * an off look.
 */
#include "tools/artwork/ButtonPainter.h"

#include "tools/artwork/ArtworkLayout.h"
#include "tools/artwork/ArtworkPalette.h"
#include "tools/artwork/PaintHelpers.h"

namespace ondrel::artwork
{

namespace
{
    const juce::PathStrokeType iconStroke { 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    const juce::PathStrokeType presetStroke { 1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

    // Centres the glyphs' bounding box, not their baseline, on the point, so the text sits
    // visually centred whatever the font's metrics.
    void fillGlyphsCentred (juce::Graphics& g, const juce::Path& glyphs, juce::Point<float> centre)
    {
        const auto bounds = glyphs.getBounds();
        g.fillPath (glyphs, juce::AffineTransform::translation (centre.x - bounds.getCentreX(),
                                                                centre.y - bounds.getCentreY()));
    }
}

ButtonPainter::ButtonPainter (juce::Typeface::Ptr typefaceToUse)
    : typeface (std::move (typefaceToUse))
{
}

juce::Colour ButtonPainter::toolbarColour (ButtonState state)
{
    // Normal breaks out to the return below, which also covers any value not listed.
    switch (state)
    {
        case ButtonState::over: return palette::iconOver;
        case ButtonState::down: return palette::tealHighlight;
        case ButtonState::normal: break;
    }

    return palette::iconNormal;
}

juce::Colour ButtonPainter::presetColour (ButtonState state)
{
    // Same scheme as toolbarColour, with separate colours for over and down.
    switch (state)
    {
        case ButtonState::over: return palette::presetIconOver;
        case ButtonState::down: return palette::iconDown;
        case ButtonState::normal: break;
    }

    return palette::iconNormal;
}

void ButtonPainter::addGlowIfDown (juce::Graphics& g, const juce::Path& shape, ButtonState state)
{
    // The shadow has no offset, so the glow surrounds the shape evenly.
    if (state == ButtonState::down)
        juce::DropShadow { palette::tealGlow, 4, {} }.drawForPath (g, shape);
}

juce::Image ButtonPainter::paintMakerLogo (ButtonState state) const
{
    // A wave of buckets handing the signal along: the maker's mark.
    auto image = makeCanvas (39, 20);
    juce::Graphics g (image);

    // 9 dots are evenly spaced over one sine period from x 4 to 35. The y swings 5 either side of
    // 10, and the radius grows from 1.25 where the sine is zero to 2.2 at its peaks. Index 2 gives
    // phase 0.25, x 11.75, y 5 and radius 2.2.
    constexpr int dots = 9;
    juce::Path mark;
    for (int i = 0; i < dots; ++i)
    {
        const auto phase = (float) i / (float) (dots - 1);
        const auto x = 4.0f + phase * 31.0f;
        const auto y = 10.0f - 5.0f * std::sin (phase * juce::MathConstants<float>::twoPi);
        const auto r = 1.25f + 0.95f * std::abs (std::sin (phase * juce::MathConstants<float>::twoPi));
        mark.addEllipse (x - r, y - r, r * 2.0f, r * 2.0f);
    }

    addGlowIfDown (g, mark, state);
    g.setColour (toolbarColour (state));
    g.fillPath (mark);
    return image;
}

juce::Image ButtonPainter::paintResize (ButtonState state) const
{
    auto image = makeCanvas (20, 20);
    juce::Graphics g (image);

    // Four corner brackets: the window grows and shrinks.
    juce::Path corners;
    // Each bracket runs 4.5 units along two sides from a corner at 3.5 or 16.5, leaving a margin
    // inside the 20-unit canvas.
    constexpr float lo = 3.5f, hi = 16.5f, len = 4.5f;
    corners.startNewSubPath (lo, lo + len); corners.lineTo (lo, lo); corners.lineTo (lo + len, lo);
    corners.startNewSubPath (hi - len, lo); corners.lineTo (hi, lo); corners.lineTo (hi, lo + len);
    corners.startNewSubPath (hi, hi - len); corners.lineTo (hi, hi); corners.lineTo (hi - len, hi);
    corners.startNewSubPath (lo + len, hi); corners.lineTo (lo, hi); corners.lineTo (lo, hi - len);

    juce::Path stroked;
    // The strokes become an outline, so the brackets and the 5-wide centre square (7.5 to 12.5,
    // centred at 10) fill as one shape and the glow follows both.
    iconStroke.createStrokedPath (stroked, corners);
    stroked.addRoundedRectangle (7.5f, 7.5f, 5.0f, 5.0f, 1.0f);

    addGlowIfDown (g, stroked, state);
    g.setColour (toolbarColour (state));
    g.fillPath (stroked);
    return image;
}

juce::Image ButtonPainter::paintHelp (ButtonState state) const
{
    auto image = makeCanvas (20, 20);
    juce::Graphics g (image);

    juce::Path ring;
    // The ring is 15.6 across, centred at 10,10, and stroked into an outline so it is filled like
    // the other toolbar icons.
    ring.addEllipse (2.2f, 2.2f, 15.6f, 15.6f);
    juce::Path shape;
    iconStroke.createStrokedPath (shape, ring);

    addGlowIfDown (g, shape, state);
    g.setColour (toolbarColour (state));
    g.fillPath (shape);
    // The question mark is filled in the colour still set from the ring, and it gets no glow of
    // its own.
    fillGlyphsCentred (g, textPath (juce::Font (typeface).withHeight (13.0f), "?"), { 10.0f, 10.0f });
    return image;
}

juce::Image ButtonPainter::paintBypass (ButtonState state) const
{
    auto image = makeCanvas (55, 20);
    juce::Graphics g (image);

    // The body is inset half a unit so the 1-wide outline falls on whole pixels. A corner of 9.5
    // makes the ends fully round at 19 high.
    const auto body = juce::Rectangle<float> (0.5f, 0.5f, 54.0f, 19.0f);
    // Down is the lit bypass look: a purple gradient, a highlight border and highlight ink.
    const auto on = state == ButtonState::down;

    if (on)
        g.setGradientFill (juce::ColourGradient (palette::purple.brighter (0.35f), 0.0f, 0.0f,
                                                 palette::purple.darker (0.35f), 0.0f, 20.0f, false));
    else
        g.setColour (juce::Colour (state == ButtonState::over ? 0xFF25262B : 0xFF18191C));
    g.fillRoundedRectangle (body, 9.5f);

    g.setColour (on ? palette::purpleHighlight.withAlpha (0.8f)
                    : (state == ButtonState::over ? juce::Colour (0xFF7A797F) : palette::sliderFrame));
    g.drawRoundedRectangle (body, 9.5f, 1.0f);

    const auto ink = on ? palette::purpleHighlight : toolbarColour (state);

    // A power symbol: an open ring with a stroke through its gap.
    juce::Path power;
    const juce::Point<float> c (10.5f, 10.0f);
    // JUCE arcs measure angles clockwise from 12 o'clock, so leaving out 0.7 radians on each side
    // opens the ring at the top. The stem from 5.6 to 1 above the centre passes through that gap.
    power.addCentredArc (c.x, c.y, 4.2f, 4.2f, 0.0f, 0.7f, juce::MathConstants<float>::twoPi - 0.7f, true);
    power.startNewSubPath (c.x, c.y - 5.6f);
    power.lineTo (c.x, c.y - 1.0f);
    g.setColour (ink);
    g.strokePath (power, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The label is centred at x 33, to the right of the symbol at 10.5.
    fillGlyphsCentred (g, textPath (juce::Font (typeface).withHeight (8.5f).withExtraKerningFactor (0.04f), "BYPASS"), { 33.0f, 10.0f });
    return image;
}

juce::Image ButtonPainter::paintPresetArrow (bool pointsLeft, ButtonState state) const
{
    auto image = makeCanvas (10, 16);
    juce::Graphics g (image);

    // Tip and back swap x with direction. The closed triangle spans y 2.5 to 13.5, with the tip at
    // mid-height 8.
    const auto tip = pointsLeft ? 1.5f : 8.5f;
    const auto back = pointsLeft ? 8.0f : 2.0f;

    juce::Path head;
    head.startNewSubPath (back, 2.5f);
    head.lineTo (tip, 8.0f);
    head.lineTo (back, 13.5f);
    head.closeSubPath();

    g.setColour (presetColour (state));
    // Outlined with presetStroke; preset buttons get no glow.
    g.strokePath (head, presetStroke);
    return image;
}

juce::Image ButtonPainter::paintPresetSave (ButtonState state) const
{
    auto image = makeCanvas (16, 16);
    juce::Graphics g (image);

    juce::Path disk;
    // The outline has quadratic rounded corners, except top right, which is cut diagonally from x
    // 11.5 to 14.5.
    disk.startNewSubPath (1.5f, 2.5f);
    disk.quadraticTo (1.5f, 1.5f, 2.5f, 1.5f);
    disk.lineTo (11.5f, 1.5f);
    disk.lineTo (14.5f, 4.5f);
    disk.lineTo (14.5f, 13.5f);
    disk.quadraticTo (14.5f, 14.5f, 13.5f, 14.5f);
    disk.lineTo (2.5f, 14.5f);
    disk.quadraticTo (1.5f, 14.5f, 1.5f, 13.5f);
    disk.closeSubPath();

    // The shutter at the top and the label at the bottom.
    disk.addRectangle (4.5f, 1.5f, 6.0f, 3.5f);
    disk.addRoundedRectangle (4.0f, 8.5f, 8.0f, 6.0f, 0.8f);

    g.setColour (presetColour (state));
    // All three subpaths are stroked, not filled, so shutter and label show as outlines inside the
    // disk.
    g.strokePath (disk, presetStroke);
    return image;
}

juce::Image ButtonPainter::paintToggle (bool on) const
{
    // The canvas is sized from doubleToggle, and the cap from layout::toggleCap is already in
    // canvas coordinates.
    auto image = makeCanvas (layout::doubleToggle.getWidth(), layout::doubleToggle.getHeight());
    juce::Graphics g (image);

    const auto cap = layout::toggleCap();
    constexpr float corner = 6.0f;

    juce::Path capPath;
    capPath.addRoundedRectangle (cap, corner);

    if (on)
    {
        // On: a wide teal glow, then a small dark shadow 1 down, then a teal gradient from top to
        // bottom, then a radial white wash over the centre.
        juce::DropShadow { palette::tealGlow, 12, {} }.drawForPath (g, capPath);
        juce::DropShadow { juce::Colour (0x60000000), 2, { 0, 1 } }.drawForPath (g, capPath);
        g.setGradientFill (juce::ColourGradient (palette::tealHighlight, 0.0f, cap.getY(),
                                                 palette::teal.withMultipliedBrightness (0.92f), 0.0f, cap.getBottom(), false));
        g.fillPath (capPath);

        // The light comes from inside the key: brightest at its centre.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.45f), cap.getCentreX(), cap.getCentreY(),
                                                 juce::Colours::white.withAlpha (0.0f), cap.getX(), cap.getCentreY(), true));
        g.fillPath (capPath);
        drawBevel (g, cap, corner, juce::Colours::white.withAlpha (0.9f), juce::Colour (0x6000806B));
    }
    else
    {
        // Off: a darker shadow 2 down under a light grey gradient, with no glow.
        juce::DropShadow { juce::Colour (0x70000000), 4, { 0, 2 } }.drawForPath (g, capPath);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFF3F4F6), 0.0f, cap.getY(),
                                                 juce::Colour (0xFFD3D4D9), 0.0f, cap.getBottom(), false));
        g.fillPath (capPath);
        drawBevel (g, cap, corner, juce::Colours::white, juce::Colour (0x50000000));
    }

    return image;
}

} // namespace ondrel::artwork
