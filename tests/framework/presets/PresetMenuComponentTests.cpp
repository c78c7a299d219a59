/*
 * Exercises the preset bar from makeBar against preset trees written into the fixture's presets
 * folder. The tests cover which files become menu entries, the ids those entries take, the submenu
 * layout and ticks, and how menu results, the arrow buttons, the name label and its editor act on
 * the shared model. Most tests write their files before building the bar, or call rebuildMenu
 * after a change, because the entry table reflects the folder as it was at the last build. Host
 * restores are imitated by assigning currentPresetFile or currentPresetMissing on model()
 * directly, which bypasses the listeners.
 */
#include "OnScreen.h"
#include "PeerMouse.h"
#include "PresetNameClicks.h"
#include "PresetBarTestSupport.h"

namespace
{
// Fixture pairing the shared preset-bar support with gtest; writeTree lays down the tree that the
// listing test expects entry for entry.
struct PresetMenu : PresetBarFixture, ::testing::Test
{
    /** Presets in every folder the bar lists, a hidden bank, and files that are no presets. */
    void writeTree (bool withDefault)
    {
        // A preset at the root of the presets folder lists first and heads the main menu as
        // "Init".
        if (withDefault)
            writePreset ("Init.norvessa");

        writePreset ("Factory/Alpha.norvessa", true);
        writePreset ("Factory/Beta.norvessa", true);
        writePreset ("QVR Collaborators/Guest.norvessa");
        writePreset ("QVR Community/Shared.norvessa");
        writePreset ("User/Bank 1/Mine.norvessa");
        // A bank whose name starts with a dot is still walked and listed under User Presets.
        writePreset ("User/.hidden/Secret.norvessa");
        // Not parseable as XML, so it must stay out of the table and the menu.
        preset ("Factory/Broken.norvessa").replaceWithText ("not xml");
        // Valid content but the wrong extension, so it is not listed either.
        preset ("Factory/Notes.txt").replaceWithText ("<norvessa_ondrel/>");
        // Only the .norvessa extension counts, so this file is skipped.
        writePreset ("Factory/Other.qvrpreset");
    }
};
} // namespace

// Listing order is the default preset, then Factory, Collaborators, Community and User, with
// ".hidden" before "Bank 1". Ids count up from 1 in exactly that order.
TEST_F (PresetMenu, ListsEveryFolderWithIdsInTheOrderItemsWereAdded)
{
    struct Case { const char* name; bool withDefault; juce::StringArray names; };
    const Case cases[] = {
        { "with the default preset", true,
          { "Init.norvessa", "Alpha.norvessa", "Beta.norvessa", "Guest.norvessa", "Shared.norvessa", "Secret.norvessa", "Mine.norvessa" } },
        { "without it", false,
          { "Alpha.norvessa", "Beta.norvessa", "Guest.norvessa", "Shared.norvessa", "Secret.norvessa", "Mine.norvessa" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both cases share one folder, so it is wiped before each tree is written.
        presets().deleteRecursively();
        writeTree (c.withDefault);
        const auto bar = makeBar();

        // entryNames gives the table in id order, so this checks the walk order as well as
        // membership.
        EXPECT_EQ (entryNames (*bar), c.names);

        juce::Array<int> expectedIds;
        // Builds the expected ids 1..N, e.g. 1..7 with the default preset and 1..6 without it.
        for (int i = 1; i <= c.names.size(); ++i)
            expectedIds.add (i);
        EXPECT_EQ (entryIds (*bar), expectedIds);

        // Collaborators are in the table although their submenu is hidden; the hidden bank is listed.
        juce::StringArray top;
        if (c.withDefault)
            top.add ("Init");
        // No Collaborators submenu appears here, yet Guest.norvessa still sits in the table
        // between Beta and Shared.
        top.addArray ({ "Factory Presets", "QVR Community Presets", "User Presets" });
        EXPECT_EQ (menuTexts (*bar->mainMenu), top);
        EXPECT_EQ (menuTexts (*bar->userMenu), juce::StringArray ({ ".hidden", "Bank 1" }));
        EXPECT_EQ (menuTexts (*bar->factoryMenu), juce::StringArray ({ "Alpha", "Beta" }));
        EXPECT_EQ (findMenuItem (*bar->mainMenu, "Broken"), nullptr);
        EXPECT_EQ (findMenuItem (*bar->mainMenu, "Other"), nullptr);

        // Whichever item the menu lists first must carry id 1, so menu and table number items the
        // same way.
        const auto* first = findMenuItem (*bar->mainMenu, c.withDefault ? "Init" : "Alpha");
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->itemID, 1);
    }
}

// A missing User folder still yields a User Presets submenu, which is empty rather than absent.
TEST_F (PresetMenu, WithoutAUserFolderTheUserSubmenuIsThereAndEmpty)
{
    writePreset ("Factory/Alpha.norvessa", true);
    const auto bar = makeBar();

    const auto* user = findMenuItem (*bar->mainMenu, "User Presets");
    ASSERT_NE (user, nullptr);
    ASSERT_NE (user->subMenu, nullptr);
    EXPECT_EQ (user->subMenu->getNumItems(), 0);
}

// Loading Mine must tick the preset and its direct bank only; User Presets, the other bank and the
// factory items stay unticked.
TEST_F (PresetMenu, TicksTheCurrentPresetAndTheBanksItLiesIn)
{
    writePreset ("Factory/Alpha.norvessa", true);
    const auto mine = writePreset ("User/Bank 1/Mine.norvessa");
    writePreset ("User/Bank 2/Other.norvessa");
    model().loadPreset (mine, false);
    const auto bar = makeBar();

    struct Case { const char* text; bool ticked; };
    const Case cases[] = { { "Bank 1", true }, { "Mine", true }, { "Bank 2", false }, { "Other", false },
                           { "User Presets", false }, { "Factory Presets", false }, { "Alpha", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto* item = findMenuItem (*bar->mainMenu, c.text);
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->isTicked, c.ticked);
    }
}

// The "_NN " prefix sets the order and is dropped from the shown name, so "_01 Pads" shows as
// "Pads" ahead of "Bass". Folders come before loose presets, and "Preset 2" precedes "preset 10"
// ignoring case.
TEST_F (PresetMenu, FolderNamesLoseTheirOrderPrefixAndFoldersComeFirst)
{
    writePreset ("User/_02 Bass/Deep.norvessa");
    writePreset ("User/_01 Pads/Warm.norvessa");
    writePreset ("User/preset 10.norvessa");
    writePreset ("User/Preset 2.norvessa");
    const auto bar = makeBar();

    EXPECT_EQ (menuTexts (*bar->userMenu), juce::StringArray ({ "Pads", "Bass", "Preset 2", "preset 10" }));
    // The table follows the same order as the menu: Warm from Pads comes before Deep from Bass.
    EXPECT_EQ (entryNames (*bar), juce::StringArray ({ "Warm.norvessa", "Deep.norvessa", "Preset 2.norvessa", "preset 10.norvessa" }));
}

// Writes 1005 presets so that sequential ids would run into the option ids 1000 to 1004.
TEST_F (PresetMenu, OptionsComeFirstAndNoPresetTakesAnOptionId)
{
    const auto text = processor->createPresetXml()->toString();
    preset ("User/Bank").createDirectory();

    // Zero-padded names 0000 to 1004 sort in numeric order, so index i holds file i.
    for (int i = 0; i < 1005; ++i)
    {
        juce::FileOutputStream out (preset ("User/Bank/" + juce::String (i).paddedLeft ('0', 4) + ".norvessa"));
        out.writeText (text, false, false, nullptr);
    }

    const auto bar = makeBar();
    bar->showFileOptions = true;
    bar->showSaveOptions = true;
    bar->rebuildMenu();

    juce::Array<int> optionIds;
    juce::PopupMenu::MenuItemIterator it (*bar->mainMenu);
    // Reads the first seven menu items, recording each separator as 0.
    for (int i = 0; i < 7 && it.next(); ++i)
        optionIds.add (it.getItem().isSeparator ? 0 : it.getItem().itemID);

    // The options come first, ordered 1003, 1004, 1002, separator, 1000, 1001, separator.
    EXPECT_EQ (optionIds, juce::Array<int> ({ 1003, 1004, 1002, 0, 1000, 1001, 0 }));

    ASSERT_EQ (bar->menuEntries.size(), 1005);

    for (const auto& entry : bar->menuEntries)
        EXPECT_FALSE (entry.id >= 1000 && entry.id <= 1004) << entry.id;

    // Entries 0 to 998 take ids 1 to 999. Entry 999 would take 1000 but skips the five option ids,
    // landing on 1005.
    const auto& thousandth = bar->menuEntries.getReference (999);
    EXPECT_EQ (thousandth.id, 1005);
    EXPECT_EQ (juce::File (thousandth.path).getFileName(), "0999.norvessa");

    const auto* item = findMenuItem (*bar->mainMenu, "0999");
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->itemID, 1005);

    // Id 1005 has to resolve to 0999.norvessa and not to an option.
    bar->handleMenuResult (1005);
    EXPECT_EQ (model().currentPresetFile.getFileName(), "0999.norvessa");
}

// The Overwrite item is always present once save options are shown, but it is enabled only for a
// modified user preset that is not flagged missing.
TEST_F (PresetMenu, OverwriteIsOfferedOnlyForAModifiedUserPreset)
{
    const auto factory = writePreset ("Factory/Alpha.norvessa", true);
    const auto user = writePreset ("User/Bank/Mine.norvessa");

    // A restored state may name a preset whose file is no longer that preset.
    struct Case { const char* name; juce::File current; bool modified; bool missing; bool offered; };
    const Case cases[] = {
        { "modified user preset", user, true, false, true },
        { "unmodified user preset", user, false, false, false },
        { "modified factory preset", factory, true, false, false },
        { "modified user preset named missing", user, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        model().loadPreset (c.current, true);
        if (c.modified)
            modifyState();
        // Set after loadPreset so that the flag the bar reads is the case's own value.
        model().currentPresetMissing = c.missing;

        // A fresh bar per case builds its menu from that case's model state.
        const auto bar = makeBar();
        bar->showSaveOptions = true;
        bar->rebuildMenu();

        const auto* overwrite = findMenuItem (*bar->mainMenu, "Overwrite current preset");
        ASSERT_NE (overwrite, nullptr);
        EXPECT_EQ (overwrite->isEnabled, c.offered);
    }
}

// A menu choice reloads even the current preset and clears its modified flag. Id 0 and the unknown
// id 4711 must load nothing.
TEST_F (PresetMenu, ChoosingAPresetLoadsItForcedAndNothingLoadsNothing)
{
    const auto alpha = writePreset ("Factory/Alpha.norvessa", true);
    writePreset ("Factory/Beta.norvessa", true);
    model().loadPreset (alpha, false);
    const auto bar = makeBar();
    RecordingPresetListener heard (model());

    modifyState();
    // findCurrentPresetIndex returns the entry's menu id, which is passed straight back as a menu
    // result.
    bar->handleMenuResult (bar->findCurrentPresetIndex (alpha.getFullPathName()));
    EXPECT_EQ (heard.paths, juce::StringArray ({ alpha.getFullPathName() }));
    EXPECT_FALSE (model().presetModified.load());

    bar->handleMenuResult (0);
    // Only the first load reached the listener; neither extra result added a path.
    bar->handleMenuResult (4711);
    EXPECT_EQ (heard.paths.size(), 1);
}

// A result id is looked up in the table captured when the menu opened, not in the rebuilt one.
TEST_F (PresetMenu, AnIdIsReadAgainstTheTableTheMenuWasShownWith)
{
    const auto alpha = writePreset ("User/Bank/Alpha.norvessa");
    writePreset ("User/Bank/Beta.norvessa");
    const auto bar = makeBar();
    // Copies the table as it stood while the menu was shown.
    const auto shown = bar->menuEntries;

    // A preset arrives while the menu is open and takes id 1 in the rebuilt table.
    const auto aardvark = writePreset ("User/Bank/Aardvark.norvessa");
    bar->rebuildMenu();
    ASSERT_EQ (bar->findCurrentPresetIndex (aardvark.getFullPathName()), 1);

    // In the snapshot id 1 is Alpha, even though the rebuilt table gives id 1 to Aardvark.
    bar->handleMenuResult (1, shown);
    EXPECT_EQ (model().currentPresetFile, alpha);
}

// The arrows move one entry along the table and do nothing at either end. They also do nothing
// when the current file is outside every listed folder, as Elsewhere/D is.
TEST_F (PresetMenu, ArrowsStepThroughTheTableAndStopAtItsEnds)
{
    const auto a = writePreset ("Factory/A.norvessa", true);
    const auto b = writePreset ("Factory/B.norvessa", true);
    const auto c = writePreset ("User/Bank/C.norvessa");
    const auto outside = writePreset ("Elsewhere/D.norvessa");
    const auto bar = makeBar();
    RecordingPresetListener heard (model());

    struct Case { const char* name; juce::File current; bool next; juce::File expected; bool loads; };
    const Case cases[] = {
        { "next from the first", a, true, b, true },
        { "next to the last", b, true, c, true },
        { "next at the end", c, true, c, false },
        { "previous at the start", a, false, a, false },
        { "previous from the last", c, false, b, true },
        { "current not in the table", outside, true, outside, false },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        model().loadPreset (k.current, true);
        // Clearing after the setup load makes each case count only the load caused by the arrow.
        heard.paths.clear();

        if (k.next)
            bar->presetSelection->onNext();
        else
            bar->presetSelection->onPrevious();

        EXPECT_EQ (model().currentPresetFile, k.expected);
        EXPECT_EQ (heard.paths.size(), k.loads ? 1 : 0);
    }
}

// Links loop back to User and to User/B itself; the walk must not follow them, so each preset
// appears once and neither link becomes a menu item.
TEST_F (PresetMenu, ALinkBackUpTheTreeEndsTheWalkAndEachPresetIsListedOnce)
{
    writePreset ("User/B/Inside.norvessa");
    writePreset ("User/Top.norvessa");
    // createSymbolicLink is called on the target, so this makes User/B/loop point at User.
    ASSERT_TRUE (preset ("User").createSymbolicLink (preset ("User/B/loop"), true));
    ASSERT_TRUE (preset ("User/B").createSymbolicLink (preset ("User/B/self"), true));

    const auto bar = makeBar();

    EXPECT_EQ (entryNames (*bar), juce::StringArray ({ "Inside.norvessa", "Top.norvessa" }));
    EXPECT_EQ (findMenuItem (*bar->userMenu, "loop"), nullptr);
    EXPECT_EQ (findMenuItem (*bar->userMenu, "self"), nullptr);
}

// With natural sorting off, the "_NN" numbers order the folders, so Bass (02) and Lead (10) come
// before the unprefixed Zed. Loose presets follow their order attribute: b carries 1 and a carries
// none, and the expected list puts a before b.
TEST_F (PresetMenu, WithoutNaturalSortingFoldersGoByNumberAndPresetsByTheirOrder)
{
    writePreset ("User/Zed/A.norvessa");
    writePreset ("User/_10 Lead/A.norvessa");
    writePreset ("User/_02 Bass/A.norvessa");
    auto xml = processor->createPresetXml();
    xml->setAttribute ("order", 1);
    ASSERT_TRUE (xml->writeTo (preset ("User/b.norvessa")));
    writePreset ("User/a.norvessa");

    const auto bar = makeBar();
    // The flag takes effect only on the next rebuildMenu, so the rebuild follows it.
    bar->sortNaturally = false;
    bar->rebuildMenu();

    EXPECT_EQ (menuTexts (*bar->userMenu), juce::StringArray ({ "Bass", "Lead", "Zed", "a", "b" }));
}

// The right-click menu holds a header naming the current file, a separator and a MIDI learn item.
// The item's action posts one mapping, and only once onMidiLearn is set.
TEST_F (PresetMenu, TheRightClickMenuOffersMidiLearnOfTheCurrentPreset)
{
    const auto mine = writePreset ("User/Bank/Mine.norvessa");
    model().loadPreset (mine, false);
    const auto bar = makeBar();

    const auto menu = bar->createMidiLearnMenu();
    EXPECT_EQ (menuTexts (*menu), juce::StringArray ({ "Preset: Mine.norvessa", "---", "MIDI learn..." }));

    const auto* learn = findMenuItem (*menu, "MIDI learn...");
    ASSERT_NE (learn, nullptr);
    ASSERT_NE (learn->action, nullptr);

    learn->action();   // nothing is listening yet: nothing happens

    juce::Array<juce::QVRMidiMapping> requests;
    bar->onMidiLearn = [&requests] (juce::QVRMidiMapping m) { requests.add (m); };
    learn->action();

    // The request carries the preset's full path in data1 and -1 in each numeric field that has no
    // value yet.
    juce::QVRMidiMapping expected;
    expected.type = 3;
    expected.signal = 0;
    expected.data1 = mine.getFullPathName();
    expected.custom_value = -1;
    expected.number = -1;
    expected.lastValue = -1;
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests.getFirst(), expected);
}

// Italics mark unsaved or missing user presets; a modified factory preset keeps the plain font.
TEST_F (PresetMenu, TheNameIsItalicOnlyWhileAUserPresetIsModifiedOrMissing)
{
    const auto factory = writePreset ("Factory/Alpha.norvessa", true);
    const auto user = writePreset ("User/Bank/Mine.norvessa");

    struct Case { const char* name; juce::File current; bool modified; bool missing; bool italic; };
    const Case cases[] = {
        { "modified user preset", user, true, false, true },
        { "saved user preset", user, false, false, false },
        { "modified factory preset", factory, true, false, false },
        { "preset a restored state names missing", user, false, true, true },
    };

    // One bar serves every case, so each check also proves the font changes back from the previous
    // case's state.
    const auto bar = makeBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        model().loadPreset (c.current, true);
        if (c.modified)
            modifyState();
        model().currentPresetMissing = c.missing;

        // Calling the timer callback directly applies the state change without waiting for the
        // timer.
        bar->timerCallback();
        EXPECT_EQ (bar->presetSelection->nameLabel.getFont().isItalic(), c.italic);
    }
}

// A load through the model renames the label at once via the listener. A direct assignment is
// heard only on a later tick, hence the pumping.
TEST_F (PresetMenu, TheLabelNamesEveryLoadedPresetAndFollowsARestoredStateWithinATick)
{
    const auto mine = writePreset ("User/Bank/Mine.norvessa");
    const auto other = writePreset ("User/Bank/Other.norvessa");
    const auto bar = makeBar();
    auto& label = bar->presetSelection->nameLabel;

    EXPECT_EQ (label.getText(), model().currentPresetFile.getFileNameWithoutExtension());

    model().loadPreset (mine, false);
    EXPECT_EQ (label.getText(), "Mine");
    EXPECT_EQ (label.getTooltip(), "Mine");

    // A host restoring a state sets the current file without telling the listeners.
    model().currentPresetFile = other;
    EXPECT_TRUE (pumpMessagesUntil ([&label] { return label.getText() == "Other"; }));
}

// A name with a separator or a parent step is refused, the file stays put, and the label gets
// "Mine" back asynchronously. A valid name renames the file inside its bank and updates the label
// at once.
TEST_F (PresetMenu, ARefusedRenameRestoresTheName)
{
    const auto mine = writePreset ("User/Bank/Mine.norvessa");
    model().loadPreset (mine, false);
    const auto bar = makeBar();
    // The label's editor is used below, so the bar has to be on screen.
    putOnScreen (*bar);
    auto& label = bar->presetSelection->nameLabel;

    // Puts the typed text on the label first, as the editor would before onTextEdited runs.
    label.setText ("a/b", juce::dontSendNotification);
    bar->presetSelection->onTextEdited ("a/b");

    EXPECT_TRUE (mine.existsAsFile());
    EXPECT_TRUE (pumpMessagesUntil ([&label] { return label.getText() == "Mine"; }));

    // The same through the label's own editor, which puts the typed text on the label as it closes.
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("../Escaped", juce::dontSendNotification);
    // hideEditor (false) keeps the typed text, so the rename path runs with "../Escaped".
    label.hideEditor (false);
    // The refused name must not have produced a file one level up in User.
    EXPECT_FALSE (preset ("User/Escaped.norvessa").exists());
    EXPECT_TRUE (pumpMessagesUntil ([&label] { return label.getText() == "Mine"; }));

    bar->presetSelection->onTextEdited ("Renamed");
    EXPECT_TRUE (preset ("User/Bank/Renamed.norvessa").existsAsFile());
    EXPECT_FALSE (mine.exists());
    EXPECT_EQ (label.getText(), "Renamed");
}

// A rename happens only on Return, and only if the current preset is still the one the editor
// opened on. Escape, a host restore and a load during the edit all leave every file in place and
// show the current preset's name.
TEST_F (PresetMenu, AnEditRenamesOnlyOnReturnAndOnlyThePresetItWasOpenedOn)
{
    enum class Close { returnKey, escapeKey };

    struct Case
    {
        const char* name;
        // Runs while the editor is open, to change the current preset underneath it.
        std::function<void (PresetMenu&)> duringEdit; // what happens while the editor is open
        Close close;
        const char* renamedFile;                       // the file "Typed" afterwards, null when none
        const char* currentAfter;
    };

    const Case cases[] = {
        { "return", [] (PresetMenu&) {}, Close::returnKey, "User/Bank/Typed.norvessa", "User/Bank/Typed.norvessa" },
        { "escape", [] (PresetMenu&) {}, Close::escapeKey, nullptr, "User/Bank/Mine.norvessa" },
        { "escape after a host restored another preset",
          [] (PresetMenu& t) { t.model().currentPresetFile = t.preset ("User/Bank/Other.norvessa"); },
          Close::escapeKey, nullptr, "User/Bank/Other.norvessa" },
        { "return after a host restored another preset",
          [] (PresetMenu& t) { t.model().currentPresetFile = t.preset ("User/Bank/Other.norvessa"); },
          Close::returnKey, nullptr, "User/Bank/Other.norvessa" },
        { "another preset loaded while editing",
          [] (PresetMenu& t) { t.model().loadPreset (t.preset ("User/Bank/Other.norvessa"), false); },
          Close::returnKey, nullptr, "User/Bank/Other.norvessa" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Empties the presets folder, keeping the folder itself, so each case starts from just
        // Mine and Other.
        for (const auto& entry : juce::RangedDirectoryIterator (presets(), false, "*", juce::File::findFilesAndDirectories))
            entry.getFile().deleteRecursively();

        const auto mine = writePreset ("User/Bank/Mine.norvessa");
        const auto other = writePreset ("User/Bank/Other.norvessa");
        model().loadPreset (mine, true);
        const auto bar = makeBar();
        putOnScreen (*bar);
        auto& label = bar->presetSelection->nameLabel;

        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        // The false argument sets the text without a change notification, so nothing is renamed
        // before the closing key.
        label.getCurrentTextEditor()->setText ("Typed", false);
        c.duringEdit (*this);

        // The editor may already be gone after duringEdit, so the key is sent only if one is still
        // open.
        if (auto* editor = label.getCurrentTextEditor())
        {
            editor->keyPressed (juce::KeyPress (c.close == Close::returnKey ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
            EXPECT_TRUE (pumpMessagesUntil ([&label] { return ! label.isBeingEdited(); }, 2000));
        }

        EXPECT_EQ (preset ("User/Bank/Typed.norvessa").existsAsFile(), c.renamedFile != nullptr);
        // Mine survives in every case except the one that renamed it.
        EXPECT_EQ (mine.existsAsFile(), c.renamedFile == nullptr);
        EXPECT_TRUE (other.existsAsFile());
        EXPECT_EQ (model().currentPresetFile, preset (c.currentAfter));

        const auto shown = preset (c.currentAfter).getFileNameWithoutExtension();
        // The label can catch up a tick late, so the check pumps for up to 2000 ms and prints what
        // it showed.
        EXPECT_TRUE (pumpMessagesUntil ([&label, &shown] { return label.getText() == shown; }, 2000)) << label.getText();
    }
}

// A factory preset is not renamed: after Return the file and current preset are unchanged and the
// label still reads "Driftwater".
TEST_F (PresetMenu, AFactoryPresetKeepsItsNameAndTheLabelShowsIt)
{
    const auto factory = writePreset ("Factory/Driftwater.norvessa", true);
    model().loadPreset (factory, true);
    const auto bar = makeBar();
    putOnScreen (*bar);
    auto& label = bar->presetSelection->nameLabel;

    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("Mine", false);
    label.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpMessagesUntil ([&label] { return ! label.isBeingEdited(); }, 2000));

    EXPECT_TRUE (factory.existsAsFile());
    EXPECT_FALSE (preset ("Factory/Mine.norvessa").exists());
    EXPECT_EQ (model().currentPresetFile, factory);
    EXPECT_EQ (label.getText(), "Driftwater");
}

// Each case from PresetNameClick clicks the label on a real desktop window and checks whether the
// editor or the menu opened.
TEST_F (PresetMenu, ADoubleClickOnTheNameEditsItAndASingleClickOpensTheMenu)
{
    writePreset ("Factory/Alpha.norvessa", true);
    const auto user = writePreset ("User/Bank/Mine.norvessa");
    model().loadPreset (user, true);

    const ScopedPointerPosition pointer;

    for (const auto& c : PresetNameClick::allCases())
    {
        SCOPED_TRACE (c.name);
        const auto bar = makeBar();
        // A desktop peer is needed so that the simulated clicks reach the bar.
        bar->setBounds (100, 100, 470, 56);
        bar->addToDesktop (0);
        bar->setVisible (true);

        auto& label = bar->presetSelection->nameLabel;
        c.clickAndCheck (*bar, label);

        // Closes any menu and discards any open editor so the next case starts clean, then waits
        // until no menu is open.
        juce::PopupMenu::dismissAllActiveMenus();
        label.hideEditor (true);
        EXPECT_TRUE (pumpMessagesUntil ([] { return ! PeerMouse::isMenuOpen(); }, 2000));
    }

    // None of the click cases may have renamed or removed the preset.
    EXPECT_TRUE (user.existsAsFile());
}

// The bar must remove itself from the model's listeners when destroyed, so a later load calls
// nothing on it.
TEST_F (PresetMenu, LeavesTheModelsListenersWhenItGoes)
{
    const auto mine = writePreset ("User/Bank/Mine.norvessa");
    {
        const auto bar = makeBar();
        EXPECT_TRUE (model().listeners.contains (bar.get()));
    }
    EXPECT_EQ (model().listeners.size(), 0);
    model().loadPreset (mine, false);
}

TEST_F (PresetMenu, SetColoursPaintsTheSelectorMenusAndDialogs)
{
    const auto bar = makeBar();
    const juce::Colour accent (0xff3366cc), background (0xff202020);
    // Read before setColours so the last check can show that the default LookAndFeel was left
    // alone.
    const auto sharedButtonColour = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::TextButton::buttonColourId);
    bar->setColours (accent, background);

    struct Case { const char* name; juce::LookAndFeel& lookAndFeel; int colourId; juce::Colour expected; };
    const Case cases[] = {
        { "arrows", bar->presetSelection->arrowLookAndFeel, juce::TextButton::buttonColourId, background },
        { "menu background", *bar->menuLookAndFeel, juce::PopupMenu::backgroundColourId, background.withAlpha ((juce::uint8) 0xdc) },
        { "menu highlight", *bar->menuLookAndFeel, juce::PopupMenu::highlightedBackgroundColourId, accent },
        { "combo background", *bar->comboLookAndFeel, juce::ComboBox::backgroundColourId, accent },
        { "combo button", *bar->comboLookAndFeel, juce::ComboBox::buttonColourId, accent },
        { "combo list", *bar->comboLookAndFeel, juce::PopupMenu::backgroundColourId, background },
        { "combo highlight", *bar->comboLookAndFeel, juce::PopupMenu::highlightedBackgroundColourId, accent },
        { "dialog background", *bar->alertLookAndFeel, juce::AlertWindow::backgroundColourId, background },
        { "dialog outline", *bar->alertLookAndFeel, juce::AlertWindow::outlineColourId, juce::Colours::white },
        { "dialog text", *bar->alertLookAndFeel, juce::AlertWindow::textColourId, juce::Colours::white },
        { "field background", *bar->alertLookAndFeel, juce::TextEditor::backgroundColourId, accent },
        { "field outline", *bar->alertLookAndFeel, juce::TextEditor::outlineColourId, juce::Colour (0xff969696) },
        { "dialog buttons", *bar->alertLookAndFeel, juce::TextButton::buttonColourId, background },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.lookAndFeel.findColour (c.colourId), c.expected);
    }

    EXPECT_EQ (bar->presetSelection->nameLabel.findColour (juce::Label::backgroundColourId), background);
    EXPECT_EQ (bar->presetSelection->nextButton->findColour (juce::TextButton::buttonColourId), background);
    // setColours must leave the application-wide default button colour as it was.
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::TextButton::buttonColourId), sharedButtonColour);
}

TEST_F (PresetMenu, LaysTheSelectorOutInsideASmallMargin)
{
    const auto bar = makeBar();
    bar->setBounds (0, 0, 500, 60);

    // int (500 × 0.007) = 3 on every side.
    EXPECT_EQ (bar->presetSelection->getBounds(), juce::Rectangle<int> (3, 3, 494, 54));
    EXPECT_FLOAT_EQ (bar->menuLookAndFeel->popupMenuFontHeight, 25.0f);
}

// The user submenu must list a folder's children, empty subfolders included, in the order
// NaturalFolderOrderComparator gives them. The names mix case, leading spaces, zero padding, a dot
// prefix and digits.
TEST_F (PresetMenu, ListsAFoldersChildrenInTheNaturalOrderOfTheirFullPaths)
{
    const juce::StringArray names { " lead", "x 10", "x 2", "X 3", "a01b", "a1b", "a 1", "Z", ".hidden", "10", "9" };

    for (const auto& name : names)
        writePreset ("User/" + name + ".norvessa");

    preset ("User/sub 10").createDirectory();
    preset ("User/Sub 9").createDirectory();

    juce::Array<juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator (preset ("User"), false, "*", juce::File::findFilesAndDirectories))
        files.add (entry.getFile());

    // The expected order comes from the comparator itself, so the test pins the menu to it rather
    // than to a handwritten list.
    juce::NaturalFolderOrderComparator order;
    files.sort (order);

    juce::StringArray expected;
    for (const auto& file : files)
        expected.add (file.getFileNameWithoutExtension());

    const auto bar = makeBar();
    EXPECT_EQ (menuTexts (*bar->userMenu), expected);
}

// A bar built directly with false as its third argument waits to build its table. Being shown, or
// an arrow press, builds it in full; a preset change heard while hidden does not.
TEST_F (PresetMenu, ABarThatWaitsUntilShownListsNothingBeforeAndEverythingOnceShownOrUsed)
{
    writeTree (true);

    struct Case { const char* name; std::function<void (juce::PresetMenuComponent&)> use; };
    const Case cases[] = {
        { "shown on the desktop", [] (juce::PresetMenuComponent& bar) { bar.setBounds (0, 0, 300, 40); bar.addToDesktop (0); bar.setVisible (true); } },
        { "an arrow pressed", [] (juce::PresetMenuComponent& bar) { bar.loadNextPreset(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::PresetMenuComponent bar (&model(), processor.get(), false);
        EXPECT_TRUE (bar.menuEntries.isEmpty());

        // A preset change heard while hidden lists nothing either.
        model().loadPreset (preset ("Factory/Alpha.norvessa"), true);
        EXPECT_TRUE (bar.menuEntries.isEmpty());

        c.use (bar);
        // The result must match a bar built by makeBar, i.e. all seven entries writeTree (true)
        // produces.
        EXPECT_EQ (entryNames (bar), entryNames (*makeBar()));
        EXPECT_EQ (bar.menuEntries.size(), 7);
        // Resets the current preset to the default so the next case starts from the same model
        // state.
        model().loadPreset (model().getDefaultPresetFile(), true);
    }
}
