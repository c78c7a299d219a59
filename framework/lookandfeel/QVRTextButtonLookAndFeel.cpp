/*
 * Gives every text button the font height textButtonFontHeight, whatever the button's height.
 */
#include "framework/lookandfeel/QVRTextButtonLookAndFeel.h"

namespace juce
{

Font QVRTextButtonLookAndFeel::getTextButtonFont (TextButton&, int)
{
    return Font (textButtonFontHeight);
}

} // namespace juce
