/*
 * An image button bound to a parameter. The mouse overrides drop Control+Alt presses and keep the
 * right button from pressing, dragging or releasing the button. A right press instead opens
 * parameterMenu for the bound parameter when midiLearnEnabled is set. ButtonAttachment ties the
 * toggle state to a tree parameter and also records that parameter on the button, where the menu
 * finds it.
 */
#include "framework/widgets/QVRSimpleImageButton.h"

namespace juce
{

namespace
{
// Control+Alt presses belong to the host or the system, never to the button.
bool isIgnoredPress (const MouseEvent& e) noexcept
{
    return e.mods.isCtrlDown() && e.mods.isAltDown();
}
} // namespace

QVRSimpleImageButton::QVRSimpleImageButton()
{
    // A click on the button does not take the keyboard focus.
    setWantsKeyboardFocus (false);
}

QVRSimpleImageButton::~QVRSimpleImageButton() = default;

void QVRSimpleImageButton::mouseDown (const MouseEvent& e)
{
    if (isIgnoredPress (e))
        return;

    if (e.mods.isRightButtonDown())
    {
        if (midiLearnEnabled)
            parameterMenu.show (getScreenBounds(), getParameter());

        return;
    }

    QVRImageButton::mouseDown (e);
}

void QVRSimpleImageButton::mouseDrag (const MouseEvent& e)
{
    // Drags and releases with the right button held are dropped too, so a right press never clicks
    // the button.
    if (isIgnoredPress (e) || e.mods.isRightButtonDown())
        return;

    QVRImageButton::mouseDrag (e);
}

void QVRSimpleImageButton::mouseUp (const MouseEvent& e)
{
    if (isIgnoredPress (e) || e.mods.isRightButtonDown())
        return;

    QVRImageButton::mouseUp (e);
}

AudioProcessorParameter* QVRSimpleImageButton::getParameter()
{
    return parameter;
}

void QVRSimpleImageButton::setParameter (AudioProcessorParameter* newParameter)
{
    // Not owned, and nothing else is updated with it.
    parameter = newParameter;
}

//==============================================================================
QVRSimpleImageButton::ButtonAttachment::ButtonAttachment (AudioProcessorValueTreeState& state,
                                                          const String& parameterID,
                                                          QVRSimpleImageButton& button)
    : AudioProcessorValueTreeState::ButtonAttachment (state, parameterID, button)
{
    // getParameter gives null for an unknown ID, which leaves the button unbound.
    button.setParameter (state.getParameter (parameterID));
}

} // namespace juce
