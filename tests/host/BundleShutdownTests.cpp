#include "TemporaryHome.h"
#include "tools/host/BundleHost.h"

#include <gtest/gtest.h>

// The bundle's JUCE is its own and logs through its own logger, to the host's output, not through
// this test's; and its last instance shuts it down as it goes. So a host program of ours runs the
// musician's steps in a process of its own, and the test reads everything it wrote. In a Debug
// build the bundle logs every assertion it meets.
TEST (BundleShutdown, OpeningAndClosingTheEditorThenReleasingTheLastInstanceMeetsNoJuceAssertion)
{
    TemporaryHome home;
    juce::ChildProcess cycle;
    ASSERT_TRUE (cycle.start (juce::StringArray { ONDREL_BUNDLE_CYCLE_TOOL, ondrel::getBuiltBundle().getFullPathName() }));

    const auto output = cycle.readAllProcessOutput();
    ASSERT_TRUE (cycle.waitForProcessToFinish (10000));

    EXPECT_EQ (cycle.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("released")) << output;
    EXPECT_FALSE (output.contains ("JUCE Assertion failure")) << output;
}
