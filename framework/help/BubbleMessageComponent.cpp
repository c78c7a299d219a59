/*
 * Sizes and paints the help bubble's text with fixed padding, and checks every 77 ms whether to
 * hide it: a mouse click anywhere hides it at once, and reaching expiryTime fades it out. A bubble
 * marked deleteAfterUse then deletes itself.
 */
#include "framework/help/BubbleMessageComponent.h"

namespace QVR
{

namespace
{
constexpr float paddingX = 20.0f;
constexpr float paddingY = 14.0f;
}

BubbleMessageComponent::BubbleMessageComponent (int fadeOutLengthMs)
    : fadeOutLength (fadeOutLengthMs)
{
}

BubbleMessageComponent::~BubbleMessageComponent()
{
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
}

void BubbleMessageComponent::getContentSize (int& width, int& height)
{
    // The content is the layout plus padding: a 100 × 20 layout gives 120 × 34, and paintContent
    // draws the text back inside it at (10, 7).
    width = (int) (textLayout.getWidth() + paddingX);
    height = (int) (textLayout.getHeight() + paddingY);
}

void BubbleMessageComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    textLayout.draw (g, { paddingX / 2.0f, paddingY / 2.0f, (float) width - paddingX, (float) height - paddingY });
}

void BubbleMessageComponent::timerCallback()
{
    checkExpiry (juce::Time::getMillisecondCounter());
}

void BubbleMessageComponent::checkExpiry (juce::uint32 millisecondCounter)
{
    // A desktop click count above mouseClickCounter hides the bubble at once, without fading.
    if (juce::Desktop::getInstance().getMouseButtonClickCounter() > mouseClickCounter)
        hide (false);
    else if (expiryTime != 0 && hasPassed (expiryTime, millisecondCounter))
        hide (true);
}

bool BubbleMessageComponent::hasPassed (juce::int64 deadline, juce::uint32 millisecondCounter) noexcept
{
    // The counter wraps every 2^32 ms, while a deadline set just before the wrap lies above
    // 2^32: comparing the difference modulo 2^32 keeps it reachable.
    const auto sinceDeadline = (juce::uint32) (millisecondCounter - (juce::uint32) deadline);
    // For example, a deadline of 2^32 + 100 becomes 100: counter 150 gives 50, so it has passed;
    // counter 2^32 - 6 gives 2^32 - 106, so not yet.
    return sinceDeadline < 0x80000000u;
}

void BubbleMessageComponent::hide (bool fadeOut)
{
    stopTimer();

    if (fadeOut)
        juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeOutLength);
    else
        setVisible (false);

    if (deleteAfterUse)
        delete this;
}

} // namespace QVR
