#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace juce
{

/** Starts a new undo transaction before each change of a tree, so that the undo manager's limits
    (units kept, transactions kept) bound its history. Without it the parameter tree's periodic
    flushes of host automation all land in one transaction that never ends and grows for as long
    as the host automates. It runs on whichever thread changes the tree, the thread that is
    already using the undo manager for that change.
*/
class UndoTransactionPerChange : private ValueTree::Listener
{
public:
    /** Listens to `tree` (and to whatever tree is later assigned to that object) for its whole life. */
    UndoTransactionPerChange (ValueTree& tree, UndoManager& undoManager);
    ~UndoTransactionPerChange() override;

private:
    void valueTreePropertyChanged (ValueTree&, const Identifier&) override;
    void valueTreeChildAdded (ValueTree&, ValueTree&) override;
    void valueTreeChildRemoved (ValueTree&, ValueTree&, int) override;
    void valueTreeChildOrderChanged (ValueTree&, int, int) override;

    void beginNewTransaction();

    ValueTree& tree;
    UndoManager& undoManager;

    JUCE_DECLARE_NON_COPYABLE (UndoTransactionPerChange)
};

} // namespace juce
