/*
 * Tests the bar's preset menu together with its id table, which ties each menu id to a preset
 * path. Presets are written under the fixture's folders and read back in several ways: through
 * menu texts and ticks, through the table's order and ids, and through the loads the model
 * announces, which LoadRecorder collects as bare names. The cases cover these areas: sort order,
 * folder prefixes, the default preset, skipped files, ticks, what a press on the name does,
 * choosing from a menu that has since changed, the bar's lifetime, a link loop, previous and next,
 * the load chooser, listing on first need, and a cache carried over from an earlier session.
 */
#include "BrandPresetBarFixture.h"
#include "PeerMouse.h"
#include "PresetNameClicks.h"
#include "RecordingChooserLauncher.h"

namespace
{
/** Records the paths the preset model announces. */
struct LoadRecorder : juce::PresetManagerModel::Listener
{
    // Joins in the constructor and leaves in the destructor, so a recorder made inside a loop or a
    // test stops recording as soon as its scope ends.
    explicit LoadRecorder (juce::PresetManagerModel& m) : model (m) { model.listeners.add (this); }
    ~LoadRecorder() override { model.listeners.remove (this); }

    // Keeps only the name without its extension, so expectations can be written as short names
    // such as "x".
    void presetChanged (juce::String path) override { paths.add (juce::File (path).getFileNameWithoutExtension()); }

    juce::PresetManagerModel& model;
    juce::StringArray paths;
};

using MenuTest = BrandPresetBarTest;
} // namespace

TEST_F (MenuTest, ListsFoldersFirstThenFilesInNaturalOrderIgnoringCase)
{
    writePreset ("Factory/B/b1.norvessa", true);
    writePreset ("Factory/B/b2.norvessa", true);
    writePreset ("Factory/A/a1.norvessa", true);
    writePreset ("Factory/c/c1.norvessa", true);
    writePreset ("Factory/y.norvessa", true);
    writePreset ("Factory/x.norvessa", true);
    writePreset ("Factory/preset 10.norvessa", true);
    writePreset ("Factory/Preset 9.norvessa", true);

    const auto bar = makeBar();
    const auto* factory = findSubMenu (bar->getPresetMenu(), "Factory Presets");
    ASSERT_NE (factory, nullptr);

    // Folders come before files. Case is ignored and numbers compare by value, so "c" follows "B",
    // and "Preset 9" comes before "preset 10" because 9 < 10.
    EXPECT_EQ (menuTexts (*factory), juce::StringArray ({ "A", "B", "c", "Preset 9", "preset 10", "x", "y" }));
    // The table follows the menu depth first: a folder's presets appear in the folder's place,
    // before the loose files x and y.
    EXPECT_EQ (tableNames (*bar), juce::StringArray ({ "a1", "b1", "b2", "c1", "Preset 9", "preset 10", "x", "y" }));
    EXPECT_EQ (menuTexts (bar->getPresetMenu()), juce::StringArray ({ "Factory Presets", "User Presets" }));

    // Each item carries the id of its table entry.
    for (const auto& entry : bar->getIdTable())
    {
        SCOPED_TRACE (entry.path);
        const auto* item = findMenuItem (bar->getPresetMenu(), juce::File (entry.path).getFileNameWithoutExtension());
        ASSERT_NE (item, nullptr);
        // Every table entry must appear in the menu under its file name, with the same id, so
        // choosing an item can be traced back to its path.
        EXPECT_EQ (item->itemID, entry.id);
    }
}

TEST_F (MenuTest, ShowsOrderedFoldersWithoutTheirPrefixInTheOrderOfTheirFullNames)
{
    writePreset ("User/_07 Keys/k.norvessa");
    writePreset ("User/_02 Pads/p.norvessa");

    const auto bar = makeBar();
    const auto* user = findSubMenu (bar->getPresetMenu(), "User Presets");
    ASSERT_NE (user, nullptr);

    // "Pads" before "Keys": the full names decide, not the names shown.
    EXPECT_EQ (menuTexts (*user), juce::StringArray ({ "Pads", "Keys" }));
    // The table follows the same order as the menu, so p from "_02 Pads" comes before k from "_07
    // Keys".
    EXPECT_EQ (tableNames (*bar), juce::StringArray ({ "p", "k" }));
}

TEST_F (MenuTest, PutsTheDefaultPresetFirstWhenItExists)
{
    struct Case
    {
        const char* name;
        bool withDefault;
        juce::StringArray table;
        juce::StringArray topItems;
    };

    const Case cases[] = {
        { "with the default preset", true, { "Init", "f", "u" }, { "Init", "Factory Presets", "User Presets" } },
        { "without it", false, { "f", "u" }, { "Factory Presets", "User Presets" } },
    };

    writePreset ("Factory/f.norvessa", true);
    writePreset ("User/u.norvessa");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto defaultPreset = presets().getChildFile ("Init.norvessa");

        // The cases run in order, so the second case deletes the Init file the first case wrote.
        if (c.withDefault)
            writePreset ("Init.norvessa");
        else
            defaultPreset.deleteFile();

        const auto bar = makeBar();
        // Once Init.norvessa exists at the top of the presets folder, it takes the first table
        // place, ahead of both sections.
        EXPECT_EQ (tableNames (*bar), c.table);
        EXPECT_EQ (menuTexts (bar->getPresetMenu()), c.topItems);
    }
}

TEST_F (MenuTest, LeavesOutWhatIsNotAPreset)
{
    writePreset ("Factory/good.norvessa", true);
    writePreset ("Factory/.hidden preset.norvessa", true);
    // Each of the next files is skipped for its own reason: it isn't XML, it is XML with another
    // root, it has another extension, or it is empty.
    preset ("Factory/garbage.norvessa").replaceWithText ("this is not XML");
    preset ("Factory/other.norvessa").replaceWithText ("<?xml version=\"1.0\"?>\n<other_product/>\n");
    preset ("Factory/.directory").replaceWithText ("[Desktop Entry]\n");
    writePreset ("Factory/good.txt", true);
    preset ("Factory/empty.norvessa").create();

    const auto bar = makeBar();

    // Hidden files are listed too, so a hidden preset shows.
    EXPECT_EQ (tableNames (*bar), juce::StringArray ({ ".hidden preset", "good" }));
}

TEST_F (MenuTest, TicksTheCurrentPresetAndEveryFolderHoldingIt)
{
    writePreset ("Factory/A/Inner/current.norvessa", true);
    writePreset ("Factory/A/Inner/other.norvessa", true);
    writePreset ("Factory/A/sibling.norvessa", true);
    writePreset ("Factory/B/elsewhere.norvessa", true);
    model.loadPreset (preset ("Factory/A/Inner/current.norvessa"), true);

    const auto bar = makeBar();

    struct Case
    {
        const char* text;
        bool ticked;
    };

    // The current preset is ticked, along with each folder on its path (A and Inner); siblings and
    // other folders are not.
    const Case cases[] = { { "A", true }, { "Inner", true }, { "current", true }, { "other", false },
                           { "sibling", false }, { "B", false }, { "elsewhere", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto* item = findMenuItem (bar->getPresetMenu(), c.text);
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->isTicked, c.ticked);
        EXPECT_TRUE (item->isEnabled);

        if (item->subMenu != nullptr)
        {
            // Folder items carry id 0, so opening a submenu never matches a table entry.
            EXPECT_EQ (item->itemID, 0);
        }
    }
}

TEST_F (MenuTest, APressOnTheNameWithAnyButtonOpensTheMenuButADoubleClickDoesNot)
{
    writePreset ("Factory/x.norvessa", true);

    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        int clicks;
        bool opensMenu;
    };

    // The second press of a double click belongs to the name's editor, not to a menu.
    const Case cases[] = {
        { "left", juce::ModifierKeys::leftButtonModifier, 1, true },
        { "right", juce::ModifierKeys::rightButtonModifier, 1, true },
        { "middle", juce::ModifierKeys::middleButtonModifier, 1, true },
        { "second press of a double click", juce::ModifierKeys::leftButtonModifier, 2, false },
    };

    const auto bar = makeBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pressName (*bar, c.mods, c.clicks);
        // When no menu is expected, the wait runs 300 ms past the double-click timeout, so a menu
        // that opens late would still be caught.
        const auto waitMs = c.opensMenu ? 2000 : juce::MouseEvent::getDoubleClickTimeout() + 300;
        EXPECT_EQ (pumpMessagesUntil ([] { return findOpenMenuItem ("Factory Presets") != nullptr; }, waitMs), c.opensMenu);
        // Closes any open menu, so the next case starts with none open.
        closeAllModalWindows();
    }

    // A press on the bar beside the name opens nothing.
    pressName (*bar, juce::ModifierKeys::leftButtonModifier, 1, bar.get());
    EXPECT_TRUE (pumpPostedMessages());
    EXPECT_EQ (numModalComponents(), 0);
}

TEST_F (MenuTest, ADoubleClickOnTheNameEditsItAndASingleClickOpensTheMenu)
{
    writePreset ("Factory/x.norvessa", true);
    const auto user = writePreset ("User/Bank/Mine.norvessa");
    model.loadPreset (user, true);

    const ScopedPointerPosition pointer;

    // Each case gets a fresh bar, so nothing one case left behind on the label affects the next.
    for (const auto& c : PresetNameClick::allCases())
    {
        SCOPED_TRACE (c.name);
        const auto bar = makeBar();
        auto& label = bar->getNameLabel();
        c.clickAndCheck (*bar, label);

        closeAllModalWindows();
    }

    // None of the clicks or edits may remove the loaded user preset file.
    EXPECT_TRUE (user.existsAsFile());
}

TEST_F (MenuTest, ChoosingAPresetLoadsItAndChoosingTheCurrentOneReloadsIt)
{
    writePreset ("Factory/x.norvessa", true);
    writePreset ("User/Bank/y.norvessa");
    model.loadPreset (preset ("Factory/x.norvessa"), true);
    // Changes the depth parameter away from the preset, so choosing the current preset again can
    // be seen to restore it.
    modifyState (12.0f);

    const auto bar = makeBar();
    LoadRecorder loads (model);

    pressName (*bar);
    ASSERT_TRUE (chooseMenuPath ({ "Factory Presets", "x" }));

    EXPECT_EQ (loads.paths, juce::StringArray ({ "x" }));
    // Reloading clears the modified flag as well as restoring the parameter values.
    EXPECT_FALSE (model.presetModified.load());
    EXPECT_NE (parameterValue (*processor, ondrel::ParameterIDs::depth), 12.0f);

    pressName (*bar);
    ASSERT_TRUE (chooseMenuPath ({ "User Presets", "Bank", "y" }));
    EXPECT_EQ (loads.paths, juce::StringArray ({ "x", "y" }));
    EXPECT_EQ (model.currentPresetFile, preset ("User/Bank/y.norvessa"));
    EXPECT_EQ (bar->getNameLabel().getText(), "y");
}

TEST_F (MenuTest, ReadsTheAnswerAgainstTheMenuAsItWasShown)
{
    writePreset ("Factory/m.norvessa", true);
    writePreset ("Factory/x.norvessa", true);

    const auto bar = makeBar();
    pressName (*bar);
    ASSERT_TRUE (pumpMessagesUntil ([] { return findOpenMenuItem ("Factory Presets") != nullptr; }));

    // A preset that sorts first shifts every id of a rebuilt table.
    writePreset ("Factory/a.norvessa", true);
    // The menu on screen was built from the table m = 1, x = 2. The rebuilt table is a = 1, m = 2,
    // x = 3, so item x still carries 2, which now means m; loading x proves the choice is read
    // against the table the menu was shown with.
    bar->rebuildMenu();
    ASSERT_EQ (tableNames (*bar), juce::StringArray ({ "a", "m", "x" }));

    ASSERT_TRUE (chooseMenuPath ({ "Factory Presets", "x" }));
    EXPECT_EQ (model.currentPresetFile, preset ("Factory/x.norvessa"));
}

TEST_F (MenuTest, AMenuClosedWithoutAChoiceOrAfterTheBarWentLoadsNothing)
{
    writePreset ("Factory/x.norvessa", true);
    LoadRecorder loads (model);

    auto bar = makeBar();
    pressName (*bar);
    ASSERT_TRUE (pumpMessagesUntil ([] { return findOpenMenuItem ("Factory Presets") != nullptr; }));
    // Closing the menu without a choice must load nothing.
    closeAllModalWindows();
    EXPECT_TRUE (loads.paths.isEmpty());

    pressName (*bar);
    ASSERT_TRUE (pressMenuItem ("Factory Presets"));
    ASSERT_TRUE (pumpMessagesUntil ([] { return findOpenMenuItem ("x") != nullptr; }));
    // The bar is destroyed while its submenu is open.
    bar.reset();

    // The menu may already have closed with its owner; if not, choosing must do nothing.
    if (auto* item = findOpenMenuItem ("x"))
        item->getActions().invoke (juce::AccessibilityActionType::press);

    closeAllModalWindows();
    EXPECT_TRUE (loads.paths.isEmpty());
}

TEST_F (MenuTest, ALinkBackUpTheUserTreeGivesAFiniteMenu)
{
    writePreset ("User/Bank/p.norvessa");
    const auto link = preset ("User/Bank/Up");
    // The link "Up" inside Bank points back to User, making a loop; the listing must still end,
    // and p must appear only once.
    ASSERT_TRUE (preset ("User").createSymbolicLink (link, false));

    const auto bar = makeBar();
    const auto* user = findSubMenu (bar->getPresetMenu(), "User Presets");
    ASSERT_NE (user, nullptr);
    const auto* bank = findSubMenu (*user, "Bank");
    ASSERT_NE (bank, nullptr);

    EXPECT_EQ (menuTexts (*bank), juce::StringArray ({ "p" }));
    EXPECT_EQ (tableNames (*bar), juce::StringArray ({ "p" }));
}

//==============================================================================
TEST_F (MenuTest, PreviousAndNextStepThroughTheTableWithoutWrapping)
{
    writePreset ("Init.norvessa");
    writePreset ("Factory/a.norvessa", true);
    writePreset ("Factory/b.norvessa", true);
    writePreset ("User/c.norvessa");
    // A valid preset outside the presets folder, used for a current file that has no table entry.
    const auto outside = root / "Elsewhere/o.norvessa";
    outside.getParentDirectory().createDirectory();
    ASSERT_TRUE (preset ("User/c.norvessa").copyFileTo (outside));

    struct Case
    {
        const char* name;
        juce::File current;
        bool next;
        juce::String expectedLoad; // empty: nothing loads
    };

    // The table is Init, a, b, c. Previous at Init and next at c load nothing, because stepping
    // doesn't wrap; a current file outside the table loads nothing in either direction.
    const Case cases[] = {
        { "previous at the first", preset ("Init.norvessa"), false, {} },
        { "next at the first", preset ("Init.norvessa"), true, "a" },
        { "previous in the middle", preset ("Factory/b.norvessa"), false, "a" },
        { "next in the middle", preset ("Factory/b.norvessa"), true, "c" },
        { "previous at the last", preset ("User/c.norvessa"), false, "b" },
        { "next at the last", preset ("User/c.norvessa"), true, {} },
        { "previous outside the table", outside, false, {} },
        { "next outside the table", outside, true, {} },
    };

    const auto bar = makeBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Sets the current file directly, without loading, so the only load recorded is the one
        // the button makes.
        model.currentPresetFile = c.current;
        // A fresh recorder for each case, so its list holds only this case's load.
        LoadRecorder loads (model);

        bar->buttonClicked (c.next ? &bar->getNextButton() : &bar->getPreviousButton());

        EXPECT_EQ (loads.paths, c.expectedLoad.isEmpty() ? juce::StringArray() : juce::StringArray (c.expectedLoad));
    }
}

TEST_F (MenuTest, PreviousAndNextDoNothingWithAnEmptyTable)
{
    const auto bar = makeBar();
    // No presets are written, so both buttons have no entry to step to.
    ASSERT_TRUE (bar->getIdTable().isEmpty());
    LoadRecorder loads (model);

    for (auto* button : { &bar->getPreviousButton(), &bar->getNextButton() })
        bar->buttonClicked (button);

    EXPECT_TRUE (loads.paths.isEmpty());
}

TEST_F (MenuTest, FindsTheLastEntryWithAPath)
{
    writePreset ("Factory/a.norvessa", true);
    const auto bar = makeBar();

    // Ids start at 1; a path not in the table gives -1.
    EXPECT_EQ (bar->findMenuIdForPreset (preset ("Factory/a.norvessa").getFullPathName()), 1);
    EXPECT_EQ (bar->findMenuIdForPreset (preset ("Factory/none.norvessa").getFullPathName()), -1);

    // The default preset takes id 1 once it exists.
    writePreset ("Init.norvessa");
    bar->rebuildMenu();
    // After the rebuild Init takes id 1, so a moves from 1 to 2.
    EXPECT_EQ (bar->findMenuIdForPreset (preset ("Factory/a.norvessa").getFullPathName()), 2);
}

TEST_F (MenuTest, TheHiddenLoadButtonOpensAChooserForOnePreset)
{
    writePreset ("User/u.norvessa");
    // Records each chooser request and answers it on demand, so the test can answer after the bar
    // is gone.
    RecordingChooserLauncher chooser;
    auto bar = makeBar();

    bar->buttonClicked (&bar->getLoadButton());

    ASSERT_EQ (chooser.launches.size(), 1u);
    const auto& request = chooser.lastRequest();
    EXPECT_EQ (request.title, "Load preset");
    EXPECT_EQ (request.startFolder, presets());
    EXPECT_EQ (request.pattern, "*.norvessa");
    // Only openMode and canSelectFiles are set, so the chooser offers exactly one file and no
    // folders.
    EXPECT_EQ (request.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

    ASSERT_TRUE (chooser.choose ({ preset ("User/u.norvessa") }));
    EXPECT_EQ (model.currentPresetFile, preset ("User/u.norvessa"));

    // A chooser still open when the bar goes answers nobody.
    bar->buttonClicked (&bar->getLoadButton());
    bar.reset();
    // choose returns false when nobody takes the answer, because the bar was destroyed while its
    // chooser was open.
    EXPECT_FALSE (chooser.choose ({ preset ("User/u.norvessa") }));
}

TEST_F (MenuTest, ListsThePresetFoldersWhenFirstNeededNotWhenMade)
{
    writePreset ("Factory/a.norvessa", true);
    const auto bar = makeBar();

    // Written after the bar was made and before anything needed its menu.
    writePreset ("User/Bank/b.norvessa");
    // b was written after the bar was made, yet it is listed, so the folders are read when the
    // table is first needed.
    EXPECT_EQ (tableNames (*bar), juce::StringArray ({ "a", "b" }));
}

TEST_F (MenuTest, APressOnTheNameShowsPresetsAddedSinceTheMenuWasListed)
{
    writePreset ("Factory/a.norvessa", true);
    const auto bar = makeBar();
    ASSERT_EQ (tableNames (*bar), juce::StringArray ({ "a" }));

    writePreset ("User/Bank/b.norvessa");
    // The table already holds a; this press has to list the folders again to pick up b.
    pressName (*bar, juce::ModifierKeys::leftButtonModifier, 1);
    ASSERT_TRUE (pumpMessagesUntil ([] { return findOpenMenuItem ("Factory Presets") != nullptr; }, 2000));
    EXPECT_EQ (tableNames (*bar), juce::StringArray ({ "a", "b" }));
}

namespace
{
/** Everything a musician sees of the menu and its submenus, and what each item loads. */
juce::StringArray describeMenu (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    // One line per item: the text, the id, and any tick or disabled mark, with each submenu
    // indented two more spaces, so two menus compare as plain string lists.
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        lines.add (indent + item.text + " id " + juce::String (item.itemID) + (item.isTicked ? " ticked" : "")
                   + (item.isEnabled ? "" : " disabled"));

        if (item.subMenu != nullptr)
            lines.addArray (describeMenu (*item.subMenu, indent + "  "));
    }

    return lines;
}

juce::StringArray describeTable (juce::NorvessaPresetMenuComponent& bar)
{
    juce::StringArray lines;

    // Each line holds an id and its full path, so a mismatch in either shows up when two tables
    // are compared.
    for (const auto& entry : bar.getIdTable())
        lines.add (juce::String (entry.id) + " " + entry.path);

    return lines;
}

void setOld (const juce::File& file)
{
    // Sets the file's modification time a day back. Files changed between sessions get the same
    // old time, so modification times alone don't show that they changed.
    EXPECT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (1)));
}
} // namespace

TEST_F (MenuTest, AMenuListedFromAnEarlierSessionsCacheIsTheMenuListedFromTheFiles)
{
    const auto cache = folders.applicationFolder.getChildFile ("presets.cache");

    for (const auto* name : { "Factory/Warm.norvessa", "Factory/_02 Pads/Glass.norvessa" })
        setOld (writePreset (name, true));

    for (const auto* name : { "User/Bank 1/a.norvessa", "User/Bank 1/b.norvessa", "User/Bank 10/c.norvessa", "User/d.norvessa" })
        setOld (writePreset (name));

    ASSERT_TRUE (preset ("User/Bank 1/notes.norvessa").replaceWithText ("not a preset"));
    setOld (preset ("User/Bank 1/notes.norvessa"));
    // A user preset is loaded, so ticks in the two menus are compared as well.
    model.loadPreset (preset ("User/Bank 1/b.norvessa"), false);

    {
        // The earlier session, shown, reads the library ahead and leaves the cache behind.
        auto earlier = std::make_unique<NorvessaOndrelPresetMenuComponent> (&model, cache);
        earlier->setBounds (100, 100, 300, 40);
        earlier->addToDesktop (0);
        earlier->setVisible (true);
        // The earlier bar is shown and left running until the cache file exists; leaving the scope
        // then destroys it.
        ASSERT_TRUE (pumpMessagesUntil ([&cache] { return cache.existsAsFile(); }));
    }

    // Between sessions a preset is spoilt, one becomes a preset, one goes and one comes.
    ASSERT_TRUE (preset ("User/Bank 1/a.norvessa").replaceWithText ("spoilt"));
    writePreset ("User/Bank 1/notes.norvessa");
    ASSERT_TRUE (preset ("User/d.norvessa").deleteFile());
    writePreset ("User/Bank 10/e.norvessa");

    for (const auto* name : { "User/Bank 1/a.norvessa", "User/Bank 1/notes.norvessa", "User/Bank 10/e.norvessa" })
        setOld (preset (name));

    // Both bars are made alike except for the cache, so any difference between their menus or
    // tables comes from reading the cache.
    NorvessaOndrelPresetMenuComponent fromCache (&model, cache);
    NorvessaOndrelPresetMenuComponent fromFiles (&model);

    EXPECT_EQ (describeMenu (fromCache.getPresetMenu()), describeMenu (fromFiles.getPresetMenu()));
    EXPECT_EQ (describeTable (fromCache), describeTable (fromFiles));
    // In the factory section the folder comes first, so Glass is listed before Warm. In the user
    // section Bank 1 comes before Bank 10; a is spoilt and drops out, notes is now listed, d is
    // gone and e has joined.
    EXPECT_EQ (tableNames (fromCache), juce::StringArray ({ "Glass", "Warm", "b", "notes", "c", "e" }));
}
