#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The framework's notices: an asynchronous message box with one "OK" button, in JUCE's own look,
    that closes itself. Its message is also its accessible description, so a screen reader (and a
    test) can read it.
*/
struct QVRMessageBox
{
    static void showAsync (MessageBoxIconType icon, const String& title, const String& message);
};

} // namespace juce
