/*
 * Tests the MIDI-learn prompt component. The first test builds its text from the detected flag,
 * type, number and detail, and the next checks its starting state with a Cancel button. Further
 * tests cover where that button sits at 700 × 700, the cancel path with and without an onCancel
 * handler, and hiding once a started timer fires. Each test makes its own prompt, and tests that
 * need the message loop pump it until the prompt hides.
 */
#include "MessagePump.h"
#include "framework/QVRMidiLearnComponent.h"

#include <gtest/gtest.h>

namespace
{
TEST (QVRMidiLearnComponent, PromptTextNamesTheDetectedMessage)
{
    struct Case
    {
        const char* name;
        bool detected;
        const char* type;
        int number;
        const char* detail;
        const char* expected;
    };

    // The expected strings pin the shape "<type> #<number> <detail> detected", so an empty detail
    // leaves two spaces before "detected" and an empty type leaves a leading space; with detected
    // false the text is "Listening..." whatever the other fields hold.
    const Case cases[] = {
        { "listening", false, "CC", 7, "", "Listening..." },
        { "controller without detail", true, "CC", 7, "", "CC #7  detected" },
        { "note with its name", true, "Note", 60, "(C3)", "Note #60 (C3) detected" },
        { "program change", true, "PC", 0, "", "PC #0  detected" },
        { "unknown signal", true, "", 5, "", " #5  detected" },
    };

    for (const auto& c : cases)
    {
        // All cases share one loop, so the trace names the failing case in the report.
        SCOPED_TRACE (c.name);
        juce::QVRMidiLearnComponent prompt;
        prompt.detected = c.detected;
        prompt.typeText = c.type;
        prompt.number = c.number;
        prompt.detailText = c.detail;

        EXPECT_EQ (prompt.getPromptText(), juce::String (c.expected));
    }
}

TEST (QVRMidiLearnComponent, StartsListeningWithACancelButton)
{
    juce::QVRMidiLearnComponent prompt;

    EXPECT_FALSE (prompt.detected);
    EXPECT_EQ (prompt.number, -1);
    EXPECT_EQ (prompt.cancelButton.getButtonText(), "Cancel");
    EXPECT_TRUE (prompt.cancelButton.isVisible());
    EXPECT_EQ (prompt.cancelButton.getParentComponent(), &prompt);
    EXPECT_EQ (prompt.cancelButton.findColour (juce::TextButton::buttonColourId), juce::Colours::black);
    EXPECT_EQ (prompt.cancelButton.findColour (juce::TextButton::buttonOnColourId), juce::Colours::silver);
}

TEST (QVRMidiLearnComponent, CancelButtonIsCentredBelowTheText)
{
    juce::QVRMidiLearnComponent prompt;
    prompt.setSize (700, 700);

    // 10 % by 7 % of 700, centred across, its top at 0.13 x 5.6 x 700 = 509.6.
    EXPECT_EQ (prompt.cancelButton.getBounds(), juce::Rectangle<int> (315, 509, 70, 49));
}

TEST (QVRMidiLearnComponent, CancelTellsOnceAndHides)
{
    struct Case
    {
        const char* name;
        bool withAction;
    };

    // In the case without an action onCancel stays empty, and the click must still hide the prompt
    // while counting nothing.
    for (const auto& c : { Case { "with an action", true }, Case { "without an action", false } })
    {
        SCOPED_TRACE (c.name);
        juce::QVRMidiLearnComponent prompt;
        int cancels = 0;

        if (c.withAction)
            prompt.onCancel = [&] { ++cancels; };

        prompt.setVisible (true);
        prompt.cancelButton.triggerClick();
        // Hiding may happen on the message loop rather than inside the click, so the loop is
        // pumped until the prompt is hidden; if it never hides, the check below reports it.
        pumpMessagesUntil ([&] { return ! prompt.isVisible(); });

        EXPECT_FALSE (prompt.isVisible());
        EXPECT_EQ (cancels, c.withAction ? 1 : 0);
    }
}

TEST (QVRMidiLearnComponent, OneShotTimerHidesThePrompt)
{
    juce::QVRMidiLearnComponent prompt;
    prompt.setVisible (true);
    // The timer must fire once, hide the prompt and stop itself, which the check on isTimerRunning
    // confirms after the wait.
    prompt.startTimer (1500);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! prompt.isVisible(); }));
    EXPECT_FALSE (prompt.isTimerRunning());
}
} // namespace
