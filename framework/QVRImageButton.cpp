/*
 * An image button that can send its hint to a listener and show a hover bubble of its own. On a
 * mouse move the bubble is created once, inside popupParent or as a temporary desktop window, and
 * filled with textForState. Leaving the button, or the bubble's timeout, destroys it. Destroying a
 * bubble stamps the dismissal time on the button, and no new bubble opens for 250 ms after that.
 * An optional custom hit area moves each edge of the clickable region by its own offset.
 */
#include "framework/QVRImageButton.h"

namespace juce
{

QVRImageButton::QVRImageButton (const String& name)
    : ImageButton (name)
{
}

QVRImageButton::~QVRImageButton()
{
    ownBubble.reset();
}

void QVRImageButton::setHint (const String& newHint)
{
    SettableHintClient::setHint (newHint);
    hintText = newHint;
}

void QVRImageButton::mouseMove (const MouseEvent& e)
{
    ImageButton::mouseMove (e);

    if (hintListener != nullptr && hintText.isNotEmpty() && hintEnabled)
        hintListener->showHint (this, hintText);

    // The 250 ms pause keeps a bubble that just timed out from reopening at once while the mouse
    // keeps moving.
    if (! hoverBubbleEnabled || Time::getMillisecondCounterHiRes() - lastBubbleDismissalMs <= 250.0)
        return;

    if (ownBubble == nullptr)
    {
        // A bubble with no parent goes on the desktop, and the second argument tells it so, so it
        // can take on the editor's scale.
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

    // -1 means no timeout; otherwise each move restarts the countdown, so the bubble closes
    // hoverTimeoutMs after the last move.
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
    // Edges are exclusive; negative left and top and positive right and bottom offsets enlarge the
    // area. Example: left -5, width 40, right 5 accepts x from -4 to 44.
    if (useCustomHitArea)
        return hitAreaLeft < x && x < getWidth() + hitAreaRight
            && hitAreaTop < y && y < getHeight() + hitAreaBottom;

    return ImageButton::hitTest (x, y);
}

void QVRImageButton::clicked()
{
    // An open bubble's text is renewed so it follows the button's new state after a click.
    if (ownBubble != nullptr)
        ownBubble->setText (textForState());
}

void QVRImageButton::dismissOwnBubble()
{
    ownBubble.reset();
}

//==============================================================================
QVRImageButton::PopupDisplayComponent::PopupDisplayComponent (QVRImageButton& ownerToUse, bool isOnDesktop)
    : owner (ownerToUse)
{
    if (isOnDesktop)
        setTransform (AffineTransform::scale (Component::getApproximateScaleFactorForComponent (&owner)));

    setAlwaysOnTop (true);
    setLookAndFeel (&owner.getLookAndFeel());
}

QVRImageButton::PopupDisplayComponent::~PopupDisplayComponent()
{
    // Read by mouseMove for the 250 ms pause before a new bubble.
    owner.lastBubbleDismissalMs = Time::getMillisecondCounterHiRes();
}

void QVRImageButton::PopupDisplayComponent::getContentSize (int& width, int& height)
{
    // The measured text width plus 18 pixels of padding, and 1.6 line heights.
    width = (int) std::ceil (font.getStringWidthFloat (text)) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void QVRImageButton::PopupDisplayComponent::paintContent (Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (TooltipWindow::textColourId, true));
    g.drawFittedText (text, Rectangle<int> (width, height), Justification::centred, 1);
}

void QVRImageButton::PopupDisplayComponent::timerCallback()
{
    stopTimer();
    // This deletes the bubble itself, so nothing of it is touched afterwards; the timer is stopped
    // first.
    owner.dismissOwnBubble();
}

void QVRImageButton::PopupDisplayComponent::setText (const String& newText)
{
    text = newText;

    const auto area = owner.getLocalBounds().reduced (owner.bubbleInsetX, owner.bubbleInsetY);

    // On the desktop the bubble carries the editor's scale as a transform, so the target is
    // given in its own, unscaled coordinates.
    const auto target = getParentComponent() != nullptr
                            ? getParentComponent()->getLocalArea (&owner, area)
                            : owner.localAreaToGlobal (area).transformedBy (getTransform().inverted());

    BubbleComponent::setPosition (target, 15, 10);
    repaint();
}

} // namespace juce
