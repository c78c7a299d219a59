#include "framework/QVRDocumentLauncher.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
/** Installed for the whole run, so that no test can open a viewer or a browser on the machine
    by accident; a test that opens something installs its own recording launcher over it. */
class FailingDocumentLauncher : public QVRDocumentLauncher
{
protected:
    bool launch (const juce::StringArray& command) override
    {
        ADD_FAILURE() << "A test tried to open a document: " << command.joinIntoString (" ");
        return false;
    }
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    FailingDocumentLauncher failingLauncher;
    const QVRDocumentLauncher::ScopedOverride noDocumentsOpened (failingLauncher);

    return RUN_ALL_TESTS();
}
