#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>

/** Runs a statement that a JUCE assertion rightly stops in builds that log assertions, where
    the test main turns each one into a failure: there it expects exactly that one failure;
    elsewhere the statement just runs.
*/
#if JUCE_LOG_ASSERTIONS
 #define EXPECT_JUCE_ASSERTION(statement) EXPECT_NONFATAL_FAILURE (statement, "JUCE Assertion failure")
#else
 #define EXPECT_JUCE_ASSERTION(statement) statement
#endif

/** How many ScopedJuceAssertionsAllowed are alive; the test main's logger fails no test while
    any is. */
inline std::atomic<int>& juceAssertionsAllowed()
{
    static std::atomic<int> count { 0 };
    return count;
}

/** For tests that feed JUCE's own code deliberately damaged input (a broken host block for its
    VST3 hosting, say): JUCE's debug checks rightly complain about such input, and what those
    tests judge is the outcome, not whether JUCE noticed. The assertions are still printed.
*/
struct ScopedJuceAssertionsAllowed
{
    ScopedJuceAssertionsAllowed() { ++juceAssertionsAllowed(); }
    ~ScopedJuceAssertionsAllowed() { --juceAssertionsAllowed(); }

    ScopedJuceAssertionsAllowed (const ScopedJuceAssertionsAllowed&) = delete;
    ScopedJuceAssertionsAllowed& operator= (const ScopedJuceAssertionsAllowed&) = delete;
};
