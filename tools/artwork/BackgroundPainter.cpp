/*
 * Paints the whole panel background onto one canvas the size of layout::panel, in layers: chassis
 * colour, top band, knob plate, dark plate and hint strip, each drawn over the ones before. Each
 * plate method paints its plate first, then the wells, bezels, display window and slider grooves
 * that sit on it, at positions read from the layout. The file-scope rectangles fix the band,
 * plates and strip in panel units. Several insets match what the editor draws over the picture:
 * the display frame 21 and 1 units in, slider frames 4 in, and slider travel 12 in from each end.
 */
#include "tools/artwork/BackgroundPainter.h"

#include "tools/artwork/ArtworkLayout.h"
#include "tools/artwork/ArtworkPalette.h"
#include "tools/artwork/PaintHelpers.h"

namespace ondrel::artwork
{

namespace
{
    // In panel units the knob plate spans x 12 to 340 and the dark plate 350 to 688, leaving a
    // 10-unit gap. Both run from y 74 to 638, and the hint strip runs from 652 to 694.
    const juce::Rectangle<float> topBand   { 0.0f, 0.0f, 700.0f, 66.0f };
    const juce::Rectangle<float> knobPlate { 12.0f, 74.0f, 328.0f, 564.0f };
    const juce::Rectangle<float> darkPlate { 350.0f, 74.0f, 338.0f, 564.0f };
    const juce::Rectangle<float> hintStrip { 12.0f, 652.0f, 676.0f, 42.0f };
    constexpr float plateCorner = 8.0f;

    // The gradient spans the shape's own bounds, so any shape gets the full top-to-bottom colour
    // range wherever it sits.
    void fillVertical (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom)
    {
        const auto bounds = shape.getBounds();
        g.setGradientFill (juce::ColourGradient (top, 0.0f, bounds.getY(), bottom, 0.0f, bounds.getBottom(), false));
        g.fillPath (shape);
    }

    juce::Path roundedRect (juce::Rectangle<float> area, float corner)
    {
        juce::Path path;
        path.addRoundedRectangle (area, corner);
        return path;
    }

    /** How one raised plate of the panel is finished. */
    struct PlateFinish
    {
        juce::Colour top, bottom;
        juce::int64 streakSeed;
        float streakLight, streakDark;
        juce::Colour bevelLight, bevelDark;
    };

    /** A raised plate: its shadow on the chassis, a vertical gradient, brushed streaks and a bevel. */
    void paintPlate (juce::Graphics& g, juce::Rectangle<float> area, const PlateFinish& finish)
    {
        const auto plate = roundedRect (area, plateCorner);
        // The shadow is drawn first and 2 units down. The fill then covers its inside, so only the
        // part below and around the plate's edge shows.
        juce::DropShadow { juce::Colours::black.withAlpha (0.7f), 6, { 0, 2 } }.drawForPath (g, plate);
        fillVertical (g, plate, finish.top, finish.bottom);

        {
            // The brace scope removes the clip before the bevel, so the bevel on the plate's edge
            // is not cut off.
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (plate);
            drawBrushedStreaks (g, area, finish.streakSeed, finish.streakLight, finish.streakDark);
        }

        drawBevel (g, area, plateCorner, finish.bevelLight, finish.bevelDark);
    }
}

juce::Image BackgroundPainter::paint() const
{
    // A fresh canvas; the order of the calls below decides which layer covers which.
    auto image = makeCanvas (layout::panel.getWidth(), layout::panel.getHeight());
    juce::Graphics g (image);

    g.fillAll (palette::chassis);
    paintTopBand (g);
    paintKnobPlate (g);
    paintDarkPlate (g);
    paintHintStrip (g);
    return image;
}

void BackgroundPainter::paintTopBand (juce::Graphics& g) const
{
    g.setGradientFill (juce::ColourGradient (palette::bandTop, 0.0f, topBand.getY(),
                                             palette::bandBottom, 0.0f, topBand.getBottom(), false));
    g.fillRect (topBand);
    // The band is a plain rectangle, so its streaks need no clip.
    drawBrushedStreaks (g, topBand, 0x7a11, 0.025f, 0.05f);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // A faint 1-unit light line along the band's top edge and a dark one along its bottom edge.
    g.fillRect (topBand.withHeight (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRect (topBand.withY (topBand.getBottom() - 1.0f).withHeight (1.0f));

    // The recessed slot that holds the preset name and its buttons.
    const auto slot = layout::presetBar.toFloat().reduced (0.0f, 3.0f);
    // The slot is the preset bar less 3 units top and bottom, with corner 6. Its bevel goes on a
    // rectangle 1 unit larger with corner 7, so it follows the slot's outline just outside it,
    // dark colour first as for the other recesses.
    const auto slotPath = roundedRect (slot, 6.0f);
    g.setColour (palette::recess);
    g.fillPath (slotPath);
    drawInnerShadow (g, slotPath, juce::Colours::black, 4, { 0, 2 });
    drawBevel (g, slot.expanded (1.0f), 7.0f, juce::Colours::black.withAlpha (0.35f),
               juce::Colours::white.withAlpha (0.09f));

    // A thin divider between the name and its buttons.
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // The divider sits 216 units right of the bar's left edge, inset 7 from the slot's top and
    // bottom.
    g.fillRect (juce::Rectangle<float> ((float) layout::presetBar.getX() + 216.0f, slot.getY() + 7.0f,
                                        1.0f, slot.getHeight() - 14.0f));

    // At x 9 and 691 the screws sit symmetric in the 700-wide band; y 33 is half the band's
    // 66-unit height.
    paintScrew (g, { 9.0f, 33.0f });
    paintScrew (g, { 691.0f, 33.0f });
}

void BackgroundPainter::paintKnobPlate (juce::Graphics& g) const
{
    // The light plate gets strong light streaks and faint dark ones, with the bevel's light colour
    // first.
    paintPlate (g, knobPlate, { palette::lightPlateTop, palette::lightPlateBottom, 0x51a7e, 0.16f, 0.03f,
                                juce::Colours::white.withAlpha (0.9f), juce::Colours::black.withAlpha (0.35f) });

    // Wells, bezels and groove are painted after the plate so they sit on it.
    for (const auto& knob : { layout::depthKnob, layout::rateKnob, layout::filterKnob, layout::sensKnob })
        paintKnobWell (g, knob);

    paintToggleBezel (g, layout::doubleToggle);
    paintToggleBezel (g, layout::highPassToggle);

    // The noise groove is horizontal, and paintGroove gives it no scale marks.
    paintGroove (g, layout::noiseSlider, false);
}

void BackgroundPainter::paintKnobWell (juce::Graphics& g, juce::Rectangle<int> knob) const
{
    // All sizes below scale with the knob's width.
    const auto size = (float) knob.getWidth();
    const auto centre = knob.toFloat().getCentre();
    // The well's radius is 0.445 of the width, so a 140-wide knob gets a well 124.6 across.
    const auto wellRadius = size * 0.445f;

    juce::Path well;
    well.addEllipse (juce::Rectangle<float> (wellRadius * 2.0f, wellRadius * 2.0f).withCentre (centre));

    // A lit lip around the well, as if the plate were pressed in around the knob.
    const auto lip = juce::Rectangle<float> (wellRadius * 2.0f + 3.0f, wellRadius * 2.0f + 3.0f).withCentre (centre);
    // The lip is 1.5 units larger than the well on each side and shaded dark at top to light at
    // bottom. The well fill then covers all of it but that ring.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.22f), 0.0f, lip.getY(),
                                             juce::Colours::white.withAlpha (0.9f), 0.0f, lip.getBottom(), false));
    g.fillEllipse (lip);

    fillVertical (g, well, palette::well.darker (0.4f), palette::well);
    // The inner shadow blurs over 4% of the width and drops 1.5% + 1 units. A 140-wide knob gets
    // blur 6 and offset 3.
    drawInnerShadow (g, well, juce::Colours::black, juce::roundToInt (size * 0.04f), { 0, juce::roundToInt (size * 0.015f) + 1 });

    // The scale: a mark every tenth of the sweep, long at the ends and the middle, with
    // short marks between.
    constexpr int minorTicks = 21;
    // Marks start at 0.475 of the width, just outside the well's 0.445 radius.
    const auto inner = size * 0.475f;
    for (int i = 0; i < minorTicks; ++i)
    {
        // 21 marks give 20 steps. Index 5 gives proportion 0.25 and, being odd, a short faint
        // mark. The 11 even indices are the tenth marks, and indices 0, 10 and 20 are the longest,
        // at 0.06 of the width.
        const auto proportion = (float) i / (float) (minorTicks - 1);
        const auto angle = layout::sweepStart + proportion * (layout::sweepEnd - layout::sweepStart);
        const auto major = i % 2 == 0;
        const auto emphasised = i == 0 || i == minorTicks - 1 || i == minorTicks / 2;
        const auto length = size * (emphasised ? 0.06f : (major ? 0.042f : 0.026f));
        // Knobs wider than 100 get thicker lines.
        const auto width = size > 100.0f ? (major ? 1.6f : 1.1f) : (major ? 1.3f : 1.0f);

        g.setColour (palette::textDark.withAlpha (major ? 0.85f : 0.45f));
        g.drawLine (juce::Line<float> (pointOnCircle (centre, inner, angle),
                                       pointOnCircle (centre, inner + length, angle)), width);
    }
}

void BackgroundPainter::paintToggleBezel (juce::Graphics& g, juce::Rectangle<int> toggle) const
{
    // toggleCap is relative to a toggle's own origin, so it is moved onto this toggle. The bezel
    // is 4 units larger with corner 9, and its bevel 1 further out with corner 10.
    const auto cap = layout::toggleCap().translated ((float) toggle.getX(), (float) toggle.getY());
    const auto bezel = cap.expanded (4.0f);
    const auto bezelPath = roundedRect (bezel, 9.0f);

    g.setColour (juce::Colour (0xFF9D9EA4));
    g.fillPath (bezelPath);
    drawInnerShadow (g, bezelPath, juce::Colours::black.withAlpha (0.7f), 4, { 0, 2 });
    drawBevel (g, bezel.expanded (1.0f), 10.0f, juce::Colours::black.withAlpha (0.2f), juce::Colours::white.withAlpha (0.9f));
}

void BackgroundPainter::paintDarkPlate (juce::Graphics& g) const
{
    // The dark plate's dark streaks are stronger than its light ones, the reverse of the knob
    // plate.
    paintPlate (g, darkPlate, { palette::darkPlateTop, palette::darkPlateBottom, 0xda2c, 0.03f, 0.08f,
                                juce::Colours::white.withAlpha (0.14f), juce::Colours::black.withAlpha (0.5f) });

    paintDisplayWindow (g);
    paintGroove (g, layout::smoothSlider, false);
    paintGroove (g, layout::inSlider, true);
    paintGroove (g, layout::outSlider, true);
    paintGroove (g, layout::mixSlider, true);
}

void BackgroundPainter::paintDisplayWindow (juce::Graphics& g) const
{
    // The visualiser frames itself 21 units in from its sides and 1 from top and bottom.
    const auto frame = layout::visualiser.toFloat().reduced (21.0f, 1.0f);

    // The bezel ring reaches 6 units outside the frame, and the glass starts 1 unit inside it.
    const auto bezel = frame.expanded (6.0f);
    const auto bezelPath = roundedRect (bezel, 9.0f);
    g.setColour (juce::Colour (0xFF131417));
    g.fillPath (bezelPath);
    drawInnerShadow (g, bezelPath, juce::Colours::black, 3, { 0, 1 });
    drawBevel (g, bezel.expanded (1.0f), 10.0f, juce::Colours::black.withAlpha (0.5f), juce::Colours::white.withAlpha (0.1f));

    const auto glass = frame.reduced (1.0f);
    const auto glassPath = roundedRect (glass, 3.0f);
    // The last argument makes the gradient radial: it is centred on the glass and reaches
    // palette::displayGlass at the glass's top-left corner.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF16141F), glass.getCentreX(), glass.getCentreY(),
                                             palette::displayGlass, glass.getX(), glass.getY(), true));
    g.fillPath (glassPath);

    // A faint grid; the middle line is where a silent single-channel trace rests.
    const juce::Graphics::ScopedSaveState state (g);
    // The save state lasts to the end of the function, so the grid, resting line, sheen and inner
    // shadow are all clipped to the glass.
    g.reduceClipRegion (glassPath);
    g.setColour (juce::Colours::white.withAlpha (0.045f));
    // 7 vertical lines split the glass into 8 columns, and 5 horizontal lines split it into 6
    // rows.
    for (int i = 1; i < 8; ++i)
        g.fillRect (juce::Rectangle<float> (glass.getX() + glass.getWidth() * (float) i / 8.0f, glass.getY(), 1.0f, glass.getHeight()));
    for (int i = 1; i < 6; ++i)
        g.fillRect (juce::Rectangle<float> (glass.getX(), glass.getY() + glass.getHeight() * (float) i / 6.0f, glass.getWidth(), 1.0f));

    g.setColour (palette::purple.withAlpha (0.16f));
    // The resting line is placed at a fixed 38 + 75 units below the visualiser's top, not relative
    // to the glass.
    g.fillRect (juce::Rectangle<float> (glass.getX(), (float) layout::visualiser.getY() + 38.0f + 75.0f, glass.getWidth(), 1.0f));

    // A sheen over the top half fades from 5% white to clear at the centre.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 0.0f, glass.getY(),
                                             juce::Colours::transparentWhite, 0.0f, glass.getCentreY(), false));
    g.fillRect (glass.withHeight (glass.getHeight() * 0.5f));
    drawInnerShadow (g, glassPath, juce::Colours::black, 6, { 0, 2 });
}

void BackgroundPainter::paintGroove (juce::Graphics& g, juce::Rectangle<int> slider, bool vertical) const
{
    // The slider's frame sits 4 units inside its bounds; the groove lies just within it.
    const auto groove = slider.toFloat().reduced (5.0f);
    // The corner is half the shorter side, so the ends are fully round. A 40-high horizontal
    // slider gives a groove 30 high with corner 15.
    const auto corner = juce::jmin (groove.getWidth(), groove.getHeight()) * 0.5f;
    const auto groovePath = roundedRect (groove, corner);

    g.setColour (palette::recess);
    g.fillPath (groovePath);
    drawInnerShadow (g, groovePath, juce::Colours::black, 3, { 0, 1 });
    drawBevel (g, groove.expanded (1.0f), corner + 1.0f, juce::Colours::black.withAlpha (0.3f), juce::Colours::white.withAlpha (0.14f));

    // Scale marks along the travel, which keeps 12 units free at each end.
    constexpr int marks = 11;
    // The travel is the slider less 12 units at each end along its length. The 11 marks fall at
    // tenths; marks 0, 5 and 10 are 6 long and the rest 3.5.
    const auto travel = vertical ? slider.toFloat().reduced (0.0f, 12.0f) : slider.toFloat().reduced (12.0f, 0.0f);
    g.setColour (palette::textLight.withAlpha (0.35f));

    for (int i = 0; i < marks; ++i)
    {
        const auto proportion = (float) i / (float) (marks - 1);
        const auto length = (i == 0 || i == marks - 1 || i == marks / 2) ? 6.0f : 3.5f;

        if (vertical)
        {
            // Vertical marks count upward from the bottom and end 3 units left of the slider.
            const auto y = travel.getBottom() - proportion * travel.getHeight();
            g.fillRect (juce::Rectangle<float> (slider.toFloat().getX() - 3.0f - length, y - 0.5f, length, 1.0f));
        }
        else if (slider != layout::noiseSlider)
        {
            // Horizontal marks hang from 3 units below the slider. This branch is skipped for the
            // noise slider, so it gets no marks.
            const auto x = travel.getX() + proportion * travel.getWidth();
            g.fillRect (juce::Rectangle<float> (x - 0.5f, slider.toFloat().getBottom() + 3.0f, 1.0f, length));
        }
    }
}

void BackgroundPainter::paintHintStrip (juce::Graphics& g) const
{
    const auto strip = roundedRect (hintStrip, 6.0f);
    // Same shadow-then-fill order as the plates, with a slightly tighter shadow.
    juce::DropShadow { juce::Colours::black.withAlpha (0.7f), 5, { 0, 1 } }.drawForPath (g, strip);
    fillVertical (g, strip, palette::hintStripTop, palette::hintStripBottom);

    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (strip);
        drawBrushedStreaks (g, hintStrip, 0x41a7, 0.2f, 0.03f);
    }

    // The bevel is given light colour first, like the raised plates. It lies on the strip itself
    // rather than 1 unit outside, as the recess bevels do.
    drawBevel (g, hintStrip, 6.0f, juce::Colours::white.withAlpha (0.9f), juce::Colours::black.withAlpha (0.3f));
}

void BackgroundPainter::paintScrew (juce::Graphics& g, juce::Point<float> centre) const
{
    // The head is 7 across, shaded from lighter top to darker bottom and ringed by a thin dark
    // rim.
    const auto head = juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF6A6B71), 0.0f, head.getY(),
                                             juce::Colour (0xFF2A2B2F), 0.0f, head.getBottom(), false));
    g.fillEllipse (head);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (head, 0.8f);

    g.setColour (juce::Colour (0xFF1A1B1E));
    // The slot joins two points 2.6 from the centre at angles 0.6 and 0.6 + pi, so it crosses the
    // head through its centre.
    g.drawLine (juce::Line<float> (pointOnCircle (centre, 2.6f, 0.6f), pointOnCircle (centre, 2.6f, 0.6f + juce::MathConstants<float>::pi)), 1.1f);
}

} // namespace ondrel::artwork
