/*
 * An image button with a hint for a contextual help manager, an optional hover bubble showing
 * offText or onText for the toggle state, and an optional custom hit rectangle. mouseMove sends
 * the hint and creates the bubble. mouseExit, and the callback handed to the bubble, destroy it
 * through dismissOwnBubble. The bubble is also handed lastBubbleDismissalMs, and mouseMove opens
 * no new bubble within 250 ms of that time.
 */
#include "framework/widgets/QVRImageButton.h"

namespace juce
{

QVRImageButton::QVRImageButton (const String& name)
    : ImageButton (name)
{
}

QVRImageButton::~QVRImageButton()
{
    // The bubble goes first, while the button it points at is still whole.
    ownBubble.reset();
}

void QVRImageButton::setHint (const String& newHint)
{
    // The copy kept here is what mouseMove sends to the hint listener.
    SettableHintClient::setHint (newHint);
    hintText = newHint;
}

void QVRImageButton::mouseMove (const MouseEvent& e)
{
    ImageButton::mouseMove (e);

    // The hint goes out on every move, even when no bubble may be shown.
    if (hintListener != nullptr && hintText.isNotEmpty() && hintEnabled)
        hintListener->showHint (this, hintText);

    // Within 250 ms of the last dismissal no bubble opens, so a move just after it closed does not
    // bring it straight back.
    if (! hoverBubbleEnabled || Time::getMillisecondCounterHiRes() - lastBubbleDismissalMs <= 250.0)
        return;

    if (ownBubble == nullptr)
    {
        // Without popupParent the bubble is its own temporary desktop window that ignores keys and
        // clicks; with one it becomes a hidden child of that component until setVisible.
        ownBubble = std::make_unique<PopupDisplayComponent> (*this, popupParent == nullptr);

        if (popupParent != nullptr)
            popupParent->addChildComponent (*ownBubble);
        else
            ownBubble->addToDesktop (ComponentPeer::windowIsTemporary
                                     | ComponentPeer::windowIgnoresKeyPresses
                                     | ComponentPeer::windowIgnoresMouseClicks);

        ownBubble->setText (textForState());
        ownBubble->setVisible (true);
    }

    // Each move restarts the bubble's timer with hoverTimeoutMs; -1 starts none.
    if (hoverTimeoutMs != -1)
        ownBubble->startTimer (hoverTimeoutMs);
}

void QVRImageButton::mouseExit (const MouseEvent& e)
{
    ImageButton::mouseExit (e);

    if (hoverBubbleEnabled)
        dismissOwnBubble();
}

bool QVRImageButton::hitTest (int x, int y)
{
    // Bounds are exclusive: with hitAreaLeft -5 and hitAreaRight 5 on a 20-wide button, x from -4
    // to 24 counts.
    if (useCustomHitArea)
        return hitAreaLeft < x && x < getWidth() + hitAreaRight
            && hitAreaTop < y && y < getHeight() + hitAreaBottom;

    return ImageButton::hitTest (x, y);
}

void QVRImageButton::clicked()
{
    // Runs after a click has changed the toggle state, so an open bubble then names the new state.
    if (ownBubble != nullptr)
        ownBubble->setText (textForState());
}

void QVRImageButton::dismissOwnBubble()
{
    ownBubble.reset();
}

//==============================================================================
QVRImageButton::PopupDisplayComponent::PopupDisplayComponent (QVRImageButton& ownerToUse, bool isOnDesktop)
    : QVRValueBubble (ownerToUse, Font(), isOnDesktop,
                      [&ownerToUse] { ownerToUse.dismissOwnBubble(); },
                      ownerToUse.lastBubbleDismissalMs),
      owner (ownerToUse)
{
}

void QVRImageButton::PopupDisplayComponent::setText (const String& newText)
{
    // Points at the button's bounds shrunk by bubbleInsetX and bubbleInsetY on each side.
    showTextAt (newText, owner.getLocalBounds().reduced (owner.bubbleInsetX, owner.bubbleInsetY));
}

} // namespace juce
