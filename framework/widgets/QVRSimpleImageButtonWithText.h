#pragma once

#include "framework/widgets/QVRSimpleImageButton.h"

namespace juce
{

/** A parameter-bound image button that writes its text over its pictures, in the on colour
    while it is held down or on. Only presses inside its hit area count.
*/
class QVRSimpleImageButtonWithText : public QVRSimpleImageButton
{
public:
    QVRSimpleImageButtonWithText() = default;

    void mouseDown (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;
    void paint (Graphics&) override;

    String buttonText;
    Font textFont;
    int textOffsetX = 0, textOffsetY = 0;
    Colour textOffColour, textOnColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRSimpleImageButtonWithText)
};

} // namespace juce
