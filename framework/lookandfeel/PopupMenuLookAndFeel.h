#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QVR
{

/** JUCE's look with a popup-menu font height of our choosing, for menus and combo boxes that
    scale with the editor.
*/
class PopupMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PopupMenuLookAndFeel() = default;

    juce::Font getPopupMenuFont() override;

    float popupMenuFontHeight = 32.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupMenuLookAndFeel)
};

} // namespace QVR
