#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** Draws a text button's text at a height its button chooses, whatever the button's height. */
class QVRTextButtonLookAndFeel : public LookAndFeel_V4
{
public:
    QVRTextButtonLookAndFeel() = default;

    Font getTextButtonFont (TextButton&, int buttonHeight) override;

    float textButtonFontHeight = 32.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRTextButtonLookAndFeel)
};

} // namespace juce
