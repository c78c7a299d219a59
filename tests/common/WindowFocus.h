#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives the keyboard focus to a window on the desktop and waits until the X server has it
    there. The server refuses the focus until it shows the window, so it is asked again until then.
*/
inline bool giveWindowFocus (juce::Component& window, int timeoutMs = 10000)
{
    return pumpMessagesUntil ([&window]
    {
        auto* peer = window.getPeer();

        if (peer == nullptr)
            return false;

        if (peer->isFocused())
            return true;

        peer->grabFocus();
        return false;
    }, timeoutMs);
}
