#include "processor/UndoTransactionPerChange.h"

namespace juce
{

UndoTransactionPerChange::UndoTransactionPerChange (ValueTree& treeToWatch, UndoManager& undoManagerToUse)
    : tree (treeToWatch), undoManager (undoManagerToUse)
{
    tree.addListener (this);
}

UndoTransactionPerChange::~UndoTransactionPerChange()
{
    tree.removeListener (this);
}

// The undo manager adds a change to the current transaction after the change has been made and
// its listeners told, so asking for a new transaction here puts this very change at its start.
void UndoTransactionPerChange::valueTreePropertyChanged (ValueTree&, const Identifier&) { beginNewTransaction(); }
void UndoTransactionPerChange::valueTreeChildAdded (ValueTree&, ValueTree&) { beginNewTransaction(); }
void UndoTransactionPerChange::valueTreeChildRemoved (ValueTree&, ValueTree&, int) { beginNewTransaction(); }
void UndoTransactionPerChange::valueTreeChildOrderChanged (ValueTree&, int, int) { beginNewTransaction(); }

void UndoTransactionPerChange::beginNewTransaction()
{
    undoManager.beginNewTransaction();
}

} // namespace juce
