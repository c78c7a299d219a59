#include "ProcessorTestSupport.h"
#include "processor/SharedConstants.h"

#include <gtest/gtest.h>

// Host automation reaches the tree through its flushes, each an undoable change. However long a
// session automates, the history stays within the undo manager's limits (30,000 units, at least
// 30 transactions) instead of growing in one transaction that never ends.
TEST (ProcessorUndo, LongAutomationKeepsTheHistoryWithinTheUndoManagersLimits)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    auto& undo = processor->undoManager;
    const auto parameters = processor->getParameters();
    juce::Random random (27);

    constexpr int maximumUnits = 30000;
    int largestHistory = 0;

    // An hour of host automation at JUCE's fastest flush rate of 50 per second is 180,000
    // flushes; a tenth of that shows the trend.
    for (int flush = 0; flush < 18000; ++flush)
    {
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (random.nextFloat());

        processor->getParameterTree().copyState();
        largestHistory = juce::jmax (largestHistory, undo.getNumberOfUnitsTakenUpByStoredCommands());
    }

    EXPECT_LE (largestHistory, maximumUnits + parameters.size() * 200)
        << "at most one flush above the limit before the oldest transactions go";
    EXPECT_LE (undo.getNumberOfUnitsTakenUpByStoredCommands(), maximumUnits);
    EXPECT_LE (undo.getNumActionsInCurrentTransaction(), parameters.size());
    EXPECT_TRUE (undo.canUndo()) << "the recent history is still there";
}
