/*
 * Checks how the MIDI learn prompt turns a detected mapping into text, that it starts out
 * listening with its cancel button, and that it hides after a cancel or when its timer fires. The
 * cancel and timer tests pump the message loop, because the click and the timer act only through
 * queued messages.
 */
#include "MessagePump.h"
#include "framework/overlays/QVRMidiLearnComponent.h"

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

    // The text is the type, " #", the number, a space, the detail and " detected". An empty detail
    // therefore leaves two spaces, and an empty type leaves a leading space. While nothing is
    // detected the text is only "Listening...", whatever the other fields hold.
    const Case cases[] = {
        { "listening", false, "CC", 7, "", "Listening..." },
        { "controller without detail", true, "CC", 7, "", "CC #7  detected" },
        { "note with its name", true, "Note", 60, "(C3)", "Note #60 (C3) detected" },
        { "program change", true, "PC", 0, "", "PC #0  detected" },
        { "unknown signal", true, "", 5, "", " #5  detected" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::QVRMidiLearnComponent prompt;
        prompt.detected = c.detected;
        prompt.typeText = c.type;
        prompt.number = c.number;
        prompt.detailText = c.detail;

        EXPECT_EQ (prompt.getPromptText(), juce::String (c.expected));
    }
}

TEST (QVRMidiLearnComponent, DetectionNamesTheMessageAndTheNote)
{
    struct Case
    {
        int signal;
        int number;
        const char* type;
        const char* detail;
    };

    // Signal 1 names CC, 2 names PC and 3 names Note; other signals leave the type empty. Notes 0
    // to 127 get a name with octave number / 12 - 2. So 61 = 5 x 12 + 1 gives C#3, and 127 = 10 x
    // 12 + 7 gives G8. Outside that range the detail is empty.
    const Case cases[] = {
        { 1, 7, "CC", "" },
        { 2, 12, "PC", "" },
        { 3, 0, "Note", "(C-2)" },
        { 3, 11, "Note", "(B-2)" },
        { 3, 12, "Note", "(C-1)" },
        { 3, 23, "Note", "(B-1)" },
        { 3, 24, "Note", "(C0)" },
        { 3, 60, "Note", "(C3)" },
        { 3, 61, "Note", "(C#3)" },
        { 3, 127, "Note", "(G8)" },
        { 3, 128, "Note", "" },
        { 3, 200, "Note", "" },
        { 3, -1, "Note", "" },
        { 0, 5, "", "" },
        { 4, 5, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.signal) + "/" + juce::String (c.number));
        juce::QVRMidiLearnComponent prompt;
        juce::QVRMidiMapping mapping;
        mapping.signal = c.signal;
        mapping.number = c.number;

        prompt.showDetection (mapping);

        EXPECT_TRUE (prompt.detected);
        EXPECT_EQ (prompt.typeText, juce::String (c.type));
        EXPECT_EQ (prompt.number, c.number);
        EXPECT_EQ (prompt.detailText, juce::String (c.detail));
        // Every detection starts the timer that later hides the prompt.
        EXPECT_TRUE (prompt.isTimerRunning());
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

    for (const auto& c : { Case { "with an action", true }, Case { "without an action", false } })
    {
        SCOPED_TRACE (c.name);
        juce::QVRMidiLearnComponent prompt;
        int cancels = 0;

        if (c.withAction)
            prompt.onCancel = [&] { ++cancels; };

        prompt.setVisible (true);
        // triggerClick acts through a posted message, hence the pumping. With or without an action
        // the prompt hides, and an action runs once.
        prompt.cancelButton.triggerClick();
        pumpMessagesUntil ([&] { return ! prompt.isVisible(); });

        EXPECT_FALSE (prompt.isVisible());
        EXPECT_EQ (cancels, c.withAction ? 1 : 0);
    }
}

TEST (QVRMidiLearnComponent, OneShotTimerHidesThePrompt)
{
    juce::QVRMidiLearnComponent prompt;
    prompt.setVisible (true);
    // The timer hides the prompt when it fires and does not restart, as isTimerRunning shows
    // afterwards.
    prompt.startTimer (1500);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! prompt.isVisible(); }));
    EXPECT_FALSE (prompt.isTimerRunning());
}
} // namespace
