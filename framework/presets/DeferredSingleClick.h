#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{

/** Holds back what a single press does until the double-click interval has passed without another
    press, so that a double click can do something else. A preset name opens its menu on a press
    and its editor on a double click: an open menu would take the second press for itself.
*/
class DeferredSingleClick : private Timer
{
public:
    DeferredSingleClick() = default;
    ~DeferredSingleClick() override = default;

    /** A first press schedules the action; a further press of the same click sequence cancels it. */
    void pressed (const MouseEvent& e, std::function<void()> action);

    /** Drops a scheduled action. */
    void cancel();

private:
    void timerCallback() override;

    std::function<void()> pendingAction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeferredSingleClick)
};

} // namespace juce
