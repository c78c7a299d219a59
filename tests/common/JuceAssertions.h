#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

/** Runs a statement that a JUCE assertion rightly stops in builds that log assertions, where
    the test main turns each one into a failure: there it expects exactly that one failure;
    elsewhere the statement just runs.
*/
#if JUCE_LOG_ASSERTIONS
 #define EXPECT_JUCE_ASSERTION(statement) EXPECT_NONFATAL_FAILURE (statement, "JUCE Assertion failure")
#else
 #define EXPECT_JUCE_ASSERTION(statement) statement
#endif
