/*
 * Carries the press that opened a menu until the menu answers. When nothing was chosen, it checks
 * whether the same mouse source's last press belongs to the same click sequence and landed on the
 * name, and if so opens the name's editor.
 */
#include "framework/presets/DoubleClickThroughMenu.h"

namespace juce
{

DoubleClickThroughMenu::DoubleClickThroughMenu (const MouseEvent& press)
    : sourceIndex (press.source.getIndex()),
      pressTime (press.eventTime)
{
}

void DoubleClickThroughMenu::menuClosed (int result, Label& name) const
{
    // A chosen item, a menu opened without a press (index -1), or a name no longer showing ends
    // here.
    if (result != 0 || sourceIndex < 0 || ! name.isShowing())
        return;

    const auto* source = Desktop::getInstance().getMouseSource (sourceIndex);

    if (source == nullptr)
        return;

    // The menu's own press ends a click sequence no later than two intervals after it began.
    const auto lastPress = source->getLastMouseDownTime();
    const auto sameSequence = lastPress > pressTime
                           && lastPress - pressTime < RelativeTime::milliseconds (2 * MouseEvent::getDoubleClickTimeout())
                           && source->getNumberOfMultipleClicks() > 1;

    if (sameSequence
        && name.getScreenBounds().toFloat().contains (source->getLastMouseDownPosition())
        && name.isEnabled()
        && name.isEditableOnDoubleClick())
        name.showEditor();
}

} // namespace juce
