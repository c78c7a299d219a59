#pragma once

#include "framework/dialogs/QVRFileChooserLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{

/** The one dialog and the one file chooser that a panel has open at a time. Both are asynchronous;
    opening another replaces the one before, and destroying the holder closes both. An answer is
    delivered only while the holder and that very dialog or chooser are still there.

    A dialog opens centred over the window of the panel that asked, and takes the keyboard as soon
    as the window system shows it.
*/
class QVROpenDialogs
{
public:
    QVROpenDialogs() = default;
    ~QVROpenDialogs();

    /** Shows the dialog modally, centred over the window that holds `over` when that is on
        screen; `onAnswer` gets it with the result while it is still readable, and it closes afterwards.
    */
    void showDialog (std::unique_ptr<AlertWindow> dialog, std::function<void (AlertWindow&, int)> onAnswer,
                     Component* over = nullptr);

    /** Opens a chooser through the launcher in effect; `onChosen` gets the files, none when cancelled. */
    void launchChooser (const QVRFileChooserLauncher::Request& request, std::function<void (const Array<File>&)> onChosen);

    AlertWindow* getDialog() const noexcept { return dialog.get(); }

    void closeAll();

private:
    /** Gives the shown dialog the keyboard once its window can take it. JUCE asks for the focus
        while the dialog's window is still being mapped, which the X server refuses; without a
        window manager to focus the new window, typed keys would then reach no field.
    */
    struct KeyboardWhenShown : ComponentListener
    {
        void componentBroughtToFront (Component&) override;
    };

    KeyboardWhenShown keyboardWhenShown;
    std::unique_ptr<AlertWindow> dialog;
    std::unique_ptr<QVRFileChooserLauncher::Session> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QVROpenDialogs)
    JUCE_DECLARE_NON_COPYABLE (QVROpenDialogs)
};

} // namespace juce
