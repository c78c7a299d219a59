/*
 * A preset bar: a name with previous and next arrows, a popup menu of the presets in four bank
 * folders plus file and save options, and the dialogs those options open. The model reports a new
 * preset through presetChanged, and a timer catches changes it does not report. A change marks the
 * menu stale; it is rebuilt while the bar shows, or when it is opened or stepped through. Each
 * preset id maps to a position in menuEntries. Dialogs answer through openDialogs and reach the
 * bar only while it exists.
 */
#include "framework/presets/PresetMenuComponent.h"

#include "framework/dialogs/QVRDocumentLauncher.h"
#include "framework/dialogs/QVRMessageBox.h"

namespace juce
{

namespace
{
    /** Preset ids leave out the option ids, so no preset can ever be taken for an option. */
    constexpr int firstOptionId = 1000;
    // The ids from firstOptionId up to, but not including, firstOptionId + numOptionIds are never
    // given to a preset.
    constexpr int numOptionIds = 5;

    // Example: position 0 gives id 1 and position 998 gives 999; position 999 would give 1000 and
    // becomes 1005. Id 0 is never used, since a popup menu answers 0 when nothing is chosen.
    int presetIdForPosition (int position)
    {
        const auto id = position + 1;
        return id < firstOptionId ? id : id + numOptionIds;
    }

    // The inverse of presetIdForPosition: 1005 gives 999 and 999 gives 998; zero, negatives and
    // the reserved ids give -1.
    int positionForPresetId (int id)
    {
        if (id <= 0 || (id >= firstOptionId && id < firstOptionId + numOptionIds))
            return -1;

        return id < firstOptionId ? id - 1 : id - 1 - numOptionIds;
    }
} // namespace

//==============================================================================
PresetMenuComponent::PresetMenuComponent (PresetManagerModel* model, PreseteableProcessor* processorToUse, bool listWhileHidden)
    : presetModel (model),
      processor (processorToUse),
      listsWhileHidden (listWhileHidden)
{
    // Everything below uses both pointers without checking them again.
    jassert (presetModel != nullptr && processor != nullptr);

    // Registered for the model's notifications until the destructor removes it.
    presetModel->listeners.add (this);

    // Three separate looks, so that setColours can give menus, combo boxes and dialogs different
    // values for the same colour id, such as the popup background.
    menuLookAndFeel = std::make_unique<QVR::PopupMenuLookAndFeel>();
    comboLookAndFeel = std::make_unique<QVR::PopupMenuLookAndFeel>();
    alertLookAndFeel = std::make_unique<QVR::PopupMenuLookAndFeel>();

    addComponents();
    // Needs the menus that addComponents has just made.
    rebuildMenuWhenShown();

    fillBackground = true;
    backgroundColour = Colours::cadetblue;

    // Sets shownPresetPath as well as the label's text, so the first timer tick finds them
    // matching.
    showPresetName (presetModel->currentPresetFile.getFullPathName());

    updateNameLabelStyle();
    // About 30 ticks a second.
    startTimer (33);
}

PresetMenuComponent::~PresetMenuComponent()
{
    // Notifications and ticks stop before the members they touch are destroyed.
    presetModel->listeners.remove (this);
    stopTimer();

    // Closed before the look-and-feels they use; their answers find the bar gone.
    openDialogs.closeAll();
}

void PresetMenuComponent::addComponents()
{
    presetSelection = std::make_unique<PresetSelectionComponent>();

    // Every selector callback checks the SafePointer, so one that runs after the bar is gone does
    // nothing.
    SafePointer<PresetMenuComponent> safeThis (this);
    presetSelection->onPrevious = [safeThis] { if (safeThis != nullptr) safeThis->loadPreviousPreset(); };
    presetSelection->onNext = [safeThis] { if (safeThis != nullptr) safeThis->loadNextPreset(); };
    presetSelection->onLabelMouseDown = [safeThis] (const MouseEvent& e) { if (safeThis != nullptr) safeThis->labelMouseDown (e); };
    presetSelection->onTextEdited = [safeThis] (String text) { if (safeThis != nullptr) safeThis->renameCurrentPreset (text); };
    addAndMakeVisible (*presetSelection);

    mainMenu = std::make_unique<PopupMenu>();
    factoryMenu = std::make_unique<PopupMenu>();
    collaboratorsMenu = std::make_unique<PopupMenu>();
    communityMenu = std::make_unique<PopupMenu>();
    userMenu = std::make_unique<PopupMenu>();

    // keepDefaultLookAndFeel is read here only once for the main menu: changing it later does not
    // change that menu's look.
    if (! keepDefaultLookAndFeel)
        mainMenu->setLookAndFeel (menuLookAndFeel.get());
}

//==============================================================================
String PresetMenuComponent::getPresetExtension() const
{
    return presetModel->presetExtension;
}

String PresetMenuComponent::getPresetPattern() const
{
    return "*." + getPresetExtension();
}

int PresetMenuComponent::nextPresetId() const
{
    // Entries are appended in menu order, so each new id follows from the count of entries so far.
    return presetIdForPosition (menuEntries.size());
}

const PresetMenuEntry* PresetMenuComponent::findEntry (int itemId) const
{
    return findEntry (itemId, menuEntries);
}

const PresetMenuEntry* PresetMenuComponent::findEntry (int itemId, const Array<PresetMenuEntry>& entries)
{
    const auto position = positionForPresetId (itemId);

    // A position out of range, or one whose stored id differs from the one asked for, gives
    // nullptr, so only the entry made for exactly this id is returned.
    if (! isPositiveAndBelow (position, entries.size()) || entries.getReference (position).id != itemId)
        return nullptr;

    return &entries.getReference (position);
}

void PresetMenuComponent::rebuildMenuWhenShown()
{
    // Set first: while the bar is hidden the flag alone remains, and the next showing, opening or
    // stepping rebuilds.
    menuStale = true;

    if (listsWhileHidden || isShowing())
        rebuildMenu();
}

void PresetMenuComponent::rebuildMenuIfStale()
{
    if (menuStale)
        rebuildMenu();
}

// This hook and parentHierarchyChanged cover both ways the bar can start showing: its own
// visibility changing or a change among its parents.
void PresetMenuComponent::visibilityChanged()
{
    if (isShowing())
        rebuildMenuIfStale();
}

void PresetMenuComponent::parentHierarchyChanged()
{
    if (isShowing())
        rebuildMenuIfStale();
}

void PresetMenuComponent::rebuildMenu()
{
    menuStale = false;
    // Emptied along with the menus, so ids start again at 1 and match the new items' positions.
    menuEntries.clear();

    for (auto* menu : { mainMenu.get(), factoryMenu.get(), collaboratorsMenu.get(), communityMenu.get(), userMenu.get() })
        menu->clear();

    if (showFileOptions)
    {
        mainMenu->addItem (importItemId, "Import presets...");
        mainMenu->addItem (exportItemId, "Export current preset...");
        mainMenu->addItem (openFolderItemId, "Open preset folder");
        mainMenu->addSeparator();
    }

    if (showSaveOptions)
    {
        // Overwrite stays greyed out unless the preset was changed, its file is present and it is
        // not a factory preset.
        const auto canOverwrite = presetModel->presetModified.load (std::memory_order_relaxed)
                               && ! presetModel->currentPresetMissing.load (std::memory_order_relaxed)
                               && ! presetFacts.isFactoryPreset (presetModel->currentPresetFile);
        mainMenu->addItem (overwriteItemId, "Overwrite current preset", canOverwrite);
        mainMenu->addItem (saveAsNewItemId, "Save as new preset...");
        mainMenu->addSeparator();
    }

    const auto defaultPreset = presetModel->getDefaultPresetFile();

    // When its file exists, the default preset takes position 0 and id 1, so stepping can land on
    // it.
    if (defaultPreset.existsAsFile())
        addPresetItem (defaultPreset, mainMenu.get());

    const auto presetsFolder = presetModel->getPresetsFolder();
    // Every bank is refreshed and listed even when its submenu is not shown, so previous and next
    // also step through hidden banks.
    addFolderToMenu (presetsFolder.getChildFile ("Factory"), factoryMenu.get());
    addFolderToMenu (presetsFolder.getChildFile ("QVR Collaborators"), collaboratorsMenu.get());
    addFolderToMenu (presetsFolder.getChildFile ("QVR Community"), communityMenu.get());
    addFolderToMenu (presetsFolder.getChildFile ("User"), userMenu.get());

    if (showFactoryPresets)
        mainMenu->addSubMenu ("Factory Presets", *factoryMenu, true);

    if (showCollaboratorPresets)
        mainMenu->addSubMenu ("QVR Collaborators", *collaboratorsMenu, true);

    if (showCommunityPresets)
        mainMenu->addSubMenu ("QVR Community Presets", *communityMenu, true);

    mainMenu->addSubMenu ("User Presets", *userMenu, true);
}

void PresetMenuComponent::addPresetItem (const File& presetFile, PopupMenu* menu)
{
    // The entry and the item share the id; the entry keeps the full path so an answer can load the
    // file without looking at the menu.
    const auto id = nextPresetId();
    const auto path = presetFile.getFullPathName();
    menuEntries.add ({ id, path });

    PopupMenu::Item item (presetFile.getFileNameWithoutExtension());
    item.itemID = id;
    item.isEnabled = true;
    // Ticked by comparing full paths as text.
    item.isTicked = path == presetModel->currentPresetFile.getFullPathName();

    if (presetIcon.isValid())
    {
        item.customComponent = new CustomComponent();
        auto icon = std::make_unique<DrawableImage>();
        icon->setImage (presetIcon);
        item.image = std::move (icon);
    }

    menu->addItem (std::move (item));
}

void PresetMenuComponent::addFolderToMenu (const File& folder, PopupMenu* menu)
{
    // Set before each refresh, so the preset order reads numbers from files with the model's
    // current extension.
    folderScanner.orderedExtension = getPresetExtension();
    // Each listing remembers its order, so switching sortNaturally relists every folder on the
    // next rebuild.
    folderScanner.refresh (folder, sortNaturally ? PresetFolderScanner::Order::natural : PresetFolderScanner::Order::presetOrder);
    // fillMenu only reads the listing that refresh has just brought up to date; each preset goes
    // through addPresetItem to get its id and entry.
    folderScanner.fillMenu (folder, *menu, presetModel->currentPresetFile,
                            [this] (const File& preset, PopupMenu& into) { addPresetItem (preset, &into); });
}

//==============================================================================
void PresetMenuComponent::presetChanged (String path)
{
    showPresetName (path);
    // No editing on a single click, editing on a double click, and an edit that loses focus is
    // discarded.
    presetSelection->nameLabel.setEditable (false, true, true);
    rebuildMenuWhenShown();
}

void PresetMenuComponent::showPresetName (const String& path)
{
    const auto name = File::createFileWithoutCheckingPath (path).getFileNameWithoutExtension();
    auto& label = presetSelection->nameLabel;

    // Set first: putting a new text on the label closes an open editor, and that edit belongs to the old preset.
    shownPresetPath = path;
    label.setText (name, dontSendNotification);
    label.setTooltip (name);
}

void PresetMenuComponent::timerCallback()
{
    // Both run on every tick; showCurrentPresetName leaves the label alone while it is being
    // edited.
    updateNameLabelStyle();
    showCurrentPresetName();
}

void PresetMenuComponent::updateNameLabelStyle()
{
    // Reads the current file only when it is another file or has changed since the last tick.
    // A missing preset shows as a changed one: no file holds these values.
    const auto italic = presetModel->currentPresetMissing.load (std::memory_order_relaxed)
                     || (presetModel->presetModified.load (std::memory_order_relaxed)
                         && ! presetFacts.isFactoryPreset (presetModel->currentPresetFile));
    auto& label = presetSelection->nameLabel;
    // withStyle replaces the font's whole style with just italic or plain.
    label.setFont (label.getFont().withStyle (italic ? Font::italic : Font::plain));
}

bool PresetMenuComponent::showCurrentPresetName()
{
    // A state restored by the host, or a refused rename, changes the current file without telling us.
    auto& label = presetSelection->nameLabel;
    // Read once, so the path and the name below are compared with the same file.
    const auto current = presetModel->currentPresetFile.get();

    // The label changes only when the shown path or the shown text no longer matches the current
    // file.
    if (label.isBeingEdited()
        || (current.getFullPathName() == shownPresetPath && label.getText() == current.getFileNameWithoutExtension()))
        return false;

    showPresetName (current.getFullPathName());
    return true;
}

void PresetMenuComponent::resized()
{
    const auto width = (float) getWidth();
    // The menu font follows the width: a bar 300 pixels wide gives 15-pixel menu text.
    menuLookAndFeel->popupMenuFontHeight = width * 0.05f;

    Grid grid;
    grid.justifyItems = Grid::JustifyItems::stretch;
    grid.alignItems = Grid::AlignItems::stretch;
    grid.justifyContent = Grid::JustifyContent::stretch;
    grid.alignContent = Grid::AlignContent::stretch;
    grid.autoFlow = Grid::AutoFlow::row;
    grid.templateRows = { Grid::TrackInfo (Grid::Fr (1)) };
    // One row and one column, so the selector fills the area left inside the margin.
    grid.templateColumns = { Grid::TrackInfo (Grid::Fr (4)) };
    grid.columnGap = Grid::Px (width * 0.012f);
    grid.rowGap = Grid::Px (width * 0.012f);
    grid.items = { GridItem (*presetSelection) };

    // Example: a width of 400 gives a margin of 2 (2.8 truncated); the jmin clamps keep a tiny
    // bar's area from going negative.
    const auto margin = (int) (width * 0.007f);
    auto area = getLocalBounds();
    area.reduce (jmin (margin, area.getWidth() / 2), jmin (margin, area.getHeight() / 2));
    grid.performLayout (area);
}

void PresetMenuComponent::setColours (Colour accent, Colour background)
{
    // The arrows' own look: the selector has none of its own, and JUCE's shared default must stay as it is.
    presetSelection->arrowLookAndFeel.setColour (TextButton::buttonColourId, background);
    presetSelection->nameLabel.setColour (Label::backgroundColourId, background);

    // Alpha 220 of 255, so the menu background is slightly see-through.
    menuLookAndFeel->setColour (PopupMenu::backgroundColourId, background.withAlpha ((uint8) 0xdc));
    menuLookAndFeel->setColour (PopupMenu::highlightedBackgroundColourId, accent);

    comboLookAndFeel->setColour (ComboBox::backgroundColourId, accent);
    comboLookAndFeel->setColour (ComboBox::buttonColourId, accent);
    comboLookAndFeel->setColour (PopupMenu::backgroundColourId, background);
    comboLookAndFeel->setColour (PopupMenu::highlightedBackgroundColourId, accent);

    alertLookAndFeel->setColour (AlertWindow::backgroundColourId, background);
    alertLookAndFeel->setColour (AlertWindow::outlineColourId, Colours::white);
    alertLookAndFeel->setColour (AlertWindow::textColourId, Colours::white);
    alertLookAndFeel->setColour (TextEditor::backgroundColourId, accent);
    alertLookAndFeel->setColour (TextEditor::outlineColourId, Colours::lightgrey.darker (0.4f));
    alertLookAndFeel->setColour (TextButton::buttonColourId, background);
}

//==============================================================================
void PresetMenuComponent::labelMouseDown (const MouseEvent& e)
{
    // A left press opens the preset menu; a right press opens the MIDI learn menu, but only when
    // midiLearnEnabled.
    if (e.mods.isLeftButtonDown())
    {
        // A further press of the click sequence belongs to the name's editor.
        if (e.getNumberOfClicks() == 1)
            showPresetMenu (DoubleClickThroughMenu (e));
    }
    else if (e.mods.isRightButtonDown() && midiLearnEnabled)
    {
        createMidiLearnMenu()->showMenuAsync (PopupMenu::Options().withTargetComponent (this));
    }
}

void PresetMenuComponent::showPresetMenu (DoubleClickThroughMenu openingPress)
{
    // Rebuilt even when not stale, so the menu shows what is on disk at the moment it opens.
    rebuildMenu();

    // The answer is read against the table as it was shown, whatever rebuilds come in between.
    mainMenu->showMenuAsync (PopupMenu::Options().withTargetComponent (this).withMinimumWidth (195),
                             [safeThis = SafePointer<PresetMenuComponent> (this), shown = menuEntries, openingPress] (int itemId)
                             {
                                 if (safeThis == nullptr)
                                     return;

                                 // Nothing chosen may mean the second press of a double click
                                 // closed the menu; openingPress decides whether the name's editor
                                 // opens.
                                 if (itemId == 0)
                                     openingPress.menuClosed (itemId, safeThis->presetSelection->nameLabel);
                                 else
                                     safeThis->handleMenuResult (itemId, shown);
                             });
}

// Reads the table as it is now, which a rebuild since the menu was shown may have changed; the
// menu's own answer uses the overload with the table as shown.
void PresetMenuComponent::handleMenuResult (int itemId)
{
    handleMenuResult (itemId, menuEntries);
}

void PresetMenuComponent::handleMenuResult (int itemId, const Array<PresetMenuEntry>& entriesAsShown)
{
    // Option ids are tested first; any other id is looked up as a preset, and an id with no entry
    // does nothing.
    if (itemId == overwriteItemId)
        showOverwriteDialog();
    else if (itemId == saveAsNewItemId)
        showNewPresetDialog();
    else if (itemId == openFolderItemId)
        openPresetFolder();
    else if (itemId == importItemId)
        showImportChooser();
    else if (itemId == exportItemId)
        showExportChooser();
    else if (const auto* entry = findEntry (itemId, entriesAsShown))
        presetModel->loadPreset (File (entry->path), true);
}

std::unique_ptr<PopupMenu> PresetMenuComponent::createMidiLearnMenu()
{
    // A loadPreset mapping for the current file, with number, custom value and last value all
    // unset.
    QVRMidiMapping mapping;
    mapping.type = QVRMidiMapping::loadPreset;
    mapping.signal = 0;
    mapping.data1 = presetModel->currentPresetFile.getFullPathName();
    mapping.custom_value = QVRMidiMapping::unset;
    mapping.number = QVRMidiMapping::unset;
    mapping.lastValue = QVRMidiMapping::unset;

    auto menu = std::make_unique<PopupMenu>();

    if (! keepDefaultLookAndFeel)
        menu->setLookAndFeel (menuLookAndFeel.get());

    menu->addSectionHeader ("Preset: " + presetModel->currentPresetFile.getFileName());
    menu->addSeparator();
    // The lambda captures the mapping by value, so the path stays the one current when the menu
    // was built, even if the preset changes while the menu is open.
    menu->addItem ("MIDI learn...", [safeThis = SafePointer<PresetMenuComponent> (this), mapping]
                   {
                       if (safeThis != nullptr && safeThis->onMidiLearn != nullptr)
                           safeThis->onMidiLearn (mapping);
                   });
    return menu;
}

//==============================================================================
void PresetMenuComponent::showDialog (std::unique_ptr<AlertWindow> dialog, DialogAnswer onAnswer)
{
    // onAnswer receives the bar only through the SafePointer, so a dialog answered after the bar
    // is gone does nothing.
    openDialogs.showDialog (std::move (dialog), [safeThis = SafePointer<PresetMenuComponent> (this), onAnswer] (AlertWindow& answered, int result)
    {
        if (safeThis != nullptr)
            onAnswer (*safeThis, answered, result);
    });
}

void PresetMenuComponent::launchChooser (const QVRFileChooserLauncher::Request& request,
                                         std::function<void (PresetMenuComponent&, const Array<File>&)> onChosen)
{
    // The same guard for file choosers: no bar, no call.
    openDialogs.launchChooser (request, [safeThis = SafePointer<PresetMenuComponent> (this), onChosen] (const Array<File>& chosen)
    {
        if (safeThis != nullptr)
            onChosen (*safeThis, chosen);
    });
}

std::unique_ptr<AlertWindow> PresetMenuComponent::createBankDialog (const String& title, bool ownLook)
{
    // The dialog gets the bar's look only when ownLook is set; importPresets passes false and
    // keeps the default look.
    auto dialog = std::make_unique<AlertWindow> (title, String(), MessageBoxIconType::NoIcon);

    if (ownLook)
        dialog->setLookAndFeel (alertLookAndFeel.get());

    // Only banks this user can save into: another user's would take no preset.
    const auto banks = sortInNaturalFolderOrder (presetWriter.getBanksToSaveInto());
    dialog->addComboBox ("bank_name", banks, "Bank");

    auto* bank = dialog->getComboBoxComponent ("bank_name");
    bank->setEditableText (true);

    if (ownLook)
        bank->setLookAndFeel (comboLookAndFeel.get());

    // With no bank to offer, the editable box starts with the writer's first bank name, so a save
    // still names a bank.
    if (banks.isEmpty())
        bank->setText (presetWriter.getFirstBankName(), sendNotificationAsync);

    return dialog;
}

void PresetMenuComponent::showSaveError (const File& target)
{
    QVRMessageBox::showAsync (MessageBoxIconType::WarningIcon, "Save preset", PresetManagerModel::getSaveErrorMessage (target));
}

//==============================================================================
void PresetMenuComponent::showOverwriteDialog()
{
    auto dialog = std::make_unique<AlertWindow> ("Overwrite Preset",
                                                 "Are you sure you want to overwrite current preset?",
                                                 MessageBoxIconType::NoIcon);
    dialog->addButton ("No", 0);
    dialog->addButton ("Yes", 1, KeyPress (KeyPress::returnKey));

    // The current file is captured at the moment of asking, so overwriteConfirmed can tell whether
    // the current preset changed while the dialog was open.
    showDialog (std::move (dialog), [askedAbout = presetModel->currentPresetFile] (PresetMenuComponent& bar, AlertWindow&, int result)
    {
        if (result == 1)
            bar.overwriteConfirmed (askedAbout);
    });
}

void PresetMenuComponent::overwriteConfirmed (const File& presetWhenAsked)
{
    // Another preset has become current since the question, or a restored state has named it
    // missing; neither was the preset asked about.
    if (presetModel->currentPresetFile.getFullPathName() != presetWhenAsked.getFullPathName()
        || presetModel->currentPresetMissing.load (std::memory_order_relaxed))
        return;

    // Without the hook, the model writes the file itself; with it, the writer writes it and passes
    // the XML to onPresetXmlCreated.
    if (! overwriteThroughHook)
    {
        if (! presetModel->overwriteCurrentPreset())
            showSaveError (presetWhenAsked);

        return;
    }

    // Only a file that still exists is overwritten this way; a missing one is left alone with no
    // message.
    if (presetWhenAsked.existsAsFile() && ! presetWriter.overwritePreset (presetWhenAsked, throughHook()))
        showSaveError (presetWhenAsked);
}

UserPresetWriter::Adjust PresetMenuComponent::throughHook()
{
    // The adjustment checks the SafePointer each time it runs, so it may be called after the bar
    // is gone.
    return [safeThis = SafePointer<PresetMenuComponent> (this)] (XmlElement& xml)
    {
        if (safeThis != nullptr && safeThis->onPresetXmlCreated != nullptr)
            safeThis->onPresetXmlCreated (&xml);
    };
}

void PresetMenuComponent::showNewPresetDialog()
{
    const auto ownLook = ! keepDefaultLookAndFeel;
    auto dialog = createBankDialog ("New preset", ownLook);
    dialog->addTextEditor ("preset_name", "New Preset", "Preset", false);
    dialog->addButton ("Cancel", 0, KeyPress (KeyPress::escapeKey));
    dialog->addButton ("Save", 1, KeyPress (KeyPress::returnKey));

    showDialog (std::move (dialog), [] (PresetMenuComponent& bar, AlertWindow& answered, int result)
    {
        if (result == 1)
            bar.saveAsNewPreset (answered.getComboBoxComponent ("bank_name")->getText(),
                                 answered.getTextEditorContents ("preset_name"));
    });
}

void PresetMenuComponent::saveAsNewPreset (const String& bank, const String& name)
{
    // A refusal shows its own reason; an empty target file shows the generic save error; a target
    // that replaces an existing preset needs a yes first.
    const auto target = presetWriter.findNewPreset (bank, name);

    if (target.isRefused())
    {
        QVRMessageBox::showAsync (MessageBoxIconType::WarningIcon, "Save preset", target.describeRefusal());
        return;
    }

    if (target.file == File())
    {
        showSaveError();
        return;
    }

    if (! target.replacesPreset)
    {
        savePresetToFile (target.file);
        return;
    }

    // The target file is captured now, so a yes saves to the file found at this moment.
    confirmOverwrite ([safeThis = SafePointer<PresetMenuComponent> (this), file = target.file] (bool replace)
    {
        if (replace && safeThis != nullptr)
            safeThis->savePresetToFile (file);
    });
}

void PresetMenuComponent::confirmOverwrite (std::function<void (bool)> onAnswer)
{
    auto dialog = std::make_unique<AlertWindow> ("New preset", "Overwrite existing preset?", MessageBoxIconType::QuestionIcon);

    if (! keepDefaultLookAndFeel)
        dialog->setLookAndFeel (alertLookAndFeel.get());

    dialog->addButton ("No", 0);
    dialog->addButton ("Yes", 1);

    showDialog (std::move (dialog), [onAnswer] (PresetMenuComponent&, AlertWindow&, int result)
    {
        // onAnswer may be empty; Yes becomes true and any other button false.
        if (onAnswer != nullptr)
            onAnswer (result == 1);
    });
}

bool PresetMenuComponent::savePresetToFile (const File& file)
{
    // On success the menu is marked stale so the new file appears; on failure the error names the
    // file and nothing is rebuilt.
    if (! presetWriter.saveAsUserPreset (file, throughHook()))
    {
        showSaveError (file);
        return false;
    }

    rebuildMenuWhenShown();
    return true;
}

//==============================================================================
void PresetMenuComponent::openPresetFolder()
{
    const auto folder = presetModel->getPresetsFolder();

    // Nothing happens when the presets folder does not exist.
    if (folder.isDirectory())
        QVRDocumentLauncher::getInstance().open (folder.getFullPathName());
}

void PresetMenuComponent::showImportChooser()
{
    launchChooser ({ "Import presets", presetModel->getPresetsFolder(), getPresetPattern(),
                     FileBrowserComponent::openMode | FileBrowserComponent::canSelectFiles
                         | FileBrowserComponent::canSelectMultipleItems },
                   [] (PresetMenuComponent& bar, const Array<File>& chosen)
                   {
                       // A cancelled chooser gives an empty array, and nothing is imported.
                       if (! chosen.isEmpty())
                           bar.importPresets (chosen);
                   });
}

void PresetMenuComponent::importPresets (Array<File> files)
{
    auto dialog = createBankDialog ("Import presets", false);
    dialog->addButton ("Cancel", 0);
    dialog->addButton ("Import", 1);

    showDialog (std::move (dialog), [files] (PresetMenuComponent& bar, AlertWindow& answered, int result)
    {
        if (result != 1)
            return;

        // The count comes from the writer; the menu is marked stale even when nothing was
        // imported.
        const auto imported = bar.importPresetsIntoBank (files, answered.getComboBoxComponent ("bank_name")->getText());
        bar.rebuildMenuWhenShown();
        QVRMessageBox::showAsync (MessageBoxIconType::InfoIcon, "Import presets", String (imported) + " preset/s imported");
    });
}

int PresetMenuComponent::importPresetsIntoBank (const Array<File>& files, const String& bank)
{
    return presetWriter.importIntoBank (files, bank);
}

void PresetMenuComponent::showExportChooser()
{
    launchChooser ({ "Export current preset", presetModel->getPresetsFolder(), getPresetPattern(),
                     FileBrowserComponent::saveMode | FileBrowserComponent::canSelectFiles
                         | FileBrowserComponent::warnAboutOverwriting },
                   [] (PresetMenuComponent& bar, const Array<File>& chosen)
                   {
                       // An empty choice, or a name that is only an extension, exports nothing.
                       if (chosen.isEmpty() || chosen.getFirst().getFileNameWithoutExtension().isEmpty())
                           return;

                       const auto file = chosen.getFirst();

                       // Apart from the chooser's overwrite flag, an existing file still needs a
                       // yes from confirmOverwrite.
                       if (! file.existsAsFile())
                       {
                           bar.savePresetToFile (file);
                           return;
                       }

                       // A fresh SafePointer, because `bar` is a reference that is valid only
                       // during this call.
                       bar.confirmOverwrite ([safeBar = SafePointer<PresetMenuComponent> (&bar), file] (bool replace)
                       {
                           if (replace && safeBar != nullptr)
                               safeBar->savePresetToFile (file);
                       });
                   });
}

//==============================================================================
int PresetMenuComponent::findCurrentPresetIndex (const String& path) const
{
    const auto position = findPosition (path);
    // Maps the path to its entry's id, or -1 when it is not in the menu.
    return position < 0 ? -1 : menuEntries.getReference (position).id;
}

int PresetMenuComponent::findPosition (const String& path) const
{
    // Searched from the end, so when a path appears more than once, its last position wins.
    for (int i = menuEntries.size(); --i >= 0;)
        if (menuEntries.getReference (i).path == path)
            return i;

    return -1;
}

void PresetMenuComponent::loadPreviousPreset()
{
    // Stepping needs an up-to-date table even while the bar is hidden and the menu was never
    // rebuilt.
    rebuildMenuIfStale();
    const auto position = findPosition (presetModel->currentPresetFile.getFullPathName());

    // Clamped at the first entry: stepping back from it reloads it instead of wrapping; a current
    // file not in the table does nothing.
    if (position >= 0)
        presetModel->loadPreset (File (menuEntries.getReference (jmax (0, position - 1)).path), false);
}

void PresetMenuComponent::loadNextPreset()
{
    rebuildMenuIfStale();
    const auto position = findPosition (presetModel->currentPresetFile.getFullPathName());

    // Example: with 5 entries and the current one at position 4, next loads position 4 again.
    if (position >= 0)
        presetModel->loadPreset (File (menuEntries.getReference (jmin (menuEntries.size() - 1, position + 1)).path), false);
}

void PresetMenuComponent::renameCurrentPreset (const String& newName)
{
    // The edit was of the preset shown when it began; when another has become current since,
    // the label shows that one instead and nothing is renamed.
    if (presetModel->currentPresetFile.getFullPathName() != shownPresetPath)
    {
        showCurrentPresetName();
        return;
    }

    // A refused name leaves the file as it was, and the label its name.
    if (! presetModel->renameCurrentPreset (newName))
        showPresetName (presetModel->currentPresetFile.getFullPathName());
}

} // namespace juce
