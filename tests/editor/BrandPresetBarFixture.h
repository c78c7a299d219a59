#pragma once

#include "AlertTestSupport.h"
#include "MessagePump.h"
#include "ModalWindowTestSupport.h"
#include "PopupMenuTestSupport.h"
#include "editor/NorvessaOndrelPresetMenuComponent.h"
#include "processor/SharedConstants.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

/** A product processor whose presets live in a temporary folder, and brand preset bars on it,
    shown on the desktop as in an open editor.
*/
class BrandPresetBarTest : public ::testing::Test, protected ProcessorFixture
{
protected:
    void TearDown() override { closeAllModalWindows(); }

    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    juce::PresetManagerModel& model = *processor->presetModel;

    juce::File presets() const { return folders.presetsFolder; }
    juce::File preset (const juce::String& relativePath) const { return presets().getChildFile (relativePath); }

    /** Writes the processor's state as a preset below the presets folder; a factory preset
        carries "type" as its first attribute, as ours do.
    */
    juce::File writePreset (const juce::String& relativePath, bool factory = false) const
    {
        const auto file = presets().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();

        EXPECT_TRUE (writeStateAsPreset (*processor, file, factory));
        return file;
    }

    std::unique_ptr<NorvessaOndrelPresetMenuComponent> makeBar() const
    {
        auto bar = std::make_unique<NorvessaOndrelPresetMenuComponent> (&model);
        bar->setBounds (100, 100, 300, 40);
        bar->addToDesktop (0);
        bar->setVisible (true);
        return bar;
    }

    /** Changes Depth as a control would, so the current preset counts as modified. */
    void modifyState (float depth = 77.0f) const
    {
        setParameter (*processor, ondrel::ParameterIDs::depth, depth);
    }

    static bool isItalic (juce::Label& label) { return label.getFont().isItalic(); }

    /** Every file and folder below the temporary root, as relative paths. */
    juce::StringArray everythingUnderRoot() const
    {
        juce::StringArray paths;

        for (const auto& entry : juce::RangedDirectoryIterator (root.get(), true, "*", juce::File::findFilesAndDirectories))
            paths.add (entry.getFile().getRelativePathFrom (root.get()));

        paths.sort (false);
        return paths;
    }

    /** Presses the name label as a mouse would, with these buttons and this click count. */
    static void pressName (juce::NorvessaPresetMenuComponent& bar,
                           juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                           int clicks = 1,
                           juce::Component* pressed = nullptr)
    {
        auto* target = pressed != nullptr ? pressed : &bar.getNameLabel();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, mods,
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                      target, target, now, { 5.0f, 5.0f }, now, clicks, false);
        bar.mouseDown (event);
    }

};

//==============================================================================
/** The item of an open popup menu with this text, found as a screen reader finds it. */
inline juce::AccessibilityHandler* findOpenMenuItem (juce::Component& component, const juce::String& text)
{
    for (auto* child : component.getChildren())
    {
        if (auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
            return handler;

        if (auto* found = findOpenMenuItem (*child, text))
            return found;
    }

    return nullptr;
}

inline juce::AccessibilityHandler* findOpenMenuItem (const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = findOpenMenuItem (*desktop.getComponent (i), text))
            return found;

    return nullptr;
}

/** Waits for an open menu item and presses it as a user would: a sub-menu opens, an item is chosen. */
inline bool pressMenuItem (const juce::String& text)
{
    if (! pumpMessagesUntil ([&text] { return findOpenMenuItem (text) != nullptr; }))
        return false;

    return findOpenMenuItem (text)->getActions().invoke (juce::AccessibilityActionType::press);
}

/** Presses the items along a path of sub-menus, then waits until the menu has closed and its
    answer, which the modal manager posts, has been delivered with what that posts in turn.
*/
inline bool chooseMenuPath (const juce::StringArray& path)
{
    for (const auto& text : path)
        if (! pressMenuItem (text))
            return false;

    const auto closed = pumpMessagesUntil ([] { return numModalComponents() == 0; });
    return pumpPostedMessages() && closed;
}

/** The sub-menu with this text inside the menu, or null. */
inline const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu != nullptr)
            return it.getItem().subMenu.get();

    return nullptr;
}

/** The texts of the menu's own items. */
inline juce::StringArray menuTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text);

    return texts;
}

/** The file names of the id table's entries, in table order, checking that ids run 1, 2, 3... */
inline juce::StringArray tableNames (juce::NorvessaPresetMenuComponent& bar)
{
    juce::StringArray names;

    for (const auto& entry : bar.getIdTable())
    {
        EXPECT_EQ (entry.id, names.size() + 1);
        names.add (juce::File (entry.path).getFileNameWithoutExtension());
    }

    return names;
}

/** The dialog's message, read from what the dialog tells a screen reader ("title. message"). */
inline juce::String dialogMessage (juce::AlertWindow& dialog)
{
    const auto description = dialog.getDescription();
    const auto prefix = dialog.getName() + ". ";
    return description.startsWith (prefix) ? description.substring (prefix.length()) : description;
}

/** The dialog's buttons, in the order they were added. */
inline juce::Array<juce::TextButton*> dialogButtons (juce::AlertWindow& dialog)
{
    juce::Array<juce::TextButton*> buttons;

    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button);

    return buttons;
}

inline juce::StringArray buttonTexts (juce::AlertWindow& dialog)
{
    juce::StringArray texts;

    for (auto* button : dialogButtons (dialog))
        texts.add (button->getButtonText());

    return texts;
}

/** Clicks the dialog's button with this text as a user would, and waits until the dialog is gone
    and its answer, which the modal manager posts, has been delivered. */
inline void pressButton (juce::AlertWindow& dialog, const juce::String& text)
{
    juce::Component::SafePointer<juce::AlertWindow> watched (&dialog);
    juce::Button* button = nullptr;

    for (auto* b : dialogButtons (dialog))
        if (b->getButtonText() == text)
            button = b;

    ASSERT_NE (button, nullptr) << "no button " << text;
    button->triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&watched] { return watched == nullptr || ! watched->isCurrentlyModal(); }));
    EXPECT_TRUE (pumpPostedMessages());
}

/** Opens the name's editor as a double click would and types into it. */
inline juce::TextEditor& editName (juce::NorvessaPresetMenuComponent& bar, const juce::String& text)
{
    auto& label = bar.getNameLabel();
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    EXPECT_NE (editor, nullptr);
    editor->setText (text, true);
    return *editor;
}

inline void waitUntilEdited (juce::Label& label)
{
    EXPECT_TRUE (pumpMessagesUntil ([&label] { return ! label.isBeingEdited(); }));
}

/** Expects the "Save preset" failure box in front, then closes it. */
inline void expectSaveErrorBox()
{
    auto* box = waitForAlert();
    ASSERT_NE (box, nullptr) << "no message box";
    EXPECT_EQ (box->getName(), "Save preset");
    EXPECT_EQ (box->getDescription(), "An error occured while saving your preset");
    EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    pressButton (*box, "OK");
}
