/*
 * Makes each menu font from the height field's value at that moment.
 */
#include "framework/lookandfeel/PopupMenuLookAndFeel.h"

namespace QVR
{

juce::Font PopupMenuLookAndFeel::getPopupMenuFont()
{
    return juce::Font (popupMenuFontHeight);
}

} // namespace QVR
