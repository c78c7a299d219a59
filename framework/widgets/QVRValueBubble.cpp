#include "framework/widgets/QVRValueBubble.h"

namespace juce
{

QVRValueBubble::QVRValueBubble (Component& anchorToUse, const Font& fontToUse, bool isOnDesktop,
                                std::function<void()> dismissAnchorBubbleToUse, double& dismissalStampMsToUse)
    : anchor (anchorToUse),
      font (fontToUse),
      dismissAnchorBubble (std::move (dismissAnchorBubbleToUse)),
      dismissalStampMs (dismissalStampMsToUse)
{
    if (isOnDesktop)
        setTransform (AffineTransform::scale (Component::getApproximateScaleFactorForComponent (&anchor)));

    setAlwaysOnTop (true);
    setLookAndFeel (&anchor.getLookAndFeel());
}

QVRValueBubble::~QVRValueBubble()
{
    dismissalStampMs = Time::getMillisecondCounterHiRes();
}

void QVRValueBubble::getContentSize (int& width, int& height)
{
    width = (int) std::ceil (font.getStringWidthFloat (text)) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void QVRValueBubble::paintContent (Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (anchor.findColour (TooltipWindow::textColourId, true));
    g.drawFittedText (text, Rectangle<int> (width, height), Justification::centred, 1);
}

void QVRValueBubble::timerCallback()
{
    stopTimer();

    // The anchor deletes this bubble, and the callback with it, so call a copy.
    const auto dismiss = dismissAnchorBubble;
    dismiss();
}

void QVRValueBubble::showTextAt (const String& newText, Rectangle<int> area, Point<int> offset)
{
    text = newText;

    // On the desktop the bubble carries the anchor's scale as a transform, so the target is
    // given in its own, unscaled coordinates.
    const auto target = getParentComponent() != nullptr
                            ? getParentComponent()->getLocalArea (&anchor, area)
                            : anchor.localAreaToGlobal (area).transformedBy (getTransform().inverted());

    BubbleComponent::setPosition (target + offset, 15, 10);
    repaint();
}

} // namespace juce
