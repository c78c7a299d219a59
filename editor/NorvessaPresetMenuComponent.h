#pragma once

#include "framework/base/QVRComponentBase.h"
#include "framework/dialogs/QVROpenDialogs.h"
#include "framework/presets/DoubleClickThroughMenu.h"
#include "framework/presets/PresetFolderScanner.h"
#include "framework/presets/PresetMenuEntry.h"
#include "framework/widgets/QVRImageButton.h"
#include "processor/PresetManagerModel.h"
#include "processor/UserPresetWriter.h"

#include <functional>

namespace juce
{

/** The brand preset bar: the current preset's name, which opens a menu of the default preset and
    the "Factory" and "User" trees, arrows that step through that menu, and a disk button to
    overwrite the current preset or save a new one into a user bank. The name turns italic while
    the current user preset has unsaved changes.

    Every menu, dialog and chooser is asynchronous. The bar owns its open dialog and chooser and
    closes them when it goes, and their answers do nothing once it is gone.
*/
class NorvessaPresetMenuComponent : public QVRComponentBase,
                                    public Button::Listener,
                                    public PresetManagerModel::Listener,
                                    public Label::Listener,
                                    public Timer
{
public:
    /** One preset item of the preset menu: its menu id and the full path of its file. */
    using MenuEntry = PresetMenuEntry;

    /** The preset's name. A font made from an embedded typeface loses it when its style changes,
        and the product's typeface has no italic face; so the label keeps the upright font it was
        given, and draws the italic style as a slant of it.
    */
    class NameLabel : public Label
    {
    public:
        /** Italic (style flags 2) or plain (0), the typeface kept for the plain style. */
        void setItalic (bool italic);

        void paint (Graphics&) override;

    private:
        Font uprightFont;
    };

    /** `presetFactsCache` names the file in which what the bar learns about the preset files is
        kept for the next session; none when empty.
    */
    explicit NorvessaPresetMenuComponent (PresetManagerModel* presetModel, const File& presetFactsCache = {});
    ~NorvessaPresetMenuComponent() override;

    /** A press on the name opens the preset menu at once, with any button; the second press of a
        double click closes it again and edits the name instead.
    */
    void mouseDown (const MouseEvent&) override;
    void resized() override {}
    void timerCallback() override;
    void labelTextChanged (Label*) override {}
    void editorHidden (Label*, TextEditor&) override;
    void buttonClicked (Button*) override;
    void presetChanged (String path) override;

    /** Once shown, reads the preset files ahead between other messages, so the first menu opens quickly. */
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    /** Lists the default preset and the "Factory" and "User" trees again into the id table and
        menus. The bar lists them first when they are needed (a press on the name, an arrow, a look
        at the table or the menu), so opening the editor reads no preset folder.
    */
    void rebuildMenu();
    void addFolderToMenu (File folder, PopupMenu& menu);
    void addPresetItem (File file, PopupMenu& menu);

    /** The id of the last entry with exactly this path; -1 when there is none. */
    int findMenuIdForPreset (String path);

    /** Italic while the current preset has unsaved changes and is not a factory preset, or is
        missing (a restored state named a preset that is no longer there to load).
    */
    void updateNameLabelStyle();

    /** The save menu's first action: asks before overwriting the preset that was current when chosen. */
    void showOverwriteConfirmation (const File& presetWhenChosen);

    /** The save menu's second action: asks for a bank, listing those this user can save into, and
        a name, and saves the state there; a preset of that name is replaced only after a question.
    */
    void showNewPresetDialog();

    Label& getNameLabel() noexcept { return nameLabel; }
    QVRImageButton& getLoadButton() noexcept { return *loadButton; }
    QVRImageButton& getSaveButton() noexcept { return *saveButton; }
    QVRImageButton& getPreviousButton() noexcept { return *previousButton; }
    QVRImageButton& getNextButton() noexcept { return *nextButton; }
    const Array<MenuEntry>& getIdTable();
    const PopupMenu& getPresetMenu();
    const PopupMenu& getSaveMenu() const noexcept { return *saveMenu; }

    /** The dialog the bar has open, or null. */
    AlertWindow* getOpenDialog() const noexcept { return openDialogs.getDialog(); }

protected:
    NameLabel nameLabel;
    // The load button exists for products that show it; this one never adds it to the bar.
    std::unique_ptr<QVRImageButton> loadButton, saveButton, previousButton, nextButton;
    PresetManagerModel* model = nullptr;
    Array<MenuEntry> idTable;
    std::unique_ptr<PopupMenu> presetMenu, saveMenu, factoryMenu, userMenu;

private:
    using DialogAnswer = std::function<void (NorvessaPresetMenuComponent&, AlertWindow&, int)>;

    void warmUpWhenShown();

    /** Lists the trees when nothing has listed them since the last change the bar made or heard of. */
    void listPresetsIfStale();

    /** Fills the id table and menus from the trees as last looked at, without touching the disk. */
    void fillMenusFromListing();

    /** Looks at the preset folders again; true when the menu no longer shows what is there. */
    bool presetsChangedSinceListed();

    void showPresetMenu (DoubleClickThroughMenu openingPress);
    void showSaveMenu();
    void showLoadChooser();
    void loadNeighbour (bool next);

    /** Shows the dialog as the bar's one open dialog; the answer runs only while bar and dialog live. */
    void showDialog (std::unique_ptr<AlertWindow> dialog, DialogAnswer onAnswer);

    /** The bar's overwrite question, asking with this message. */
    static std::unique_ptr<AlertWindow> createOverwriteQuestion (const String& message);

    void overwriteConfirmed (const File& presetWhenChosen);

    /** Which of the banks listed, all of them banks this user can save into, the new-preset
        dialog offers first: the current preset's when it is listed, else the first.
    */
    int findBankToOffer (const StringArray& banks) const;

    /** Saves into a new file, or asks first when a preset of that name, whatever the case of its
        letters, is already there; a refused name or bank is told with the reason.
    */
    void saveNewPreset (const String& bank, const String& name);
    void writeNewPreset (const File& file);

    /** Tells why the name stayed when the rename to `typed` was refused: the preset keeps its
        name, this user may not rename it, the bar refuses the name, or another preset has it.
    */
    void explainRefusedRename (const File& preset, const String& typed);

    /** Puts the current preset's name on the label when the label shows another preset. */
    bool showCurrentPresetName();
    void showPresetName (const String& path);

    /** The save error; it names the target's folder when that cannot be written. */
    static void showSaveError (const File& target = {});

    String shownPresetPath;
    PresetFileFacts presetFacts { *model };
    PresetFolderScanner folderScanner { presetFacts };
    UserPresetWriter presetWriter { *model, *model->processor };
    bool menuListed = false;
    String currentWhenListed;
    QVROpenDialogs openDialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorvessaPresetMenuComponent)
};

} // namespace juce
