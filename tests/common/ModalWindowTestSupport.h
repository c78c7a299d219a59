#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

inline int numModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

/** Closes whatever menus and modal windows a test left open, and waits until they are gone and
    their callbacks have run, so the next test starts clean.
*/
inline void closeAllModalWindows()
{
    juce::PopupMenu::dismissAllActiveMenus();
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessagesUntil ([] { return numModalComponents() == 0; });
    pumpPostedMessages();
}
