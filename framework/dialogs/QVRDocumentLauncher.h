#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** The one way the framework and the product editor open a document, a folder or a web page
    with the system's default application.

    The target goes to `xdg-open` as a single argument of a child process, never through a
    shell, so quotes, `$(...)` or backticks in a path are never interpreted, and a document
    with its executable bit is opened rather than run. Only absolute paths and https URLs are
    accepted. The launch never waits for the child.

    There is one process-wide instance; tests replace it through a ScopedOverride.
*/
class QVRDocumentLauncher
{
public:
    /** A launcher that runs `program` with the target as its one argument. */
    explicit QVRDocumentLauncher (juce::String programToRun = "xdg-open");
    virtual ~QVRDocumentLauncher();

    /** Opens target with its default application. Returns false, and starts nothing, for a
        target that is neither an absolute path nor an https URL; otherwise whether the launch
        was started. */
    bool open (const juce::String& target);

    /** The command line that opens target: the program, then the target unchanged. */
    juce::StringArray getCommandFor (const juce::String& target) const;

    /** The program that opens documents, as given. */
    const juce::String& getProgram() const noexcept { return program; }

    /** The executable the program names, looked for along PATH as the system looks for it when
        the name holds no "/"; the empty File when there is none this user may run. */
    juce::File findProgram() const;

    /** True for an absolute path ("/...") or an https URL with a host, without control
        characters; false for anything else, such as relative paths, "~", other schemes. */
    static bool isAcceptableTarget (const juce::String& target);

    /** The launcher in use: the innermost ScopedOverride's, else the system one. */
    static QVRDocumentLauncher& getInstance();

    /** Makes another launcher the process-wide one for its lifetime. Nest them in stack order. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (QVRDocumentLauncher& replacement);
        ~ScopedOverride();

    private:
        QVRDocumentLauncher* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };

protected:
    /** Starts the command without waiting for it; returns whether it was started, which it is not
        when its program cannot be found. */
    virtual bool launch (const juce::StringArray& command);

private:
    static juce::File findExecutable (const juce::String& name);
    void forgetFinishedProcesses();

    juce::String program;
    juce::CriticalSection processLock;
    juce::OwnedArray<juce::ChildProcess> processes;

    static std::atomic<QVRDocumentLauncher*> currentOverride;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRDocumentLauncher)
};
