/*
 * Gives the framework one place to get a file chooser: get() returns the launcher set by the
 * innermost ScopedOverride, else a native launcher built on first use. The native launcher wraps
 * each request in a session that owns a JUCE FileChooser, shows it asynchronously and passes its
 * results to the callback.
 */
#include "framework/dialogs/QVRFileChooserLauncher.h"

namespace juce
{

namespace
{
    // Null while no ScopedOverride is alive; each override restores the value it found, so
    // overrides must end in reverse order.
    QVRFileChooserLauncher* currentOverride = nullptr;

    class NativeSession : public QVRFileChooserLauncher::Session
    {
    public:
        // The true argument asks for the operating system's own dialog.
        NativeSession (const QVRFileChooserLauncher::Request& request, QVRFileChooserLauncher::Callback callback)
            : chooser (request.title, request.startFolder, request.pattern, true, false, nullptr)
        {
            // The chooser forgets its callback when it is destroyed, so nothing is called after this session.
            chooser.launchAsync (request.flags, [onChosen = std::move (callback)] (const FileChooser& fc)
            {
                if (onChosen != nullptr)
                    onChosen (fc.getResults());
            });
        }

    private:
        FileChooser chooser;
    };
} // namespace

QVRFileChooserLauncher& QVRFileChooserLauncher::get()
{
    if (currentOverride != nullptr)
        return *currentOverride;

    static QVRNativeFileChooserLauncher native;
    return native;
}

QVRFileChooserLauncher::ScopedOverride::ScopedOverride (QVRFileChooserLauncher& launcher)
    : previous (currentOverride)
{
    JUCE_ASSERT_MESSAGE_THREAD
    currentOverride = &launcher;
}

QVRFileChooserLauncher::ScopedOverride::~ScopedOverride()
{
    currentOverride = previous;
}

std::unique_ptr<QVRFileChooserLauncher::Session> QVRNativeFileChooserLauncher::launch (const Request& request, Callback onChosen)
{
    return std::make_unique<NativeSession> (request, std::move (onChosen));
}

} // namespace juce
