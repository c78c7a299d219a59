/*
 * Draws the button's images and then its text on top, and passes presses and releases on only when
 * they fall inside hitTest.
 */
#include "framework/widgets/QVRSimpleImageButtonWithText.h"

namespace juce
{

void QVRSimpleImageButtonWithText::mouseDown (const MouseEvent& e)
{
    if (hitTest (e.x, e.y))
        QVRSimpleImageButton::mouseDown (e);
}

void QVRSimpleImageButtonWithText::mouseUp (const MouseEvent& e)
{
    // A release after dragging outside still reaches this button; the hitTest check drops it.
    if (hitTest (e.x, e.y))
        QVRSimpleImageButton::mouseUp (e);
}

void QVRSimpleImageButtonWithText::paint (Graphics& g)
{
    QVRSimpleImageButton::paint (g);

    g.setFont (textFont);
    // The text box starts at the offsets but keeps the full size, so an offset shifts the centred
    // text and may clip it.
    g.setColour (isDown() || getToggleState() ? textOnColour : textOffColour);
    g.drawText (buttonText,
                Rectangle<float> ((float) textOffsetX, (float) textOffsetY, (float) getWidth(), (float) getHeight()),
                Justification::centred, true);
}

} // namespace juce
