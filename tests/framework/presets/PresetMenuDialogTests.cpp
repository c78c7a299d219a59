/*
 * Drives the bar's dialogs through its handleMenuResult ids and direct calls: new preset,
 * overwrite, import, export and open folder. File choosers and document launches go to recording
 * launchers, so tests can pick files and see what was launched. Each test presses dialog buttons
 * by their text, then checks the files on disk, the model's current file and any message box.
 * TearDown closes modal windows so a dialog left open by one test cannot carry into the next.
 */
#include "DialogTestSupport.h"
#include "PresetBarTestSupport.h"
#include "RecordingChooserLauncher.h"
#include "RecordingDocumentLauncher.h"

namespace
{
struct PresetDialogs : PresetBarFixture, ::testing::Test
{
    // Dialogs are modal, so any a test leaves open is closed here.
    void TearDown() override { closeAllModalWindows(); }

    std::unique_ptr<juce::PresetMenuComponent> bar = makeBar();

    // True only for a file that parses as XML and has a type attribute; saved and exported presets
    // must come out without it.
    static bool carriesType (const juce::File& file)
    {
        const auto xml = juce::parseXML (file);
        return xml != nullptr && xml->hasAttribute ("type");
    }

    static juce::String brandOf (const juce::File& file) { return file.loadFileAsString(); }

    /** A name that fits the file system with the extension but not with a temporary-file suffix. */
    static juce::String longName() { return juce::String::repeatedString ("n", 245); }

    /** Writes straight into the file: a long name leaves no room for a temporary file beside it. */
    static void writeInPlace (const juce::File& file, const juce::String& text)
    {
        // Opens the existing file, rewinds and truncates it before writing, so the contents are
        // replaced without a second file being created.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.truncate();
        out.writeText (text, false, false, nullptr);
    }
};

// The flags an import chooser must use, before canSelectMultipleItems is added.
const auto openFiles = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
} // namespace

// Save as new opens "New preset" with the alert LookAndFeel, an editable bank combo and "New
// Preset" as the name. Saving writes into the offered bank and makes the new file current.
TEST_F (PresetDialogs, NewPresetOffersTheBanksAndSavesIntoTheChosenOne)
{
    bar->handleMenuResult (bar->saveAsNewItemId);
    auto* dialog = bar->getOpenDialog();
    ASSERT_NE (dialog, nullptr);

    EXPECT_EQ (dialog->getName(), "New preset");
    EXPECT_EQ (&dialog->getLookAndFeel(), bar->alertLookAndFeel.get());
    auto* bank = dialog->getComboBoxComponent ("bank_name");
    ASSERT_NE (bank, nullptr);
    EXPECT_TRUE (bank->isTextEditable());
    EXPECT_EQ (&bank->getLookAndFeel(), bar->comboLookAndFeel.get());
    EXPECT_EQ (dialog->getTextEditorContents ("preset_name"), "New Preset");

    // With no bank yet, the first one is offered.
    EXPECT_TRUE (pumpMessagesUntil ([bank] { return bank->getText() == "Bank 1"; }));

    pressButton (*dialog, "Save");

    const auto saved = preset ("User/Bank 1/New Preset.norvessa");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (model().currentPresetFile, saved);
    EXPECT_EQ (bar->getOpenDialog(), nullptr);
}

// Existing banks appear in the combo, and Cancel writes no file in any of them.
TEST_F (PresetDialogs, NewPresetListsExistingBanksAndCancelWritesNothing)
{
    writePreset ("User/Pads/Soft.norvessa");
    writePreset ("User/Keys/Bright.norvessa");
    bar->handleMenuResult (bar->saveAsNewItemId);
    auto* dialog = bar->getOpenDialog();
    ASSERT_NE (dialog, nullptr);

    auto* bank = dialog->getComboBoxComponent ("bank_name");
    juce::StringArray banks;
    for (int i = 0; i < bank->getNumItems(); ++i)
        banks.add (bank->getItemText (i));
    // The combo's own order is covered by the last test in this file, so it is sorted here to
    // compare membership only.
    banks.sort (false);
    EXPECT_EQ (banks, juce::StringArray ({ "Keys", "Pads" }));

    pressButton (*dialog, "Cancel");
    EXPECT_FALSE (preset ("User/Pads/New Preset.norvessa").exists());
    EXPECT_FALSE (preset ("User/Keys/New Preset.norvessa").exists());
}

// saveAsNewPreset refuses names that would leave the bank, hide the file or be empty, and says why
// in a "Save preset" box. A 300-character name fails to write and shows the generic error instead.
TEST_F (PresetDialogs, SaveAsNewTakesOnlyNamesThatStayInTheirBankAndSaysWhyItRefusesOne)
{
    const auto factory = writePreset ("Factory/Alpha.norvessa", true);
    writePreset ("User/Pads/Soft.norvessa");

    const juce::String slash ("A name cannot hold \"/\" or \"\\\".\n\n");
    const juce::String anotherName ("Save it again and type another name.");
    const juce::String noName ("A preset needs a name.\n\nSave it again and type a name.");

    struct Case
    {
        const char* name;
        juce::String bank, presetName;
        juce::String written;   // relative to the presets folder; empty: nothing is written
        juce::String message;   // of the box that says why; empty: no box
    };

    const Case cases[] = {
        { "a new preset", "Pads", "Warm", "User/Pads/Warm.norvessa", {} },
        { "empty name", "Pads", "", {}, noName },
        { "parent step", "Pads", "../x", {}, slash + anotherName },
        { "separator", "Pads", "a/b", {}, slash + anotherName },
        { "hidden", "Pads", ".h", {}, "A name cannot start with a dot.\n\n" + anotherName },
        { "blank", "Pads", "   ", {}, noName },
        { "parent bank", "..", "x", {}, "A name cannot start with a dot.\n\nSave it again and type another bank name." },
        { "too long to write", "Pads", juce::String::repeatedString ("a", 300), {}, "An error occured while saving your preset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        model().loadPreset (factory, true);
        // Counts every file beforehand so a refused case can prove that nothing was written
        // anywhere.
        const auto before = presets().findChildFiles (juce::File::findFiles, true, "*").size();

        bar->saveAsNewPreset (c.bank, c.presetName);

        if (c.message.isNotEmpty())
        {
            expectMessageBox ("Save preset", c.message);
        }
        else
        {
            // With no refusal, nothing should be posted that opens a box.
            EXPECT_TRUE (pumpPostedMessages());
            EXPECT_EQ (frontmostAlert(), nullptr);
        }

        if (c.written.isEmpty())
        {
            EXPECT_EQ (presets().findChildFiles (juce::File::findFiles, true, "*").size(), before);
            EXPECT_EQ (model().currentPresetFile, factory);
            // Checks that the "../x" and ".." cases did not leave a file at the root either.
            EXPECT_FALSE (root.get().getChildFile ("x.norvessa").exists());
        }
        else
        {
            const auto written = preset (c.written);
            EXPECT_TRUE (written.existsAsFile());
            // A saved preset must not carry a type attribute.
            EXPECT_FALSE (carriesType (written));
            EXPECT_EQ (model().currentPresetFile, written);
        }
    }
}

// Typing "warm" or "WARM" for the existing Warm asks about that very file. No keeps the old
// content, Yes replaces it, and Pads still holds exactly one file either way.
TEST_F (PresetDialogs, SavingUnderANameDifferingOnlyInCaseAsksAboutThatPresetAndReplacesIt)
{
    const auto existing = writePreset ("User/Pads/Warm.norvessa");
    existing.replaceWithText ("<norvessa_ondrel old=\"1\"/>");

    struct Case { const char* typed; const char* answer; bool replaced; };
    const Case cases[] = { { "warm", "No", false }, { "WARM", "Yes", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        bar->saveAsNewPreset ("Pads", c.typed);

        auto* dialog = bar->getOpenDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "New preset");
        pressButton (*dialog, c.answer);

        EXPECT_EQ (existing.loadFileAsString().contains ("old=\"1\""), ! c.replaced);
        EXPECT_EQ (preset ("User/Pads").findChildFiles (juce::File::findFiles, false).size(), 1);
    }

    // After the Yes case the replaced file is the current preset.
    EXPECT_EQ (model().currentPresetFile, existing);
}

// Saving under an existing name asks first with a "New preset" box in the alert LookAndFeel; only
// Yes replaces the old content.
TEST_F (PresetDialogs, SavingOverAnExistingPresetAsksFirst)
{
    const auto existing = writePreset ("User/Pads/Warm.norvessa");
    existing.replaceWithText ("<norvessa_ondrel old=\"1\"/>");

    struct Case { const char* answer; bool replaced; };
    const Case cases[] = { { "No", false }, { "Yes", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        bar->saveAsNewPreset ("Pads", "Warm");

        auto* dialog = bar->getOpenDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "New preset");
        EXPECT_EQ (&dialog->getLookAndFeel(), bar->alertLookAndFeel.get());
        pressButton (*dialog, c.answer);

        EXPECT_EQ (existing.loadFileAsString().contains ("old=\"1\""), ! c.replaced);
    }

    EXPECT_EQ (model().currentPresetFile, existing);
}

// Writing over the preset that is currently loaded clears its modified flag.
TEST_F (PresetDialogs, SavingOntoTheCurrentPresetClearsItsChanges)
{
    const auto mine = writePreset ("User/Pads/Warm.norvessa");
    model().loadPreset (mine, false);
    modifyState();
    ASSERT_TRUE (model().presetModified.load());

    EXPECT_TRUE (bar->savePresetToFile (mine));
    EXPECT_FALSE (model().presetModified.load());
}

// Four picks are imported: New, Same (which must replace the bank's "old"), the directory x, and a
// link back to the bank's own Linked file. The box reports 3, since the directory is not copied
// over the bank's x.
TEST_F (PresetDialogs, ImportCopiesIntoTheChosenBankAndCountsWhatReachedIt)
{
    RecordingChooserLauncher chooser;
    const auto bank = preset ("User/Bank");
    writePreset ("User/Bank/Same.norvessa");
    preset ("User/Bank/Same.norvessa").replaceWithText ("old");
    writePreset ("User/Bank/x.norvessa");
    const auto keptText = preset ("User/Bank/x.norvessa").loadFileAsString();
    const auto linked = writePreset ("User/Bank/Linked.norvessa");
    const auto linkedText = linked.loadFileAsString();

    const auto outside = root / "Downloads";
    outside.createDirectory();
    writePresetTo (outside.getChildFile ("New.norvessa"));
    writePresetTo (outside.getChildFile ("Same.norvessa"));
    outside.getChildFile ("x.norvessa").createDirectory();
    // createSymbolicLink is called on the target, so Downloads/Linked.norvessa points back at the
    // bank's file.
    ASSERT_TRUE (linked.createSymbolicLink (outside.getChildFile ("Linked.norvessa"), true));

    bar->handleMenuResult (bar->importItemId);
    ASSERT_EQ (chooser.launches.size(), 1u);
    EXPECT_EQ (chooser.lastRequest().title, "Import presets");
    EXPECT_EQ (chooser.lastRequest().startFolder, presets());
    EXPECT_EQ (chooser.lastRequest().pattern, "*.norvessa");
    EXPECT_EQ (chooser.lastRequest().flags, openFiles | juce::FileBrowserComponent::canSelectMultipleItems);

    ASSERT_TRUE (chooser.choose ({ outside.getChildFile ("New.norvessa"), outside.getChildFile ("Same.norvessa"),
                                   outside.getChildFile ("x.norvessa"), outside.getChildFile ("Linked.norvessa") }));

    auto* dialog = bar->getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Import presets");
    // The import dialog does not use the bar's alert LookAndFeel, unlike the new-preset dialog.
    EXPECT_NE (&dialog->getLookAndFeel(), bar->alertLookAndFeel.get());
    // Bank is the only bank present, so it is the one offered.
    EXPECT_EQ (dialog->getComboBoxComponent ("bank_name")->getText(), "Bank");
    pressButton (*dialog, "Import");

    expectMessageBox ("Import presets", "3 preset/s imported");

    EXPECT_EQ (bank.getChildFile ("New.norvessa").loadFileAsString(), outside.getChildFile ("New.norvessa").loadFileAsString());
    EXPECT_EQ (bank.getChildFile ("Same.norvessa").loadFileAsString(), outside.getChildFile ("Same.norvessa").loadFileAsString());
    EXPECT_EQ (bank.getChildFile ("x.norvessa").loadFileAsString(), keptText);
    EXPECT_EQ (linked.loadFileAsString(), linkedText);
    // Same, x, Linked and New: four children, with no duplicates or temporary files left behind.
    EXPECT_EQ (bank.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 4);
    // The imported preset is in the table right after import.
    EXPECT_NE (bar->findCurrentPresetIndex (bank.getChildFile ("New.norvessa").getFullPathName()), -1);
}

// A name of 245 characters plus the 9-character extension leaves no room for a temporary file, so
// the copy fails, 0 is returned and the old content survives. A bank of ".." is refused, and
// nothing reaches the presets folder or User.
TEST_F (PresetDialogs, AnImportThatCannotCopyKeepsTheOldPresetAndARefusedBankTakesNothing)
{
    const auto bank = preset ("User/Bank");
    const auto old = bank.getChildFile (longName() + ".norvessa");
    bank.createDirectory();
    writeInPlace (old, "old");

    const auto outside = root / "Downloads";
    outside.createDirectory();
    const auto source = outside.getChildFile (old.getFileName());
    ASSERT_TRUE (source.appendText ("new"));

    EXPECT_EQ (bar->importPresetsIntoBank ({ source }, "Bank"), 0);
    EXPECT_EQ (old.loadFileAsString(), "old");
    EXPECT_EQ (bank.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);

    writePresetTo (outside.getChildFile ("Fine.norvessa"));
    bar->importPresets ({ outside.getChildFile ("Fine.norvessa") });
    auto* dialog = bar->getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getComboBoxComponent ("bank_name")->setText ("..", juce::dontSendNotification);
    pressButton (*dialog, "Import");

    expectMessageBox ("Import presets", "0 preset/s imported");
    EXPECT_FALSE (preset ("Fine.norvessa").exists());
    EXPECT_FALSE (preset ("User/Fine.norvessa").exists());
}

// Export asks for a save path starting in the presets folder and writes the preset without a type
// attribute. Exporting onto an existing file asks first, and No keeps it. Choosing nothing opens
// no dialog.
TEST_F (PresetDialogs, ExportWritesThePresetWithoutTypeAndAsksBeforeReplacing)
{
    RecordingChooserLauncher chooser;
    const auto factory = writePreset ("Factory/Alpha.norvessa", true);
    model().loadPreset (factory, false);

    bar->handleMenuResult (bar->exportItemId);
    ASSERT_EQ (chooser.launches.size(), 1u);
    EXPECT_EQ (chooser.lastRequest().title, "Export current preset");
    EXPECT_EQ (chooser.lastRequest().startFolder, presets());
    EXPECT_EQ (chooser.lastRequest().pattern, "*.norvessa");
    EXPECT_EQ (chooser.lastRequest().flags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                               | juce::FileBrowserComponent::warnAboutOverwriting);

    const auto exported = root / "Exported.norvessa";
    ASSERT_TRUE (chooser.choose ({ exported }));
    EXPECT_TRUE (exported.existsAsFile());
    EXPECT_FALSE (carriesType (exported));

    exported.replaceWithText ("<norvessa_ondrel old=\"1\"/>");
    bar->handleMenuResult (bar->exportItemId);
    ASSERT_TRUE (chooser.choose ({ exported }));
    auto* dialog = bar->getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    // The replace question reuses the "New preset" dialog name.
    EXPECT_EQ (dialog->getName(), "New preset");
    pressButton (*dialog, "No");
    EXPECT_TRUE (exported.loadFileAsString().contains ("old=\"1\""));

    bar->handleMenuResult (bar->exportItemId);
    ASSERT_TRUE (chooser.choose ({}));
    EXPECT_EQ (bar->getOpenDialog(), nullptr);
}

// Overwrite asks in an "Overwrite Preset" box. When the write works the modified flag clears; when
// the long name makes it fail, the error box shows and the flag stays set. The hook runs only when
// overwriteThroughHook is set, and its attribute lands only if the write succeeds.
TEST_F (PresetDialogs, OverwriteClearsTheChangesOrShowsTheErrorAndKeepsThem)
{
    struct Case { const char* name; bool throughHook; bool writable; };
    const Case cases[] = {
        { "model, writable", false, true },
        { "model, cannot write", false, false },
        { "hook, writable", true, true },
        { "hook, cannot write", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bank = preset ("User/Bank");
        bank.createDirectory();
        const auto current = bank.getChildFile ((c.writable ? juce::String ("Mine") : longName()) + ".norvessa");
        // Written in place because the long-name file could not be created through a temporary
        // file.
        writeInPlace (current, processor->createPresetXml()->toString());
        model().loadPreset (current, true);
        ASSERT_EQ (model().currentPresetFile, current);
        modifyState();

        bar->overwriteThroughHook = c.throughHook;
        int hookCalls = 0;
        bar->onPresetXmlCreated = [&hookCalls] (juce::XmlElement* xml) { ++hookCalls; xml->setAttribute ("hooked", 1); };

        bar->handleMenuResult (bar->overwriteItemId);
        auto* dialog = bar->getOpenDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Overwrite Preset");
        EXPECT_NE (&dialog->getLookAndFeel(), bar->alertLookAndFeel.get());
        pressButton (*dialog, "Yes");

        if (! c.writable)
            expectMessageBox ("Save preset", "An error occured while saving your preset");

        EXPECT_EQ (model().presetModified.load(), ! c.writable);
        EXPECT_EQ (hookCalls, c.throughHook ? 1 : 0);
        EXPECT_EQ (current.loadFileAsString().contains ("hooked"), c.throughHook && c.writable);
        // Removes the bank so the next case writes its own file from scratch.
        bank.deleteRecursively();
    }
}

// The overwrite question is tied to the preset it was asked about. After the current preset
// changes, Yes writes neither file and the new preset stays modified.
TEST_F (PresetDialogs, AConfirmationActsOnlyOnThePresetItAskedAbout)
{
    const auto asked = writePreset ("User/Bank/Asked.norvessa");
    const auto other = writePreset ("User/Bank/Other.norvessa");
    const auto askedText = asked.loadFileAsString();
    const auto otherText = other.loadFileAsString();
    model().loadPreset (asked, false);
    modifyState();

    bar->handleMenuResult (bar->overwriteItemId);
    auto* dialog = bar->getOpenDialog();
    ASSERT_NE (dialog, nullptr);

    model().loadPreset (other, false);
    modifyState();
    pressButton (*dialog, "Yes");

    EXPECT_EQ (asked.loadFileAsString(), askedText);
    EXPECT_EQ (other.loadFileAsString(), otherText);
    EXPECT_TRUE (model().presetModified.load());
}

// Opening the folder launches nothing while it does not exist, and exactly one launch with its
// full path once it does.
TEST_F (PresetDialogs, OpenPresetFolderOpensItOnceAndNothingWhenItIsMissing)
{
    RecordingDocumentLauncher launcher;

    bar->handleMenuResult (bar->openFolderItemId);
    EXPECT_TRUE (launcher.targets.isEmpty());

    presets().createDirectory();
    bar->handleMenuResult (bar->openFolderItemId);
    EXPECT_EQ (launcher.targets, juce::StringArray ({ presets().getFullPathName() }));
}

// Destroying the bar closes its open dialog and chooser. A later choice is refused, no modal
// component remains and no file is written.
TEST_F (PresetDialogs, ABarThatGoesClosesItsDialogAndChooserAndWritesNothing)
{
    RecordingChooserLauncher chooser;
    writePreset ("User/Pads/Soft.norvessa");
    const auto filesBefore = presets().findChildFiles (juce::File::findFilesAndDirectories, true, "*").size();

    bar->handleMenuResult (bar->saveAsNewItemId);
    auto* dialog = bar->getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    juce::Component::SafePointer<juce::AlertWindow> watched (dialog);
    bar->handleMenuResult (bar->exportItemId);
    ASSERT_TRUE (chooser.lastIsOpen());

    bar.reset();

    EXPECT_EQ (watched, nullptr);
    EXPECT_FALSE (chooser.lastIsOpen());
    // choose returns false because the chooser closed with the bar, so nothing lands at
    // Late.norvessa.
    EXPECT_FALSE (chooser.choose ({ root / "Late.norvessa" }));
    pumpMessagesFor (50);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (presets().findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), filesBefore);
    EXPECT_FALSE ((root / "Late.norvessa").exists());
}

// showPresetMenu returns at once and the menu appears as a modal component only after messages are
// pumped; dismissing it clears the modal count again.
TEST_F (PresetDialogs, TheMenusShowAndAnswerWithoutBlocking)
{
    const auto alpha = writePreset ("Factory/Alpha.norvessa", true);
    bar->setBounds (0, 0, 470, 56);
    bar->showPresetMenu();
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));

    bar.reset();
    pumpMessagesFor (50);
    juce::ignoreUnused (alpha);
}

// In the new-preset dialog Return saves and Escape cancels. The case name doubles as the preset
// name, so each case checks its own file in Keys.
TEST_F (PresetDialogs, ReturnInTheNewPresetDialogSavesAndEscapeCancels)
{
    struct Case { const char* name; int key; bool saved; };
    const Case cases[] = { { "return", juce::KeyPress::returnKey, true }, { "escape", juce::KeyPress::escapeKey, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bar->handleMenuResult (bar->saveAsNewItemId);
        auto* dialog = bar->getOpenDialog();
        ASSERT_NE (dialog, nullptr);
        typeNewPresetAndPress (*dialog, "Keys", c.name, c.key);

        EXPECT_TRUE (pumpMessagesUntil ([this] { return bar->getOpenDialog() == nullptr; }, 2000));
        EXPECT_EQ (preset ("User/Keys/" + juce::String (c.name) + ".norvessa").existsAsFile(), c.saved);
    }
}

// The dialog's bank list follows the order of the menu table's entries, prefix sorting included.
TEST_F (PresetDialogs, NewPresetOffersTheBanksInTheOrderTheMenuListsThem)
{
    for (const auto* bank : { "bank 10", "Bank 9", "_01 Leads", "alpha", "Zed" })
        writePreset ("User/" + juce::String (bank) + "/p.norvessa");

    // The fixture built the bar before these banks existed, so the table is rebuilt first.
    bar->rebuildMenu();
    juce::StringArray listed;
    // One bank name per entry; each bank here holds a single preset, so the list has no repeats.
    for (const auto& entry : bar->menuEntries)
        listed.add (juce::File (entry.path).getParentDirectory().getFileName());

    bar->handleMenuResult (bar->saveAsNewItemId);
    auto* dialog = bar->getOpenDialog();
    ASSERT_NE (dialog, nullptr);

    EXPECT_EQ (bankNamesOffered (*dialog), listed);
    pressButton (*dialog, "Cancel");
}
