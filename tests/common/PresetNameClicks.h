#pragma once

#include "MessagePump.h"
#include "PeerMouse.h"

#include <gtest/gtest.h>

/** Clicks on a preset bar's name as a user does, through the window's peer, and what each kind of
    click must lead to: a single click opens the menu at once, a double or triple click ends with
    the name's editor open and no menu, and a second click after the interval only closes the menu.
    Both preset bars are held to the same cases.
*/
struct PresetNameClick
{
    const char* name;
    int presses;
    int spacingMs;
    bool edits;

    static std::vector<PresetNameClick> allCases()
    {
        return {
            { "single click", 1, 0, false },
            { "double click 80 ms apart", 2, 80, true },
            { "double click 300 ms apart", 2, 300, true },
            { "triple click 80 ms apart", 3, 80, true },
            { "second click after the double-click interval", 2, juce::MouseEvent::getDoubleClickTimeout() + 200, false },
        };
    }

    /** Clicks on `label`, a child of the shown `bar`, and checks the outcome. */
    void clickAndCheck (juce::Component& bar, juce::Label& label) const
    {
        const auto onName = bar.getLocalPoint (&label, label.getLocalBounds().getCentre());
        const auto start = PeerMouse::freshTime();

        // An open menu judges where a press lands by the pointer, which a real mouse has on the name.
        juce::Desktop::setMousePosition (label.getScreenBounds().getCentre());

        for (int i = 0; i < presses; ++i)
        {
            PeerMouse::click (bar, onName, start + i * spacingMs);

            // The first press opens the menu while it is handled, without waiting for a second one.
            if (i == 0)
            {
                EXPECT_TRUE (PeerMouse::isMenuOpen());
            }
        }

        if (edits)
        {
            EXPECT_TRUE (pumpMessagesUntil ([&label] { return label.isBeingEdited() && ! PeerMouse::isMenuOpen(); }));

            // Long enough for a menu opened again by a late timer or message to show.
            EXPECT_FALSE (pumpMessagesUntil (PeerMouse::isMenuOpen, juce::MouseEvent::getDoubleClickTimeout() + 300));
            EXPECT_TRUE (label.isBeingEdited());
        }
        else if (presses == 1)
        {
            EXPECT_TRUE (pumpMessagesUntil (PeerMouse::isMenuOpen));
            EXPECT_FALSE (label.isBeingEdited());
        }
        else
        {
            // A later press only closes the menu; the editor would open in the menu's answer, before it goes.
            EXPECT_TRUE (pumpMessagesUntil ([] { return ! PeerMouse::isMenuOpen(); }));
            EXPECT_FALSE (label.isBeingEdited());
        }
    }
};

/** Later tests of this process find the pointer where it was. */
struct ScopedPointerPosition
{
    ~ScopedPointerPosition() { juce::Desktop::setMousePosition (before); }

    const juce::Point<int> before = juce::Desktop::getMousePosition();
};
