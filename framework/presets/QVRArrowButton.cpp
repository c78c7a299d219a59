/*
 * Draws a push button as an optional rounded, outlined background with a chevron on top. The
 * constructor builds the chevron once in a unit square. getPlacedArrow scales a copy of it to the
 * button's size for the current arrowStyle, and paintButton draws the background, then the shadow,
 * then the chevron from that placed copy. arrowStyle and drawBackground are read at each paint, so
 * changing them needs only a repaint.
 */
#include "framework/presets/QVRArrowButton.h"

namespace juce
{

QVRArrowButton::QVRArrowButton (const String& name, float rotation, Colour colour)
    : Button (name),
      arrowColour (colour)
{
    // The three points form a "<" in the unit square with its tip at the left middle; turning it
    // about (0.5, 0.5) keeps it in that square, and a rotation of pi gives ">".
    arrowPath.startNewSubPath (1.0f, 0.0f);
    arrowPath.lineTo (0.0f, 0.5f);
    arrowPath.lineTo (1.0f, 1.0f);
    arrowPath.applyTransform (AffineTransform::rotation (rotation, 0.5f, 0.5f));
}

Path QVRArrowButton::getPlacedArrow (float width, float height) const
{
    // Works on a copy so arrowPath stays in unit coordinates. For style 0 on a 24 by 24 button the
    // chevron is stretched into a box at (8, 6), 6 wide and 12 high.
    auto placed = arrowPath;

    if (arrowStyle == 0)
        placed.scaleToFit (width / 3.0f, height / 4.0f, width / 4.0f, height / 2.0f, false);
    else if (arrowStyle == 1)
        placed.scaleToFit (6.0f, 6.0f, width - 12.0f, height - 12.0f, false);

    return placed;
}

void QVRArrowButton::paintButton (Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // Inset by half a pixel so the 1-pixel outline covers whole pixels; jmax keeps the size from
    // going negative on a button under one pixel wide.
    const Rectangle<float> area (0.5f, 0.5f, jmax (0.0f, width - 1.0f), jmax (0.0f, height - 1.0f));
    const auto base = findColour (TextButton::buttonColourId);

    if (drawBackground)
    {
        // Saturation rises while this button or a child has the keyboard focus; alpha halves while
        // disabled. A press contrasts more than a hover.
        auto fill = base.withMultipliedSaturation (hasKeyboardFocus (true) ? 1.3f : 0.9f)
                        .withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f);

        if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
            fill = fill.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

        constexpr auto cornerSize = 6.0f;
        const auto outline = findColour (ComboBox::outlineColourId);
        const auto left = isConnectedOnLeft();
        const auto right = isConnectedOnRight();

        Path shape;
        // Corners on a side joined to a neighbour stay square, so connected buttons meet flush.
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                   cornerSize, cornerSize, ! left, ! right, ! left, ! right);

        g.setColour (fill);
        g.fillPath (shape);
        g.setColour (outline);
        g.strokePath (shape, PathStrokeType (1.0f));
    }

    const auto placed = getPlacedArrow (width, height);

    // The shadow goes under the chevron; its radius drops from 4 to 2 while the button is held
    // down.
    DropShadow (base.withAlpha (0.3f), shouldDrawButtonAsDown ? 2 : 4, {}).drawForPath (g, placed);

    g.setColour (arrowColour);

    // Style 0 strokes the open chevron and style 1 fills it.
    if (arrowStyle == 0)
        g.strokePath (placed, PathStrokeType (2.0f, PathStrokeType::mitered, PathStrokeType::butt));
    else if (arrowStyle == 1)
        g.fillPath (placed);
}

} // namespace juce
