#include "framework/dialogs/QVRMessageBox.h"

namespace juce
{

void QVRMessageBox::showAsync (MessageBoxIconType icon, const String& title, const String& message)
{
    auto box = std::make_unique<AlertWindow> (title, message, icon);
    box->addButton (TRANS ("OK"), 0, KeyPress (KeyPress::returnKey), KeyPress (KeyPress::escapeKey));
    box->setDescription (message);
    box.release()->enterModalState (true, nullptr, true);
}

} // namespace juce
