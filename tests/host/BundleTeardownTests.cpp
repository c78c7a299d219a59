#include "TemporaryHome.h"
#include "tools/host/BundleHost.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** What a program wrote and how it ended; a program that has not ended in time is stopped. */
struct ProgramRun
{
    bool finishedInTime = false;
    juce::uint32 exitCode = 0;
    juce::String output;
};

ProgramRun runProgram (const juce::StringArray& arguments, int timeoutMs)
{
    ProgramRun run;
    juce::ChildProcess program;

    if (! program.start (arguments))
        return run;

    // Read alongside, so a program that writes a lot never waits for this one.
    std::thread reader ([&run, &program] { run.output = program.readAllProcessOutput(); });
    run.finishedInTime = program.waitForProcessToFinish (timeoutMs);

    if (! run.finishedInTime)
        program.kill();

    reader.join();
    run.exitCode = program.getExitCode();
    return run;
}
} // namespace

// A host may terminate and release an instance's component and edit controller in either order,
// on any of its threads, several at once, while automation has the parameter tree's flush due on
// the plug-in's own message thread (no editor is open). The bundle runs in a host program of
// ours, so a crash, a hang, a JUCE assertion (Debug) or a ThreadSanitizer report is read from
// its output rather than taking this test down.
TEST (BundleTeardown, InstancesReleasedInEitherOrderOnSeveralHostThreadsAtOnce)
{
    struct Case
    {
        const char* name;
        const char* order;
        int threads;
        int instancesPerThread;
    };

    const Case cases[] = {
        { "component first, one host thread", "component-first", 1, 16 },
        { "controller first, one host thread", "controller-first", 1, 16 },
        { "component first, three host threads at once", "component-first", 3, 12 },
        { "controller first, three host threads at once", "controller-first", 3, 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryHome home;

        const auto run = runProgram ({ ONDREL_BUNDLE_TEARDOWN_TOOL, c.order, juce::String (c.threads),
                                       juce::String (c.instancesPerThread), ondrel::getBuiltBundle().getFullPathName() },
                                     180000);

        EXPECT_TRUE (run.finishedInTime) << run.output;
        EXPECT_EQ (run.exitCode, 0u) << run.output;
        EXPECT_TRUE (run.output.contains ("released " + juce::String (c.threads * c.instancesPerThread))) << run.output;
        EXPECT_FALSE (run.output.contains ("JUCE Assertion failure")) << run.output;
        EXPECT_FALSE (run.output.contains ("ThreadSanitizer")) << run.output;
    }
}

// A host that makes only components (no edit controller, no processing) may make and release
// them on two threads at once with pauses of at most 2 ms. Whichever instance stops the plug-in's
// message thread, the next one made on either thread must get one that takes its messages: an
// instance that cannot reach it hangs as it is made, which the deadline catches.
TEST (BundleTeardown, ComponentsMadeAndReleasedOnTwoHostThreadsWithShortPauses)
{
    const int threads = 2;
    const int componentsPerThread = 100;
    TemporaryHome home;

    const auto run = runProgram ({ ONDREL_BUNDLE_TEARDOWN_TOOL, "component-only", juce::String (threads),
                                   juce::String (componentsPerThread), ondrel::getBuiltBundle().getFullPathName() },
                                 180000);

    EXPECT_TRUE (run.finishedInTime) << run.output;
    EXPECT_EQ (run.exitCode, 0u) << run.output;
    EXPECT_TRUE (run.output.contains ("released " + juce::String (threads * componentsPerThread))) << run.output;
    EXPECT_FALSE (run.output.contains ("JUCE Assertion failure")) << run.output;
    EXPECT_FALSE (run.output.contains ("ThreadSanitizer")) << run.output;
}
