#include "framework/presets/DeferredSingleClick.h"

#include <utility>

namespace juce
{

void DeferredSingleClick::pressed (const MouseEvent& e, std::function<void()> action)
{
    if (e.getNumberOfClicks() > 1)
    {
        cancel();
        return;
    }

    pendingAction = std::move (action);
    startTimer (MouseEvent::getDoubleClickTimeout());
}

void DeferredSingleClick::cancel()
{
    stopTimer();
    pendingAction = nullptr;
}

void DeferredSingleClick::timerCallback()
{
    stopTimer();

    // Moved out first: the action may press again, or delete this object's owner.
    if (auto action = std::exchange (pendingAction, nullptr))
        action();
}

} // namespace juce
