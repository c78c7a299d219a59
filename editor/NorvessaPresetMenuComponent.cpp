/*
 * Runs a preset bar: a name label showing the current preset, previous/next/load/save buttons, and
 * popup menus over the model's Factory and User preset trees. Menu item ids are handed out in
 * listing order and recorded in idTable, which also drives the previous and next steps. A 33 ms
 * timer polls the model, so the label follows preset changes that no listener reports and turns
 * italic for unsaved or missing presets. Double-clicking the label renames the preset. Saving goes
 * through a save menu and asynchronous dialogs whose answers are dropped if the bar is gone.
 * menuListed and currentWhenListed mark when the listing must be rebuilt.
 */
#include "editor/NorvessaPresetMenuComponent.h"

#include "framework/dialogs/QVRMessageBox.h"
#include "processor/PresetWriteAccess.h"

namespace juce
{

// uprightFont remembers the last non-italic font, so switching back and forth never stacks styles
// or loses the font that was set.
void NorvessaPresetMenuComponent::NameLabel::setItalic (bool italic)
{
    if (const auto font = getFont(); ! font.isItalic())
        uprightFont = font;

    setFont (italic ? uprightFont.withStyle (Font::italic) : uprightFont);
}

// Italic text is drawn by shearing the upright font instead of picking an italic face. While
// editing, or when upright, the label draws itself as usual.
void NorvessaPresetMenuComponent::NameLabel::paint (Graphics& g)
{
    if (! getFont().isItalic() || isBeingEdited())
    {
        Label::paint (g);
        return;
    }

    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    const auto font = uprightFont.withHeight (getFont().getHeight());
    constexpr auto slant = 0.2f;

    g.fillAll (findColour (backgroundColourId));
    g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);

    // Leans the text about the middle of its line, so it keeps its place.
    g.addTransform (AffineTransform::shear (-slant, 0.0f).translated (slant * (float) area.getCentreY(), 0.0f));
    // The line count is how many font heights fit in the area, at least 1.
    g.drawFittedText (getText(), area, getJustificationType(),
                      jmax (1, (int) ((float) area.getHeight() / font.getHeight())), getMinimumHorizontalScale());
}

//==============================================================================
NorvessaPresetMenuComponent::NorvessaPresetMenuComponent (PresetManagerModel* presetModel, const File& presetFactsCache)
    : model (presetModel),
      presetFacts (*presetModel, presetFactsCache)
{
    // The model is used without checks throughout, so it must be given and must outlive this bar,
    // which leaves its listener list in the destructor.
    jassert (model != nullptr);
    model->listeners.add (this);

    // All four buttons report to buttonClicked; their pictures and positions are set elsewhere.
    for (auto* button : { &loadButton, &saveButton, &previousButton, &nextButton })
    {
        *button = std::make_unique<QVRImageButton>();
        (*button)->addListener (this);
        (*button)->setEnabled (true);
    }

    nameLabel.setText ("Default", dontSendNotification);
    // A double click opens the editor, and losing focus discards the edit. A single press opens
    // the preset menu through mouseDown instead.
    nameLabel.setEditable (false, true, true);
    nameLabel.addListener (this);
    // The bar listens to the label's mouse events, so presses on the name reach mouseDown here.
    nameLabel.addMouseListener (this, true);
    nameLabel.setJustificationType (Justification::left);
    nameLabel.setColour (Label::backgroundColourId, Colours::transparentBlack);
    nameLabel.setColour (Label::outlineColourId, Colours::transparentBlack);
    addAndMakeVisible (nameLabel);

    factoryMenu = std::make_unique<PopupMenu>();
    userMenu = std::make_unique<PopupMenu>();
    presetMenu = std::make_unique<PopupMenu>();
    saveMenu = std::make_unique<PopupMenu>();

    // Recording the shown path keeps the first timer tick from setting the same name again.
    shownPresetPath = model->currentPresetFile.getFullPathName();
    nameLabel.setText (model->currentPresetFile.getFileNameWithoutExtension(), dontSendNotification);

    updateNameLabelStyle();
    // About thirty ticks a second.
    startTimer (33);
}

NorvessaPresetMenuComponent::~NorvessaPresetMenuComponent()
{
    model->listeners.remove (this);
    stopTimer();
}

//==============================================================================
void NorvessaPresetMenuComponent::rebuildMenu()
{
    // Refreshes both trees from disk, then lists them.
    const auto presetsFolder = model->getPresetsFolder();

    for (const auto* tree : { "Factory", "User" })
        folderScanner.refresh (presetsFolder.getChildFile (tree), PresetFolderScanner::Order::natural);

    fillMenusFromListing();
}

// Ids follow the order of adding: the default preset, if present, gets id 1, then come the Factory
// tree and then the User tree. The entry with id k is therefore idTable[k − 1], and previous/next
// walk in this same order.
void NorvessaPresetMenuComponent::fillMenusFromListing()
{
    idTable.clear();
    presetMenu->clear();
    factoryMenu->clear();
    userMenu->clear();

    // The ticked item depends on the current preset, so the path at listing time is kept for
    // staleness checks.
    currentWhenListed = model->currentPresetFile.getFullPathName();
    menuListed = true;

    const auto defaultPreset = model->getDefaultPresetFile();

    if (defaultPreset.existsAsFile())
        addPresetItem (defaultPreset, *presetMenu);

    const auto presetsFolder = model->getPresetsFolder();
    const auto current = model->currentPresetFile.get();
    const auto addItem = [this] (const File& preset, PopupMenu& into) { addPresetItem (preset, into); };
    folderScanner.fillMenu (presetsFolder.getChildFile ("Factory"), *factoryMenu, current, addItem);
    folderScanner.fillMenu (presetsFolder.getChildFile ("User"), *userMenu, current, addItem);

    presetMenu->addSubMenu ("Factory Presets", *factoryMenu, true);
    presetMenu->addSubMenu ("User Presets", *userMenu, true);
}

// Ids continue from the current idTable size, so this must follow fillMenusFromListing's clearing
// within one listing.
void NorvessaPresetMenuComponent::addFolderToMenu (File folder, PopupMenu& menu)
{
    folderScanner.refresh (folder, PresetFolderScanner::Order::natural);
    folderScanner.fillMenu (folder, menu, model->currentPresetFile,
                            [this] (const File& preset, PopupMenu& into) { addPresetItem (preset, into); });
}

void NorvessaPresetMenuComponent::visibilityChanged()
{
    warmUpWhenShown();
}

void NorvessaPresetMenuComponent::parentHierarchyChanged()
{
    warmUpWhenShown();
}

// Both hooks call this because either event can be the one that makes the bar showing; scanning is
// skipped while it is hidden.
void NorvessaPresetMenuComponent::warmUpWhenShown()
{
    if (! isShowing())
        return;

    const auto presetsFolder = model->getPresetsFolder();
    folderScanner.warmUp ({ presetsFolder.getChildFile ("Factory"), presetsFolder.getChildFile ("User") });
}

// Only lists when no listing exists yet; changes on disk are found by presetsChangedSinceListed
// instead.
void NorvessaPresetMenuComponent::listPresetsIfStale()
{
    if (! menuListed)
        rebuildMenu();
}

bool NorvessaPresetMenuComponent::presetsChangedSinceListed()
{
    const auto presetsFolder = model->getPresetsFolder();
    // Each refresh call comes before "|| changed" so it is never skipped by short-circuiting once
    // a change has been found.
    auto changed = ! menuListed || currentWhenListed != model->currentPresetFile.getFullPathName();

    // Both trees are looked at every time, so that each listing is up to date for the next look.
    for (const auto* tree : { "Factory", "User" })
        changed = folderScanner.refresh (presetsFolder.getChildFile (tree), PresetFolderScanner::Order::natural) || changed;

    // Whether the first entry is the default preset is compared with whether its file exists now.
    // If the default file was created or deleted since listing, the two differ and the menus are
    // relisted.
    const auto defaultListed = ! idTable.isEmpty() && idTable.getReference (0).path == model->getDefaultPresetFile().getFullPathName();
    return changed || defaultListed != model->getDefaultPresetFile().existsAsFile();
}

const Array<NorvessaPresetMenuComponent::MenuEntry>& NorvessaPresetMenuComponent::getIdTable()
{
    listPresetsIfStale();
    return idTable;
}

const PopupMenu& NorvessaPresetMenuComponent::getPresetMenu()
{
    listPresetsIfStale();
    return *presetMenu;
}

// Ids start at 1, since JUCE menus reserve 0 for a dismissed menu. Each id is size + 1 at the time
// of adding. The current preset's item is ticked.
void NorvessaPresetMenuComponent::addPresetItem (File file, PopupMenu& menu)
{
    const auto id = idTable.size() + 1;
    const auto path = file.getFullPathName();
    idTable.add ({ id, path });

    menu.addItem (id, file.getFileNameWithoutExtension(), true,
                  path == model->currentPresetFile.getFullPathName());
}

// Returns -1 when the path is not listed; if a path was listed more than once, the last id wins.
int NorvessaPresetMenuComponent::findMenuIdForPreset (String path)
{
    listPresetsIfStale();

    auto id = -1;

    for (const auto& entry : idTable)
        if (entry.path == path)
            id = entry.id;

    return id;
}

//==============================================================================
void NorvessaPresetMenuComponent::timerCallback()
{
    // Polling covers host state restores and flag changes that no listener reports.
    showCurrentPresetName();
    updateNameLabelStyle();
}

void NorvessaPresetMenuComponent::updateNameLabelStyle()
{
    // A missing preset shows as a changed one: no file holds these values, and "Save as new
    // preset..." keeps them. Otherwise the current file is read only when it is another file
    // or has changed since the last tick.
    const auto italic = model->currentPresetMissing.load (std::memory_order_relaxed)
                     || (model->presetModified.load (std::memory_order_relaxed)
                         && ! presetFacts.isFactoryPreset (model->currentPresetFile));

    nameLabel.setItalic (italic);
}

// Shows the name upright at once; the next tick's style update makes it italic again if the
// model's flags call for it.
void NorvessaPresetMenuComponent::presetChanged (String path)
{
    showPresetName (path);
    nameLabel.setItalic (false);
}

void NorvessaPresetMenuComponent::showPresetName (const String& path)
{
    shownPresetPath = path;
    // A path ending in Bass/Deep.ext shows as "Deep".
    nameLabel.setText (File::createFileWithoutCheckingPath (path).getFileNameWithoutExtension(), dontSendNotification);
}

// Returns true only when it replaced the label's text. It never replaces text while the name is
// being edited, which would wipe what the user typed.
bool NorvessaPresetMenuComponent::showCurrentPresetName()
{
    // A state restored by the host changes the current preset without telling its listeners.
    const auto current = model->currentPresetFile.getFullPathName();

    if (current == shownPresetPath || nameLabel.isBeingEdited())
        return false;

    presetChanged (current);
    return true;
}

//==============================================================================
void NorvessaPresetMenuComponent::mouseDown (const MouseEvent& e)
{
    if (e.eventComponent != &nameLabel)
        return;

    // A further press of a left click sequence belongs to the name's editor.
    if (e.mods.isLeftButtonDown() && e.getNumberOfClicks() > 1)
        return;

    // The press is kept so the menu's closing without a choice can be handed back to it.
    showPresetMenu (DoubleClickThroughMenu (e));
}

void NorvessaPresetMenuComponent::showPresetMenu (DoubleClickThroughMenu openingPress)
{
    // Listing is cheap when nothing changed: the folders and files are only looked at, once.
    if (presetsChangedSinceListed())
        fillMenusFromListing();

    // The answer is read against the table as it was shown, whatever rebuilds come in between.
    presetMenu->showMenuAsync (PopupMenu::Options().withTargetComponent (&nameLabel).withMinimumWidth (175),
                               [safeThis = SafePointer<NorvessaPresetMenuComponent> (this), shown = idTable, openingPress] (int result)
                               {
                                   if (safeThis == nullptr)
                                       return;

                                   // 0 means the menu was dismissed. Result 3 loads shown[2], from
                                   // the copy of the table captured when the menu opened.
                                   if (result > 0 && result <= shown.size())
                                       safeThis->model->loadPreset (File (shown.getReference (result - 1).path), true);
                                   else
                                       openingPress.menuClosed (result, safeThis->nameLabel);
                               });
}

// When the label's editor closes, the edit is dropped if another preset became current meanwhile;
// otherwise the typed name is offered as a rename.
void NorvessaPresetMenuComponent::editorHidden (Label* label, TextEditor& editor)
{
    if (label != &nameLabel)
        return;

    // While the name was edited another preset may have become current; its file is not the one
    // whose name the user was changing.
    if (! showCurrentPresetName())
    {
        const auto renamed = model->currentPresetFile.get();
        const auto typed = editor.getText();

        // The edit has let go of the name only once this returns; the reason is told after that.
        if (! model->renameCurrentPreset (typed) && typed != renamed.getFileNameWithoutExtension())
            MessageManager::callAsync ([safeThis = SafePointer<NorvessaPresetMenuComponent> (this), renamed, typed]
            {
                if (safeThis != nullptr)
                    safeThis->explainRefusedRename (renamed, typed);
            });
    }

    // A refused rename leaves the typed text on the label although the file kept its name.
    if (nameLabel.getText() != model->currentPresetFile.getFileNameWithoutExtension())
        showPresetName (model->currentPresetFile.getFullPathName());
}

//==============================================================================
void NorvessaPresetMenuComponent::buttonClicked (Button* button)
{
    // Dispatches on which of the four owned buttons was pressed.
    if (button == saveButton.get())
        showSaveMenu();
    else if (button == loadButton.get())
        showLoadChooser();
    else if (button == previousButton.get())
        loadNeighbour (false);
    else if (button == nextButton.get())
        loadNeighbour (true);
}

// Ids are 1-based, so the current entry is at index id − 1. With 5 entries and current id 3, next
// loads index 3 and previous loads index 1. At id 5, next gives min(4, 5) = 4, the current entry
// itself; at id 1, previous gives 0, again itself.
void NorvessaPresetMenuComponent::loadNeighbour (bool next)
{
    // Finding the id lists the presets first if needed, so n is read afterwards.
    const auto id = findMenuIdForPreset (model->currentPresetFile.getFullPathName());
    const auto n = idTable.size();

    if (id == -1 || n == 0)
        return;

    // No wrap: at either end the current preset is named again, which the model skips.
    const auto index = next ? jmin (n - 1, id)
                            : (id < 2 ? 0 : jmin (n - 1, id - 2));

    model->loadPreset (File (idTable.getReference (index).path), false);
}

void NorvessaPresetMenuComponent::showLoadChooser()
{
    // The chooser filters by the model's preset extension, and only the first chosen file is
    // loaded.
    openDialogs.launchChooser (
        { "Load preset", model->getPresetsFolder(), "*." + model->presetExtension,
          FileBrowserComponent::openMode | FileBrowserComponent::canSelectFiles },
        [safeThis = SafePointer<NorvessaPresetMenuComponent> (this)] (const Array<File>& chosen)
        {
            if (safeThis != nullptr && ! chosen.isEmpty())
                safeThis->model->loadPreset (chosen.getFirst(), false);
        });
}

// Rebuilt each time because whether overwriting is offered depends on the current preset. current
// is captured by value so the confirmation is about the preset shown when the menu opened.
void NorvessaPresetMenuComponent::showSaveMenu()
{
    saveMenu->clear();

    const SafePointer<NorvessaPresetMenuComponent> safeThis (this);
    const auto current = model->currentPresetFile;

    // Whatever is there under a missing preset's name is not the preset the state named.
    if (! model->currentPresetMissing.load (std::memory_order_relaxed)
        && ! presetFacts.isFactoryPreset (current) && PresetWriteAccess::canOverwrite (current))
        saveMenu->addItem ("Overwrite current preset", [safeThis, current]
        {
            if (safeThis != nullptr)
                safeThis->showOverwriteConfirmation (current);
        });

    saveMenu->addItem ("Save as new preset...", [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->showNewPresetDialog();
    });

    saveMenu->showMenuAsync (PopupMenu::Options().withTargetComponent (saveButton.get()).withMinimumWidth (195));
}

//==============================================================================
void NorvessaPresetMenuComponent::showDialog (std::unique_ptr<AlertWindow> dialog, DialogAnswer onAnswer)
{
    openDialogs.showDialog (std::move (dialog), [safeThis = SafePointer<NorvessaPresetMenuComponent> (this), onAnswer] (AlertWindow& answered, int result)
    {
        if (safeThis != nullptr)
            onAnswer (*safeThis, answered, result);
    }, this);
}

// NO answers 0 and YES answers 1; the callers act only on 1.
std::unique_ptr<AlertWindow> NorvessaPresetMenuComponent::createOverwriteQuestion (const String& message)
{
    auto dialog = std::make_unique<AlertWindow> ("OVERWRITE PRESET", message, MessageBoxIconType::NoIcon);
    dialog->addButton ("NO", 0);
    dialog->addButton ("YES", 1);
    return dialog;
}

void NorvessaPresetMenuComponent::showOverwriteConfirmation (const File& presetWhenChosen)
{
    auto dialog = createOverwriteQuestion ("Are you sure you want to overwrite current preset?");

    showDialog (std::move (dialog), [presetWhenChosen] (NorvessaPresetMenuComponent& bar, AlertWindow&, int result)
    {
        if (result == 1)
            bar.overwriteConfirmed (presetWhenChosen);
    });
}

// A successful overwrite makes the file match the state, so the name is shown upright.
void NorvessaPresetMenuComponent::overwriteConfirmed (const File& presetWhenChosen)
{
    // The answer was about that preset; another that has become current since is left alone.
    if (model->currentPresetFile.getFullPathName() != presetWhenChosen.getFullPathName())
        return;

    if (! model->overwriteCurrentPreset())
    {
        showSaveError (presetWhenChosen);
        return;
    }

    nameLabel.setItalic (false);
}

void NorvessaPresetMenuComponent::showNewPresetDialog()
{
    auto dialog = std::make_unique<AlertWindow> ("NEW PRESET", String(), MessageBoxIconType::NoIcon);

    // Only banks this user can save into: another user's would end in an error.
    const auto banks = sortInNaturalFolderOrder (presetWriter.getBanksToSaveInto());
    dialog->addComboBox ("bank_name", banks, "bank");

    auto* bank = dialog->getComboBoxComponent ("bank_name");
    bank->setEditableText (true);

    // With no banks to list, the editable text starts as the first bank name.
    if (banks.isEmpty())
        bank->setText (presetWriter.getFirstBankName(), dontSendNotification);
    else
        bank->setSelectedItemIndex (findBankToOffer (banks), dontSendNotification);

    dialog->addTextEditor ("preset_name", "New Preset", "preset", false);

    // The name is what the user came to type: it takes the keyboard, with its text selected, so
    // typing replaces the proposed name. Left to JUCE the keyboard goes to CANCEL, which Return
    // then presses.
    dialog->getTextEditor ("preset_name")->setExplicitFocusOrder (1);

    // Escape answers 0 and Return answers 1, so Return saves.
    dialog->addButton ("CANCEL", 0, KeyPress (KeyPress::escapeKey));
    dialog->addButton ("SAVE", 1, KeyPress (KeyPress::returnKey));

    // The combo box text is read rather than its selection, so a newly typed bank name is used.
    showDialog (std::move (dialog), [] (NorvessaPresetMenuComponent& bar, AlertWindow& answered, int result)
    {
        if (result == 1)
            bar.saveNewPreset (answered.getComboBoxComponent ("bank_name")->getText(),
                               answered.getTextEditorContents ("preset_name"));
    });
}

// For a current preset at User/Bass/Sub/Deep.ext the relative path splits into [Bass, Sub,
// Deep.ext], and "Bass" is looked up in banks. A preset lying directly in User (one part), one
// outside User, or an unlisted bank all give index 0.
int NorvessaPresetMenuComponent::findBankToOffer (const StringArray& banks) const
{
    // The bank is the folder directly inside "User" that holds the current preset at any depth.
    const auto userFolder = model->getPresetsFolder().getChildFile ("User");
    const auto current = model->currentPresetFile.get();

    if (current.isAChildOf (userFolder))
    {
        const auto inside = StringArray::fromTokens (current.getRelativePathFrom (userFolder), File::getSeparatorString(), {});

        if (const auto index = inside.size() > 1 ? banks.indexOf (inside[0]) : -1; index >= 0)
            return index;
    }

    return 0;
}

// Four outcomes: a refusal is explained, an empty target gets the generic save error, a free name
// is written, and a name already taken is confirmed first.
void NorvessaPresetMenuComponent::saveNewPreset (const String& bank, const String& name)
{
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
        writeNewPreset (target.file);
        return;
    }

    // Named as it is in the bank, which may differ in case from what was typed.
    auto dialog = createOverwriteQuestion ("Are you sure you want to overwrite preset \"" + target.file.getFileNameWithoutExtension() + "\"?");

    showDialog (std::move (dialog), [file = target.file] (NorvessaPresetMenuComponent& bar, AlertWindow&, int result)
    {
        if (result == 1)
            bar.writeNewPreset (file);
    });
}

// After a successful save the name style is refreshed and the listing is marked stale, so the next
// menu lists again.
void NorvessaPresetMenuComponent::writeNewPreset (const File& file)
{
    if (! presetWriter.saveAsUserPreset (file))
    {
        showSaveError (file);
        return;
    }

    updateNameLabelStyle();

    // Listed again when next needed.
    menuListed = false;
}

// The checks run in order and the first that applies gives the reason. When none applies, nothing
// is shown.
void NorvessaPresetMenuComponent::explainRefusedRename (const File& preset, const String& typed)
{
    const auto [reason, advice] = [&]() -> std::pair<String, String>
    {
        const String keepsItsName ("Save it as a new preset to give it a name of your own.");
        const String tryAnother ("Double-click the name to try another one.");

        if (! preset.existsAsFile())
            return { "This preset's file is gone.", "Save it as a new preset to keep its settings." };

        if (presetFacts.isFactoryPreset (preset))
            return { "A factory preset keeps its name.", keepsItsName };

        if (! PresetWriteAccess::canRename (preset))
            return { "Only its owner can rename this preset.", keepsItsName };

        if (const auto refused = PresetManagerModel::describeRefusedName (typed); refused.isNotEmpty())
            return { refused, tryAnother };

        if (model->isPresetNameTaken (preset, typed))
            return { "\"" + typed + "\" is already in this bank.", tryAnother };

        return {};
    }();

    if (reason.isEmpty())
        return;

    // The longer sentence goes last: the box then keeps its full width and wraps neither.
    auto dialog = std::make_unique<AlertWindow> ("RENAME PRESET", reason + "\n\n" + advice, MessageBoxIconType::NoIcon);
    // Return and Escape both close with 0, and the answer is ignored.
    dialog->addButton ("OK", 0, KeyPress (KeyPress::returnKey), KeyPress (KeyPress::escapeKey));
    showDialog (std::move (dialog), [] (NorvessaPresetMenuComponent&, AlertWindow&, int) {});
}

// The warning text is built by the model for the given target.
void NorvessaPresetMenuComponent::showSaveError (const File& target)
{
    QVRMessageBox::showAsync (MessageBoxIconType::WarningIcon, "Save preset", PresetManagerModel::getSaveErrorMessage (target));
}

} // namespace juce
