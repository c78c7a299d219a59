#pragma once

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

/** The alert window in front, or null. */
inline juce::AlertWindow* frontmostAlert()
{
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            return alert;

    return nullptr;
}

/** Waits for an alert window to come to the front. */
inline juce::AlertWindow* waitForAlert()
{
    pumpMessagesUntil ([] { return frontmostAlert() != nullptr; });
    return frontmostAlert();
}

/** Fills in a "New preset" dialog's bank and name and presses `key` where the name is typed, as
    the window's peer hands a key press on. */
inline void typeNewPresetAndPress (juce::AlertWindow& dialog, const juce::String& bank, const juce::String& name, int key)
{
    dialog.getComboBoxComponent ("bank_name")->setText (bank, juce::dontSendNotification);
    auto* nameEditor = dialog.getTextEditor ("preset_name");
    nameEditor->setText (name, false);
    nameEditor->grabKeyboardFocus();

    auto* peer = dialog.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (juce::KeyPress (key));
}

/** The banks a "New preset" dialog offers, in its own order. */
inline juce::StringArray bankNamesOffered (juce::AlertWindow& dialog)
{
    juce::StringArray offered;
    auto* banks = dialog.getComboBoxComponent ("bank_name");

    for (int i = 0; i < banks->getNumItems(); ++i)
        offered.add (banks->getItemText (i));

    return offered;
}
