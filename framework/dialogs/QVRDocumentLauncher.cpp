#include "framework/dialogs/QVRDocumentLauncher.h"

#include <unistd.h>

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

juce::File QVRDocumentLauncher::findProgram() const
{
    return findExecutable (program);
}

juce::File QVRDocumentLauncher::findExecutable (const juce::String& name)
{
    const auto isExecutable = [] (const juce::File& file)
    {
        return file.existsAsFile() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0;
    };

    if (name.isEmpty())
        return {};

    if (name.containsChar ('/'))
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        return isExecutable (file) ? file : juce::File();
    }

    // The system's own default when PATH is not set. Entries that are not absolute (an empty one
    // means the current folder) are passed over: what runs must not depend on where the host started.
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/bin:/usr/bin");

    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
        if (folder.startsWithChar ('/'))
            if (const auto file = juce::File (folder).getChildFile (name); isExecutable (file))
                return file;

    return {};
}

bool QVRDocumentLauncher::launch (const juce::StringArray& command)
{
    // The child reports a program it cannot run only by exiting, after start() has said yes; so the
    // program is looked for first, and what was found is what runs.
    const auto executable = findExecutable (command[0]);

    if (executable == juce::File())
        return false;

    auto resolved = command;
    resolved.set (0, executable.getFullPathName());

    auto process = std::make_unique<juce::ChildProcess>();

    // Neither stream is wanted: the child's output goes to /dev/null, and nothing waits for it.
    if (! process->start (resolved, 0))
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
