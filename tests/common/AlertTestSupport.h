#pragma once

#include "MessagePump.h"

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
