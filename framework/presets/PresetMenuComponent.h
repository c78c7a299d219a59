#pragma once

#include "framework/lookandfeel/PopupMenuLookAndFeel.h"
#include "framework/presets/DoubleClickThroughMenu.h"
#include "framework/presets/PresetFolderScanner.h"
#include "framework/presets/PresetMenuEntry.h"
#include "framework/presets/PresetSelectionComponent.h"
#include "framework/base/QVRComponentBase.h"
#include "framework/dialogs/QVROpenDialogs.h"
#include "processor/PresetManagerModel.h"
#include "processor/QVRMidiMapping.h"
#include "processor/UserPresetWriter.h"

#include <functional>

namespace juce
{

/** A popup-menu item component that draws nothing and keeps the size it is offered. */
class CustomComponent : public PopupMenu::CustomComponent
{
public:
    CustomComponent() = default;

    void paint (Graphics&) override {}
    void getIdealSize (int&, int&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomComponent)
};

/** The framework's preset bar: the preset selector, a menu of the preset folders, and the save,
    overwrite, import, export, rename, MIDI-learn and previous/next actions with their dialogs.

    Every menu, dialog and chooser is asynchronous. The bar owns its open dialog and chooser and
    closes them when it goes, and their answers do nothing once it is gone.
*/
class PresetMenuComponent : public QVRComponentBase,
                            public Button::Listener,
                            public PresetManagerModel::Listener,
                            public Timer
{
public:
    /** A bar made with `listWhileHidden` false lists the preset folders only once it is showing,
        or when its menu or arrows are used; the editor base keeps one that products need not show.
    */
    PresetMenuComponent (PresetManagerModel* model, PreseteableProcessor* processor, bool listWhileHidden = true);
    ~PresetMenuComponent() override;

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void timerCallback() override;
    void presetChanged (String path) override;
    void buttonClicked (Button*) override {}
    virtual void setColours (Colour accentColour, Colour backgroundColour);

    /** Lists the four preset folders again and fills the id table and the menus. */
    void rebuildMenu();
    void addPresetItem (const File& presetFile, PopupMenu* menu);
    void addFolderToMenu (const File& folder, PopupMenu* menu);

    /** Italic while the current preset has unsaved changes and is not a factory preset, or is
        missing (a restored state named a preset that is no longer there to load).
    */
    void updateNameLabelStyle();

    /** Puts the current preset's name on the label when the label shows another; true when it did. */
    bool showCurrentPresetName();

    //==============================================================================
    /** The preset popup on a left mouse-down, the MIDI-learn menu on a right one, both at once; the
        second press of a double click closes the preset popup again and edits the name instead.
    */
    void labelMouseDown (const MouseEvent& e);

    /** Rebuilds and shows the preset menu; its answer goes to handleMenuResult, or, when it closed
        because a double click on the name began with the press that opened it, to the name's editor.
    */
    void showPresetMenu (DoubleClickThroughMenu openingPress = {});

    /** What choosing the item with this id does: an option, a forced preset load, or nothing. */
    void handleMenuResult (int itemId);

    /** The same, with preset ids read against the table the menu was shown with. */
    void handleMenuResult (int itemId, const Array<PresetMenuEntry>& entriesAsShown);

    /** The right-click menu: the current preset's name and "MIDI learn...". */
    std::unique_ptr<PopupMenu> createMidiLearnMenu();

    void showOverwriteDialog();
    void showNewPresetDialog();
    void openPresetFolder();
    void showImportChooser();
    void showExportChooser();

    /** Asks "Overwrite existing preset?"; the answer arrives later, true for "Yes". */
    void confirmOverwrite (std::function<void (bool)> onAnswer);

    /** Writes the processor's state, without "type", to the file and loads it; false, with the
        "Save preset" error shown, when it could not be written.
    */
    bool savePresetToFile (const File& file);

    /** Saves as `name` in the user bank `bank`, asking first before replacing a preset, which a
        name that differs only in case also names; a refused name or bank is told with the reason.
    */
    void saveAsNewPreset (const String& bank, const String& name);

    /** Asks for a user bank and copies the files into it. */
    void importPresets (Array<File> files);

    /** Copies the files into the user bank; returns how many are in the bank afterwards. */
    int importPresetsIntoBank (const Array<File>& files, const String& bank);

    /** The id of the last entry with this path, or -1. */
    int findCurrentPresetIndex (const String& path) const;

    /** The entry with this menu id, or null. */
    const PresetMenuEntry* findEntry (int itemId) const;
    static const PresetMenuEntry* findEntry (int itemId, const Array<PresetMenuEntry>& entries);

    void loadPreviousPreset();
    void loadNextPreset();

    /** Renames the preset whose name the label showed when the edit began, and only while it is current. */
    void renameCurrentPreset (const String& newName);

    /** The dialog the bar has open, or null. */
    AlertWindow* getOpenDialog() const noexcept { return openDialogs.getDialog(); }

    //==============================================================================
    std::function<void (QVRMidiMapping)> onMidiLearn;
    std::function<void (XmlElement*)> onPresetXmlCreated;

    int overwriteItemId = 1000;
    int saveAsNewItemId = 1001;
    int openFolderItemId = 1002;
    int importItemId = 1003;
    int exportItemId = 1004;

    bool midiLearnEnabled = true;
    bool keepDefaultLookAndFeel = false;
    bool sortNaturally = true;
    bool showSaveOptions = false;
    bool showFileOptions = false;
    bool showFactoryPresets = true;
    bool showCommunityPresets = true;
    bool showCollaboratorPresets = false;
    bool overwriteThroughHook = false;

    Image presetIcon;

    PresetManagerModel* presetModel = nullptr;
    PreseteableProcessor* processor = nullptr;

    std::unique_ptr<QVR::PopupMenuLookAndFeel> menuLookAndFeel;
    std::unique_ptr<QVR::PopupMenuLookAndFeel> comboLookAndFeel;
    std::unique_ptr<QVR::PopupMenuLookAndFeel> alertLookAndFeel;

    std::unique_ptr<PresetSelectionComponent> presetSelection;

    std::unique_ptr<PopupMenu> mainMenu;
    std::unique_ptr<PopupMenu> factoryMenu;
    std::unique_ptr<PopupMenu> collaboratorsMenu;
    std::unique_ptr<PopupMenu> communityMenu;
    std::unique_ptr<PopupMenu> userMenu;

    Array<PresetMenuEntry> menuEntries;

protected:
    void addComponents();

private:
    using DialogAnswer = std::function<void (PresetMenuComponent&, AlertWindow&, int)>;

    /** Shows the dialog as the bar's one open dialog; the answer runs only while bar and dialog live. */
    void showDialog (std::unique_ptr<AlertWindow> dialog, DialogAnswer onAnswer);

    void launchChooser (const QVRFileChooserLauncher::Request& request,
                        std::function<void (PresetMenuComponent&, const Array<File>&)> onChosen);

    std::unique_ptr<AlertWindow> createBankDialog (const String& title, bool ownLook);
    /** Rebuilds now, or, for a bar that waits until shown, when it is next shown or used. */
    void rebuildMenuWhenShown();
    void rebuildMenuIfStale();

    int findPosition (const String& path) const;

    void overwriteConfirmed (const File& presetWhenAsked);
    UserPresetWriter::Adjust throughHook();
    /** The save error; it names the target's folder when that cannot be written. */
    void showSaveError (const File& target = {});
    String getPresetExtension() const;
    String getPresetPattern() const;
    int nextPresetId() const;

    void showPresetName (const String& path);

    PresetFileFacts presetFacts { *presetModel };
    PresetFolderScanner folderScanner { presetFacts };
    UserPresetWriter presetWriter { *presetModel, *processor };
    bool listsWhileHidden = true;
    bool menuStale = true;
    QVROpenDialogs openDialogs;

    /** The preset whose name the label shows; an edit renames it only while it is still current. */
    String shownPresetPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenuComponent)
};

} // namespace juce
