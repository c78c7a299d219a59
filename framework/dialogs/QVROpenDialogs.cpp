#include "framework/dialogs/QVROpenDialogs.h"

namespace juce
{

QVROpenDialogs::~QVROpenDialogs()
{
    closeAll();
}

void QVROpenDialogs::closeAll()
{
    chooser.reset();
    dialog.reset();
}

void QVROpenDialogs::showDialog (std::unique_ptr<AlertWindow> dialogToShow, std::function<void (AlertWindow&, int)> onAnswer,
                                 Component* over)
{
    dialog = std::move (dialogToShow);
    auto* shown = dialog.get();

    // Left to itself, the dialog centres on whichever window JUCE last saw active, or on the
    // screen; the panel's own window is where the user is looking.
    if (auto* window = over != nullptr ? over->getTopLevelComponent() : nullptr; window != nullptr && window->isShowing())
        shown->centreAroundComponent (window, shown->getWidth(), shown->getHeight());

    shown->addComponentListener (&keyboardWhenShown);

    shown->enterModalState (true, ModalCallbackFunction::create (
        [holder = WeakReference<QVROpenDialogs> (this), safeDialog = Component::SafePointer<AlertWindow> (shown), onAnswer] (int result)
        {
            if (holder == nullptr || safeDialog == nullptr || holder->dialog.get() != safeDialog.getComponent())
                return;

            // Readable while the answer runs, which may open the next dialog; closed afterwards.
            const auto answered = std::move (holder->dialog);

            if (onAnswer != nullptr)
                onAnswer (*answered, result);
        }), false);
}

void QVROpenDialogs::KeyboardWhenShown::componentBroughtToFront (Component& shown)
{
    if (shown.isCurrentlyModal (false) && ! shown.hasKeyboardFocus (true))
        shown.grabKeyboardFocus();
}

void QVROpenDialogs::launchChooser (const QVRFileChooserLauncher::Request& request, std::function<void (const Array<File>&)> onChosen)
{
    chooser.reset();
    chooser = QVRFileChooserLauncher::get().launch (request,
        [holder = WeakReference<QVROpenDialogs> (this), onChosen] (const Array<File>& chosen)
        {
            if (holder != nullptr && onChosen != nullptr)
                onChosen (chosen);
        });
}

} // namespace juce
