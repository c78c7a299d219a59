#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace juce
{

/** Opens file choosers for the framework. The default shows the system's own chooser without
    blocking; a test puts its own launcher in place for as long as a ScopedOverride lives, so no
    test ever opens a real chooser.
*/
class QVRFileChooserLauncher
{
public:
    /** What a chooser shows and allows; `flags` are FileBrowserComponent flags. */
    struct Request
    {
        String title;
        File startFolder;
        String pattern;
        int flags = 0;
    };

    /** Handed the chosen files, none when the chooser was cancelled. */
    using Callback = std::function<void (const Array<File>& chosen)>;

    /** An open chooser: destroying it closes the chooser, and its callback is not called any more. */
    class Session
    {
    public:
        virtual ~Session() = default;
    };

    virtual ~QVRFileChooserLauncher() = default;

    /** Opens a chooser and returns at once; the callback runs later on the message thread. */
    virtual std::unique_ptr<Session> launch (const Request& request, Callback onChosen) = 0;

    /** The launcher in effect: the innermost override, or the system's chooser. */
    static QVRFileChooserLauncher& get();

    /** Puts a launcher in effect until it goes out of scope; overrides nest. Message thread only. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (QVRFileChooserLauncher& launcher);
        ~ScopedOverride();

    private:
        QVRFileChooserLauncher* previous = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};

/** The system's own chooser, shown with FileChooser::launchAsync. */
class QVRNativeFileChooserLauncher : public QVRFileChooserLauncher
{
public:
    std::unique_ptr<Session> launch (const Request& request, Callback onChosen) override;
};

} // namespace juce
