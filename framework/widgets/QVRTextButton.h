#pragma once

#include "framework/lookandfeel/QVRTextButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** A text button whose text is half its height, or a fixed height when one is set. */
class QVRTextButton : public TextButton
{
public:
    explicit QVRTextButton (const String& name = {});
    ~QVRTextButton() override;

    void resized() override;

    /** The text height in pixels; -1 makes it half the button's height. */
    float textHeight = -1.0f;

private:
    QVRTextButtonLookAndFeel ownLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRTextButton)
};

} // namespace juce
