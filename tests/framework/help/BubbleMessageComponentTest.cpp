/*
 * Tests the expiry of QVR::BubbleMessageComponent. hasPassed compares a 64-bit deadline with a
 * 32-bit millisecond counter that wraps. checkExpiry hides the bubble once its deadline passes or
 * once a click beyond its stored counter is seen. The tests set expiryTime and mouseClickCounter
 * directly and feed checkExpiry chosen counter values.
 */
#include "framework/help/BubbleMessageComponent.h"

#include <gtest/gtest.h>

namespace
{
// 2^32, one past the largest uint32 counter value, where the counter wraps to zero.
constexpr juce::int64 wrap = juce::int64 (1) << 32;

TEST (BubbleMessageComponent, DeadlinePassesAcrossTheCounterWrap)
{
    struct Case
    {
        const char* name;
        juce::int64 deadline;
        juce::uint32 counter;
        bool passed;
    };

    // For example, a deadline of wrap + 400 is due only when the wrapped counter reaches 400,
    // while a counter of wrap - 100 is still 500 ms short of it.
    const Case cases[] = {
        { "well before", 10'500, 10'000, false },
        { "exactly at", 10'500, 10'500, true },
        { "after", 10'500, 10'577, true },
        { "before the wrap, deadline after it", wrap + 400, (juce::uint32) (wrap - 100), false },
        { "after the wrap, not yet due", wrap + 400, 399, false },
        { "after the wrap, due", wrap + 400, 400, true },
        { "after the wrap, overdue", wrap + 400, 477, true },
        { "deadline just below the wrap, counter wrapped", wrap - 10, 5, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (QVR::BubbleMessageComponent::hasPassed (c.deadline, c.counter), c.passed);
    }
}

TEST (BubbleMessageComponent, HintShownJustBeforeTheWrapStillHides)
{
    QVR::BubbleMessageComponent bubble;
    const auto shownAt = (juce::uint32) (wrap - 100);

    bubble.setVisible (true);
    // Puts the stored count far ahead of the real click counter, so only the deadline can hide the
    // bubble.
    bubble.mouseClickCounter = juce::Desktop::getInstance().getMouseButtonClickCounter() + 0xfffff;
    bubble.expiryTime = (juce::int64) shownAt + 500;

    // The timer ticks every 77 ms: the first tick at or after 500 ms is the seventh, at 539 ms.
    int hiddenAfterMs = -1;

    for (int tick = 1; tick <= 20 && hiddenAfterMs < 0; ++tick)
    {
        // The sum is uint32 arithmetic, so from the second tick on the counter has wrapped past
        // zero.
        bubble.checkExpiry (shownAt + (juce::uint32) (77 * tick));

        if (! bubble.isVisible())
            hiddenAfterMs = 77 * tick;
    }

    EXPECT_GE (hiddenAfterMs, 500);
    EXPECT_LE (hiddenAfterMs, 577);
}

TEST (BubbleMessageComponent, ClickHidesOnlyBeyondTheCounterAndNoExpiryMeansNever)
{
    QVR::BubbleMessageComponent bubble;
    bubble.setVisible (true);
    bubble.mouseClickCounter = juce::Desktop::getInstance().getMouseButtonClickCounter();
    bubble.expiryTime = 0;

    // A zero expiryTime disables the deadline, so even the largest counter value leaves the bubble
    // visible.
    bubble.checkExpiry (0xffffffffu);
    EXPECT_TRUE (bubble.isVisible());

    // One less than the real click count means a click has happened since, which hides the bubble.
    bubble.mouseClickCounter -= 1;
    bubble.checkExpiry (0);
    EXPECT_FALSE (bubble.isVisible());
}

TEST (BubbleMessageComponent, ContentIsTheTextWithItsPadding)
{
    QVR::BubbleMessageComponent bubble;
    EXPECT_EQ (bubble.fadeOutLength, 150);
    EXPECT_EQ (bubble.expiryTime, 0);
    EXPECT_FALSE (bubble.deleteAfterUse);

    juce::AttributedString text;
    text.append ("Depth of the chorus", juce::Font (12.0f), juce::Colours::white);
    bubble.textLayout.createLayoutWithBalancedLineLengths (text, 512.0f);

    int width = 0, height = 0;
    bubble.getContentSize (width, height);

    // The content is the layout plus 20 wide and 14 high, truncated to int.
    EXPECT_EQ (width, (int) (bubble.textLayout.getWidth() + 20.0f));
    EXPECT_EQ (height, (int) (bubble.textLayout.getHeight() + 14.0f));
    EXPECT_GT (width, 20);
    EXPECT_GT (height, 14);
}
} // namespace
