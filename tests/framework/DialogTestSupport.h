#pragma once

#include "AlertTestSupport.h"
#include "MessagePump.h"
#include "ModalWindowTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Clicks the dialog's button with this text as a user would, and waits until the dialog is gone
    and its answer, which the modal manager posts, has been delivered. */
inline void pressButton (juce::AlertWindow& dialog, const juce::String& text)
{
    juce::Component::SafePointer<juce::AlertWindow> watched (&dialog);
    juce::Button* button = nullptr;

    for (auto* child : dialog.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
            button = b;

    ASSERT_NE (button, nullptr) << "no button " << text;
    button->triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&watched] { return watched == nullptr || ! watched->isCurrentlyModal(); }));
    EXPECT_TRUE (pumpPostedMessages());
}

/** Expects a framework message box with this title and message in front, then closes it. */
inline void expectMessageBox (const juce::String& title, const juce::String& message)
{
    auto* box = waitForAlert();
    ASSERT_NE (box, nullptr) << "no message box " << title;
    EXPECT_EQ (box->getName(), title);
    EXPECT_EQ (box->getDescription(), message);
    pressButton (*box, "OK");
}
