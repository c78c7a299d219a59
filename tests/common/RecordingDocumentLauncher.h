#pragma once

#include "framework/dialogs/QVRDocumentLauncher.h"

/** Installs itself as the process-wide document launcher for its lifetime and records what
    would have been opened instead of opening it. */
class RecordingDocumentLauncher : public QVRDocumentLauncher
{
public:
    RecordingDocumentLauncher() = default;

    /** The targets of the launches so far, in order. */
    juce::StringArray targets;

    /** The whole command lines of the launches so far, in order. */
    juce::Array<juce::StringArray> commands;

protected:
    bool launch (const juce::StringArray& command) override
    {
        commands.add (command);
        targets.add (command[1]);
        return true;
    }

private:
    QVRDocumentLauncher::ScopedOverride installed { *this };
};
