/*
 * Sizes the text through the button's own look-and-feel, which is detached again before the button
 * is destroyed.
 */
#include "framework/widgets/QVRTextButton.h"

namespace juce
{

QVRTextButton::QVRTextButton (const String& name)
    : TextButton (name)
{
    setLookAndFeel (&ownLookAndFeel);
}

QVRTextButton::~QVRTextButton()
{
    setLookAndFeel (nullptr);
}

void QVRTextButton::resized()
{
    TextButton::resized();
    // A 40-pixel button with textHeight -1 gets 20-pixel text.
    ownLookAndFeel.textButtonFontHeight = textHeight == -1.0f ? (float) getHeight() * 0.5f : textHeight;
}

} // namespace juce
