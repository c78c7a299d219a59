#pragma once

#include "framework/dialogs/QVRFileChooserLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{

/** The one dialog and the one file chooser that a panel has open at a time. Both are asynchronous;
    opening another replaces the one before, and destroying the holder closes both. An answer is
    delivered only while the holder and that very dialog or chooser are still there.
*/
class QVROpenDialogs
{
public:
    QVROpenDialogs() = default;
    ~QVROpenDialogs();

    /** Shows the dialog modally; `onAnswer` gets it with the result while it is still readable,
        and it closes afterwards.
    */
    void showDialog (std::unique_ptr<AlertWindow> dialog, std::function<void (AlertWindow&, int)> onAnswer);

    /** Opens a chooser through the launcher in effect; `onChosen` gets the files, none when cancelled. */
    void launchChooser (const QVRFileChooserLauncher::Request& request, std::function<void (const Array<File>&)> onChosen);

    AlertWindow* getDialog() const noexcept { return dialog.get(); }

    void closeAll();

private:
    std::unique_ptr<AlertWindow> dialog;
    std::unique_ptr<QVRFileChooserLauncher::Session> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QVROpenDialogs)
    JUCE_DECLARE_NON_COPYABLE (QVROpenDialogs)
};

} // namespace juce
