#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu's item (or submenu) with this text, searched below submenus too; null when there is none. */
inline const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();

    return nullptr;
}
