/*
 * Checks that SettableHintClient starts empty and returns the text that was set through the
 * HintClient interface, and that showHint reaches a ContextualHelpManager subclass through a base
 * reference.
 */
#include "framework/help/ContextualHelpManager.h"
#include "framework/help/HintClient.h"
#include "framework/widgets/QVRParametrizable.h"

#include <gtest/gtest.h>

namespace
{
// Records the last showHint arguments so the test can see that the override ran.
struct RecordingHelp : juce::ContextualHelpManager
{
    void showHint (juce::Component* c, const juce::String& h) override
    {
        component = c;
        hint = h;
    }

    juce::Component* component = nullptr;
    juce::String hint;
};
} // namespace

TEST (HintClient, StartsEmptyAndReturnsWhatWasSet)
{
    QVR::SettableHintClient client;
    EXPECT_TRUE (client.getHint().isEmpty());

    client.setHint ("Depth of the chorus");
    QVR::HintClient& asClient = client;
    EXPECT_EQ (asClient.getHint(), juce::String ("Depth of the chorus"));
}

TEST (HintClient, HelpManagerIsReachedThroughItsInterface)
{
    RecordingHelp help;
    juce::Component control;
    juce::ContextualHelpManager& manager = help;
    manager.showHint (&control, "hint");
    EXPECT_EQ (help.component, &control);
    EXPECT_EQ (help.hint, juce::String ("hint"));
}
