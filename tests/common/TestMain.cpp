#include "JuceAssertions.h"
#include "PrivateXDisplay.h"
#include "framework/dialogs/QVRDocumentLauncher.h"
#include "framework/dialogs/QVRFileChooserLauncher.h"
#include "tools/host/HostXErrors.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <iostream>
#include <memory>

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

/** A test that reaches the system's file chooser would wait for a user; it fails instead. */
class FailingFileChooserLauncher : public juce::QVRFileChooserLauncher
{
public:
    std::unique_ptr<Session> launch (const Request& request, Callback) override
    {
        ADD_FAILURE() << "a test opened the system's file chooser \"" << request.title << "\"";
        return nullptr;
    }
};

/** Makes every JUCE assertion a test failure. Builds that log assertions (Debug) hand each
    one to the current logger as a line of its own; the running test fails with it, and one
    that fires between tests fails the run. Every line still reaches the error output.
*/
class AssertionFailingLogger : public juce::Logger
{
public:
    int getAssertionsOutsideTests() const noexcept { return assertionsOutsideTests.load(); }

private:
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;

        if (! message.startsWith ("JUCE Assertion failure") || juceAssertionsAllowed().load() > 0)
            return;

        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
            ADD_FAILURE() << message;
        else
            ++assertionsOutsideTests;
    }

    std::atomic<int> assertionsOutsideTests { 0 };
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Each test process gets an X server of its own, since ctest runs several at once and one
    // test's window could otherwise take the focus from another's or close its menu. Listing the
    // tests for discovery opens no window and needs none.
    std::unique_ptr<PrivateXDisplay> display;
    if (! ::testing::GTEST_FLAG (list_tests))
    {
        display = std::make_unique<PrivateXDisplay>();
        if (! display->isRunning())
        {
            std::cerr << "No private X display: " << display->getError() << '\n';
            return 1;
        }
    }

    AssertionFailingLogger assertionLogger;
    juce::Logger::setCurrentLogger (&assertionLogger);

    auto result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        ondrel::ignoreXErrorsAsAHostDoes();

        FailingDocumentLauncher failingLauncher;
        const QVRDocumentLauncher::ScopedOverride noDocumentsOpened (failingLauncher);

        FailingFileChooserLauncher failingChooser;
        const juce::QVRFileChooserLauncher::ScopedOverride noRealChooser (failingChooser);

        result = RUN_ALL_TESTS();
    }

    juce::Logger::setCurrentLogger (nullptr);

    if (const auto outside = assertionLogger.getAssertionsOutsideTests(); outside > 0)
    {
        std::cerr << outside << " JUCE assertion(s) failed outside any test\n";
        return 1;
    }

    return result;
}
