#include "framework/dialogs/QVRDocumentLauncher.h"

std::atomic<QVRDocumentLauncher*> QVRDocumentLauncher::currentOverride { nullptr };

QVRDocumentLauncher::QVRDocumentLauncher (juce::String programToRun)
    : program (std::move (programToRun))
{
}

QVRDocumentLauncher::~QVRDocumentLauncher()
{
    // Children that are still running keep running; only the finished ones are reaped here.
    forgetFinishedProcesses();
}

bool QVRDocumentLauncher::open (const juce::String& target)
{
    if (! isAcceptableTarget (target))
        return false;

    return launch (getCommandFor (target));
}

juce::StringArray QVRDocumentLauncher::getCommandFor (const juce::String& target) const
{
    juce::StringArray command;
    command.add (program);
    command.add (target);
    return command;
}

bool QVRDocumentLauncher::isAcceptableTarget (const juce::String& target)
{
    for (auto c : target)
        if (c < 0x20 || c == 0x7f)
            return false;

    if (target.startsWithChar ('/'))
        return true;

    if (! target.startsWithIgnoreCase ("https://"))
        return false;

    const auto host = target.substring (8).upToFirstOccurrenceOf ("/", false, false)
                                          .upToFirstOccurrenceOf ("?", false, false)
                                          .upToFirstOccurrenceOf ("#", false, false);

    return host.isNotEmpty() && ! host.containsAnyOf (" \\");
}

QVRDocumentLauncher& QVRDocumentLauncher::getInstance()
{
    if (auto* replacement = currentOverride.load())
        return *replacement;

    static QVRDocumentLauncher system;
    return system;
}

bool QVRDocumentLauncher::launch (const juce::StringArray& command)
{
    auto process = std::make_unique<juce::ChildProcess>();

    // Neither stream is wanted: the child's output goes to /dev/null, and nothing waits for it.
    if (! process->start (command, 0))
        return false;

    const juce::ScopedLock sl (processLock);
    forgetFinishedProcesses();
    processes.add (process.release());
    return true;
}

void QVRDocumentLauncher::forgetFinishedProcesses()
{
    const juce::ScopedLock sl (processLock);

    // isRunning() collects the exit status of a finished child, so none is left a zombie.
    for (int i = processes.size(); --i >= 0;)
        if (! processes.getUnchecked (i)->isRunning())
            processes.remove (i);
}

QVRDocumentLauncher::ScopedOverride::ScopedOverride (QVRDocumentLauncher& replacement)
    : previous (currentOverride.exchange (&replacement))
{
}

QVRDocumentLauncher::ScopedOverride::~ScopedOverride()
{
    currentOverride.store (previous);
}
