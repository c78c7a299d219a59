#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse input as the window system delivers it: events handed to the window's peer with the
    times they carry, so a test sets the spacing of clicks without waiting for it.
*/
class PeerMouse
{
public:
    /** Moves to the point of a component on the desktop, presses the button at `pressTime`
        (milliseconds) and releases it `holdMs` later.
    */
    static void click (juce::Component& component, juce::Point<int> local, juce::int64 pressTime,
                       juce::ModifierKeys button = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                       int holdMs = 30)
    {
        auto* peer = component.getPeer();

        if (peer == nullptr)
            return;

        const auto position = peer->globalToLocal (component.localPointToGlobal (local).toFloat());
        const auto send = [peer, position] (juce::ModifierKeys mods, juce::int64 time)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                    juce::MouseInputSource::defaultPressure, 0.0f, time);
        };

        send ({}, pressTime - 5);
        send (button, pressTime);
        send ({}, pressTime + holdMs);
    }

    /** A double click whose presses lie `spacingMs` apart. */
    static void doubleClick (juce::Component& component, juce::Point<int> local, juce::int64 firstPressTime, int spacingMs)
    {
        click (component, local, firstPressTime);
        click (component, local, firstPressTime + spacingMs);
    }

    /** A start time for a click sequence, far enough from every earlier one that no press of an
        earlier sequence counts with it as a multiple click.
    */
    static juce::int64 freshTime()
    {
        static juce::int64 next = juce::Time::currentTimeMillis();
        next += 10 * juce::MouseEvent::getDoubleClickTimeout();
        return next;
    }

    /** Whether a popup menu is open anywhere on the desktop. */
    static bool isMenuOpen()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* handler = desktop.getComponent (i)->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu)
                return true;

        return false;
    }
};
