/*
 * Checks two things about chooser launchers: overrides of QVRFileChooserLauncher::get nest like a
 * stack, and the native launcher's dialog closes when the session it returns is destroyed, without
 * calling the result callback.
 */
#include "MessagePump.h"
#include "TempFolder.h"
#include "RecordingChooserLauncher.h"

#include <gtest/gtest.h>

TEST (QVRFileChooserLauncher, AnOverrideIsInEffectWhileItLivesAndOverridesNest)
{
    auto& outside = juce::QVRFileChooserLauncher::get();
    {
        RecordingChooserLauncher outer;
        EXPECT_EQ (&juce::QVRFileChooserLauncher::get(), &outer);
        {
            RecordingChooserLauncher inner;
            EXPECT_EQ (&juce::QVRFileChooserLauncher::get(), &inner);
        }
        EXPECT_EQ (&juce::QVRFileChooserLauncher::get(), &outer);
    }
    EXPECT_EQ (&juce::QVRFileChooserLauncher::get(), &outside);
}

TEST (QVRFileChooserLauncher, TheSystemChooserClosesWithItsSessionWithoutCallingBack)
{
    juce::QVRNativeFileChooserLauncher native;
    TempFolder root;
    auto calls = 0;

    auto session = native.launch ({ "Import presets", root.get(), "*.norvessa",
                                    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles },
                                  [&calls] (const juce::Array<juce::File>&) { ++calls; });

    ASSERT_NE (session, nullptr);
    // The chooser shows as one modal component, so that count is the sign the dialog opened.
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 1; }));

    session.reset();
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    // A further 100 ms of pumping gives any late callback a chance to run before calls is checked.
    pumpMessagesFor (100);
    EXPECT_EQ (calls, 0);
}
