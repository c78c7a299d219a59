/*
 * Drives the preset bar's save menu, new-preset dialog, overwrite question and name label through
 * their dialogs, then checks the files under the fixture's root and the model's state. SaveTest
 * opens the save menu, fills the new-preset dialog by its field names and reads depth back from a
 * saved file's XML. RenameTest edits the name label. OrdinaryUserTest runs only as root: it sets
 * folder modes the way the install lays them out, then switches the whole process to the nobody
 * ids inside a scope. The model's permission checks therefore act as for an ordinary user, and the
 * ids are restored when the scope ends.
 */
#include "BinaryData.h"
#include "BrandPresetBarFixture.h"

#include <optional>
#include <utility>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Every helper goes through the bar's button and the dialogs it opens, so a test sees what a
// user's clicks would produce.
class SaveTest : public BrandPresetBarTest
{
protected:
    /** Opens the save menu from the disk button and chooses an item in it. */
    static void chooseSaveItem (juce::NorvessaPresetMenuComponent& bar, const juce::String& text)
    {
        // Clicking the disk button shows the save menu, and chooseMenuPath picks the item by its
        // text, so the assertion fails when that item is not offered.
        bar.buttonClicked (&bar.getSaveButton());
        ASSERT_TRUE (chooseMenuPath ({ text }));
    }

    /** Fills the new-preset dialog's fields by name and answers it. */
    static void answerNewPreset (const juce::String& bank, const juce::String& name, const juce::String& button = "SAVE")
    {
        // The dialog is checked by its name before it is filled, so another window in front fails
        // here rather than being answered.
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        ASSERT_EQ (dialog->getName(), "NEW PRESET");
        // The bank box is text-editable, so any name, including a new bank, is set as text;
        // dontSendNotification keeps change callbacks from running before the button press.
        dialog->getComboBoxComponent ("bank_name")->setText (bank, juce::dontSendNotification);
        dialog->getTextEditor ("preset_name")->setText (name, false);
        // The button text decides the outcome: SAVE by default, CANCEL where a test passes it.
        pressButton (*dialog, button);
    }

    void saveNewPreset (juce::NorvessaPresetMenuComponent& bar, const juce::String& bank, const juce::String& name)
    {
        chooseSaveItem (bar, "Save as new preset...");
        answerNewPreset (bank, name);
    }

    // Reads depth from the file's own XML, so it checks what was written, not the processor's
    // state. It returns -1 when the file does not parse or has no depth PARAM; no test expects -1,
    // so such a file fails the comparison.
    float savedDepth (const juce::File& file) const
    {
        const auto xml = juce::XmlDocument::parse (file);

        if (xml == nullptr)
            return -1.0f;

        // The first PARAM whose id matches depth gives the value.
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == ondrel::ParameterIDs::depth)
                return (float) param->getDoubleAttribute ("value");

        return -1.0f;
    }

    /** Expects the box that asks for a bank in front, then closes it. */
    static void expectNoBankBox()
    {
        // Used where no bank is typed or none can be offered; this refusal has a warning icon and
        // only OK.
        auto* box = waitForAlert();
        ASSERT_NE (box, nullptr) << "no message box";
        EXPECT_EQ (box->getName(), "Save preset");
        EXPECT_EQ (box->getDescription(), "A preset needs a bank to go into.\n\n"
                                          "Save it again and type a name for a new bank.");
        EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        pressButton (*box, "OK");
    }

    /** The bar shows the model's state at this period. */
    static constexpr int barTickMs = 33;

    // Italic follows only after the bar next polls the model, so this waits for the wanted style
    // instead of reading it once.
    bool waitForItalic (juce::Label& label, bool italic) const
    {
        return pumpMessagesUntil ([&] { return isItalic (label) == italic; });
    }
};
} // namespace

// A factory preset gets only save-as-new; a user preset also gets overwrite, listed first.
TEST_F (SaveTest, OffersOverwriteOnlyForAPresetThatIsNotAFactoryOne)
{
    writePreset ("Factory/f.norvessa", true);
    writePreset ("User/u.norvessa");

    struct Case
    {
        const char* preset;
        juce::StringArray items;
    };

    const Case cases[] = {
        { "Factory/f.norvessa", { "Save as new preset..." } },
        { "User/u.norvessa", { "Overwrite current preset", "Save as new preset..." } },
    };

    const auto bar = makeBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        model.loadPreset (preset (c.preset), true);
        bar->buttonClicked (&bar->getSaveButton());
        // The items are read from the bar's menu object; the wait after it checks that the menu
        // really opened before it is closed for the next case.
        EXPECT_EQ (menuTexts (bar->getSaveMenu()), c.items);
        EXPECT_TRUE (pumpMessagesUntil ([] { return findOpenMenuItem ("Save as new preset...") != nullptr; }));
        closeAllModalWindows();
    }
}

// A new bank name creates the folder User/Pads. The saved file carries no type attribute and is
// not factory. It holds the modified depth 33, uses CRLF line ends, and becomes current with an
// entry in the menu.
TEST_F (SaveTest, SavesANewPresetIntoANewBankAndMakesItCurrent)
{
    writePreset ("Factory/f.norvessa", true);
    model.loadPreset (preset ("Factory/f.norvessa"), true);
    modifyState (33.0f);

    const auto bar = makeBar();
    saveNewPreset (*bar, "Pads", "Warm");

    const auto saved = preset ("User/Pads/Warm.norvessa");
    ASSERT_TRUE (saved.existsAsFile());

    const auto xml = juce::XmlDocument::parse (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute ("type"));
    EXPECT_FALSE (model.isFactoryPreset (saved));
    EXPECT_FLOAT_EQ (savedDepth (saved), 33.0f);
    EXPECT_TRUE (saved.loadFileAsString().contains ("\r\n"));

    EXPECT_EQ (model.currentPresetFile, saved);
    EXPECT_EQ (bar->getNameLabel().getText(), "Warm");
    // -1 means the menu has no id for that path, so the new file must already be listed.
    EXPECT_NE (bar->findMenuIdForPreset (saved.getFullPathName()), -1);
    EXPECT_EQ (numModalComponents(), 0);
}

// Saving under the current preset's own name still asks first; YES writes depth 64 into that same
// file and clears the modified flag.
TEST_F (SaveTest, SavingTheCurrentPresetsNameAgainAsksAndYesReplacesItAndShowsItPlain)
{
    const auto bar = makeBar();
    saveNewPreset (*bar, "Pads", "Warm");
    const auto saved = preset ("User/Pads/Warm.norvessa");
    ASSERT_EQ (model.currentPresetFile, saved);

    modifyState (64.0f);
    // Waiting for italic first means that the plain style afterwards comes from the save, not from
    // a tick that had not yet run.
    ASSERT_TRUE (waitForItalic (bar->getNameLabel(), true));

    saveNewPreset (*bar, "Pads", "Warm");
    auto* question = waitForAlert();
    ASSERT_NE (question, nullptr);
    pressButton (*question, "YES");

    EXPECT_EQ (numModalComponents(), 0);
    EXPECT_FLOAT_EQ (savedDepth (saved), 64.0f);
    EXPECT_FALSE (model.presetModified.load());
    EXPECT_FALSE (isItalic (bar->getNameLabel()));
    // One file in the bank shows that the replace went into Warm itself rather than beside it.
    EXPECT_EQ (preset ("User/Pads").findChildFiles (juce::File::findFiles, false).size(), 1);
}

// Amber Drift is written at 67 and the state then moves to 45, so the file's depth shows which
// answer won; only YES also makes it current.
TEST_F (SaveTest, SavingOverAnotherPresetAsksNamingItAndOnlyYesReplacesIt)
{
    struct Case
    {
        const char* answer;
        float depthInTheFile;
        bool becomesCurrent;
    };

    const Case cases[] = { { "YES", 45.0f, true }, { "NO", 67.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        // Each case starts from an empty User folder, so the second pass sees the same two files.
        preset ("User").deleteRecursively();
        modifyState (67.0f);
        const auto amber = writePreset ("User/Pads/Amber Drift.norvessa");
        const auto other = writePreset ("User/Pads/Other.norvessa");
        model.loadPreset (other, true);
        modifyState (45.0f);

        const auto bar = makeBar();
        saveNewPreset (*bar, "Pads", "Amber Drift");

        auto* question = waitForAlert();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "OVERWRITE PRESET");
        EXPECT_EQ (dialogMessage (*question), "Are you sure you want to overwrite preset \"Amber Drift\"?");
        EXPECT_EQ (question->getAlertType(), juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ (buttonTexts (*question), juce::StringArray ({ "NO", "YES" }));
        pressButton (*question, c.answer);

        EXPECT_EQ (numModalComponents(), 0);
        EXPECT_FLOAT_EQ (savedDepth (amber), c.depthInTheFile);
        EXPECT_EQ (model.currentPresetFile == amber, c.becomesCurrent);
        // Two files either way: YES replaces Amber Drift in place and adds nothing.
        EXPECT_EQ (preset ("User/Pads").findChildFiles (juce::File::findFiles, false).size(), 2);
    }
}

// The bank box shows the first user bank, or, when User has no banks, the text Bank 1 with no list
// items; SAVE then creates New Preset in the bank shown, making Bank 1's folder when needed.
TEST_F (SaveTest, OffersTheUserBanksOrBank1WhenThereAreNone)
{
    struct Case
    {
        const char* name;
        juce::StringArray banks;
        juce::String shown;
    };

    const Case cases[] = {
        { "no banks", {}, "Bank 1" },
        { "one bank", { "Leads" }, "Leads" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        preset ("User").deleteRecursively();

        for (const auto& bank : c.banks)
            preset ("User/" + bank).createDirectory();

        const auto bar = makeBar();
        chooseSaveItem (*bar, "Save as new preset...");

        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "NEW PRESET");
        EXPECT_EQ (dialogMessage (*dialog), juce::String());
        EXPECT_EQ (dialog->getAlertType(), juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ (buttonTexts (*dialog), juce::StringArray ({ "CANCEL", "SAVE" }));

        auto* bank = dialog->getComboBoxComponent ("bank_name");
        ASSERT_NE (bank, nullptr);
        EXPECT_TRUE (bank->isTextEditable());
        EXPECT_EQ (bank->getText(), c.shown);
        // The item count equals the number of bank folders, so in the empty case Bank 1 is text
        // only.
        EXPECT_EQ (bank->getNumItems(), c.banks.size());

        if (! c.banks.isEmpty())
        {
            // Item ids start at 1 and the first bank is selected.
            EXPECT_EQ (bank->getItemId (0), 1);
            EXPECT_EQ (bank->getSelectedId(), 1);
        }

        EXPECT_EQ (dialog->getTextEditorContents ("preset_name"), "New Preset");
        pressButton (*dialog, "SAVE");

        EXPECT_TRUE (preset ("User/" + c.shown + "/New Preset.norvessa").existsAsFile());
    }
}

// Cancel closes the dialog silently; the short pump leaves time for any later box to appear before
// the checks.
TEST_F (SaveTest, CancelSavesNothingAndSaysNothing)
{
    const auto before = everythingUnderRoot();
    const auto bar = makeBar();

    chooseSaveItem (*bar, "Save as new preset...");
    answerNewPreset ("Pads", "Warm", "CANCEL");
    pumpMessagesFor (50);

    EXPECT_EQ (numModalComponents(), 0);
    EXPECT_EQ (everythingUnderRoot(), before);
}

// One bar serves every case, so each refusal must also leave it ready for the next save. The box
// names the broken rule and which field to retype, and nothing under root changes.
TEST_F (SaveTest, ARefusedNameOrBankSaysWhyAsARenameDoesAndWritesNothing)
{
    // The reasons are those a refused rename gives for the same text.
    const juce::String slash ("A name cannot hold \"/\" or \"\\\".");
    const juce::String dot ("A name cannot start with a dot.");
    const juce::String control ("A name cannot hold tabs or line breaks.");
    const juce::String anotherName ("\n\nSave it again and type another name.");
    const juce::String anotherBank ("\n\nSave it again and type another bank name.");

    struct Case
    {
        const char* name;
        juce::String bank, preset, message;
    };

    // Blank names count as empty. "../x" starts with a dot yet gets the slash message, so the
    // slash rule is checked before the dot rule. A tab and a bell character both get the
    // line-break message, and "/tmp" as a bank gets the slash message.
    const Case cases[] = {
        { "empty name", "Pads", "", "A preset needs a name.\n\nSave it again and type a name." },
        { "name of spaces", "Pads", "   ", "A preset needs a name.\n\nSave it again and type a name." },
        { "name up a folder", "Pads", "../x", slash + anotherName },
        { "name with a folder", "Pads", "a/b", slash + anotherName },
        { "name with a backslash", "Pads", "a\\b", slash + anotherName },
        { "hidden name", "Pads", ".x", dot + anotherName },
        { "name for the home folder", "Pads", "~x", "A name cannot start with \"~\"." + anotherName },
        { "name with a tab", "Pads", "tab\there", control + anotherName },
        { "name with a control character", "Pads", juce::String ("a") + juce::String::charToString (0x07) + "b", control + anotherName },
        { "bank up a folder", "../x", "Warm", slash + anotherBank },
        { "bank with a folder", "a/b", "Warm", slash + anotherBank },
        { "hidden bank", ".x", "Warm", dot + anotherBank },
        { "bank for the home folder", "~x", "Warm", "A name cannot start with \"~\"." + anotherBank },
        { "bank with a line break", juce::String ("a") + juce::String::charToString (0x0a) + "b", "Warm", control + anotherBank },
        { "absolute bank", "/tmp", "Warm", slash + anotherBank },
    };

    // A single snapshot is taken for every case, since each refusal must leave the tree exactly as
    // it was.
    const auto before = everythingUnderRoot();
    const auto bar = makeBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        saveNewPreset (*bar, c.bank, c.preset);

        auto* box = waitForAlert();
        ASSERT_NE (box, nullptr) << "no message box";
        EXPECT_EQ (box->getName(), "Save preset");
        EXPECT_EQ (box->getDescription(), c.message);
        EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        pressButton (*box, "OK");

        EXPECT_EQ (numModalComponents(), 0);
        EXPECT_EQ (everythingUnderRoot(), before);
    }
}

// A name that matches an existing file ignoring case, even one with a capitalised extension,
// counts as that preset: rename refuses it, and save as new asks by the file's own name, Amber
// Drift.
TEST_F (SaveTest, ANameDifferingOnlyInCaseIsThatPresetForSaveAsNewAndForRename)
{
    struct Case
    {
        const char* name;
        juce::String existing;   // the preset's file in the bank Pads
        juce::String typed;
        const char* answer;
    };

    const Case cases[] = {
        { "the same name, YES", "Amber Drift.norvessa", "Amber Drift", "YES" },
        { "lower case, YES", "Amber Drift.norvessa", "amber drift", "YES" },
        { "upper case, YES", "Amber Drift.norvessa", "AMBER DRIFT", "YES" },
        { "one letter, NO", "Amber Drift.norvessa", "Amber drift", "NO" },
        { "lower case, NO", "Amber Drift.norvessa", "amber drift", "NO" },
        { "an extension in capitals, YES", "Amber Drift.NORVESSA", "Amber Drift", "YES" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        preset ("User").deleteRecursively();
        modifyState (67.0f);
        // Written at depth 67 before the state moves to 45, so the file's depth later shows
        // whether YES replaced it.
        const auto existing = writePreset ("User/Pads/" + c.existing);
        const auto other = writePreset ("User/Pads/Other.norvessa");
        model.loadPreset (other, true);
        const auto bar = makeBar();

        // Rename never replaces a preset, whatever the case of the name typed.
        const auto beforeRename = everythingUnderRoot();
        editName (*bar, c.typed).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        waitUntilEdited (bar->getNameLabel());

        auto* refusal = waitForAlert();
        ASSERT_NE (refusal, nullptr);
        EXPECT_EQ (refusal->getName(), "RENAME PRESET");
        EXPECT_EQ (dialogMessage (*refusal), "\"" + c.typed + "\" is already in this bank.\n\nDouble-click the name to try another one.");
        pressButton (*refusal, "OK");
        // The refused rename leaves every entry in place and the other preset current.
        EXPECT_EQ (everythingUnderRoot(), beforeRename);
        EXPECT_EQ (model.currentPresetFile, other);

        // Save as new asks about that preset, by its own name, and replaces nothing else.
        modifyState (45.0f);
        saveNewPreset (*bar, "Pads", c.typed);

        auto* question = waitForAlert();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "OVERWRITE PRESET");
        EXPECT_EQ (dialogMessage (*question), "Are you sure you want to overwrite preset \"Amber Drift\"?");
        EXPECT_EQ (buttonTexts (*question), juce::StringArray ({ "NO", "YES" }));
        pressButton (*question, c.answer);

        const auto replaced = juce::String (c.answer) == "YES";
        EXPECT_EQ (numModalComponents(), 0);
        // This still equals the snapshot after a YES that changes the file's depth, so the
        // snapshot tracks entries, not contents: no file was added or renamed to the typed case.
        EXPECT_EQ (everythingUnderRoot(), beforeRename);
        EXPECT_FLOAT_EQ (savedDepth (existing), replaced ? 45.0f : 67.0f);
        EXPECT_EQ (model.currentPresetFile, replaced ? existing : other);
    }
}

TEST_F (SaveTest, ReplacingAPresetNamedInAnotherCaseKeepsItWhenTheWriteFails)
{
    // 245 letters and the extension fit a file name; the temporary file the write goes through
    // adds a suffix that no longer fits, so the write fails even for root.
    const auto longName = juce::String::repeatedString ("a", 245);
    modifyState (67.0f);
    const auto existing = preset ("User/Pads/" + longName + ".norvessa");
    ASSERT_TRUE (existing.getParentDirectory().createDirectory().wasOk());
    {
        // Written in place: there is no room for a temporary file beside it.
        juce::FileOutputStream out (existing);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (out.writeText (processor->createPresetXml()->toString(), false, false, nullptr));
    }
    // The hand-written file must count as a valid preset, so the failure happens while replacing a
    // real preset.
    ASSERT_TRUE (model.isValidPresetFile (existing));
    const auto text = existing.loadFileAsString();
    const auto before = everythingUnderRoot();
    const auto bar = makeBar();

    modifyState (45.0f);
    // Upper case reaches the existing lower-case file only through the case-insensitive match, so
    // the failing write is a replace of that file.
    saveNewPreset (*bar, "Pads", longName.toUpperCase());

    auto* question = waitForAlert();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "OVERWRITE PRESET");
    pressButton (*question, "YES");

    expectSaveErrorBox();
    EXPECT_EQ (everythingUnderRoot(), before);
    // The same text as before: the failed replace neither truncated nor changed the existing file.
    EXPECT_EQ (existing.loadFileAsString(), text);
}

TEST_F (SaveTest, AFailedWriteShowsTheSaveBox)
{
    // Longer than any file name the file system takes, which fails even for root.
    const auto tooLong = juce::String::repeatedString ("n", 300);
    const auto bar = makeBar();

    saveNewPreset (*bar, "Pads", tooLong);

    expectSaveErrorBox();
    // Nothing is left in the bank after the failed write.
    EXPECT_TRUE (preset ("User/Pads").findChildFiles (juce::File::findFiles, false).isEmpty());
}

// Destroying the bar also takes its open dialog down, leaves no modal component and creates no
// User folder.
TEST_F (SaveTest, ADialogStillOpenWhenTheBarGoesGoesWithIt)
{
    auto bar = makeBar();
    chooseSaveItem (*bar, "Save as new preset...");
    // SafePointer becomes null once the dialog is deleted, which is how the wait below sees it go.
    juce::Component::SafePointer<juce::AlertWindow> dialog (waitForAlert());
    ASSERT_NE (dialog, nullptr);

    bar.reset();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return dialog == nullptr && numModalComponents() == 0; }));

    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (numModalComponents(), 0);
    EXPECT_FALSE (preset ("User").exists());
}

//==============================================================================
TEST_F (SaveTest, OverwriteAsksFirstAndYesWritesTheCurrentPreset)
{
    const auto user = writePreset ("User/Bank/u.norvessa");
    model.loadPreset (user, true);
    const auto bar = makeBar();
    // The change is made after the bar exists and italic is awaited, so the plain name afterwards
    // shows that the overwrite cleared the flag and the bar noticed.
    modifyState (21.0f);
    ASSERT_TRUE (waitForItalic (bar->getNameLabel(), true));

    chooseSaveItem (*bar, "Overwrite current preset");
    auto* dialog = waitForAlert();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "OVERWRITE PRESET");
    EXPECT_EQ (dialogMessage (*dialog), "Are you sure you want to overwrite current preset?");
    EXPECT_EQ (dialog->getAlertType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (buttonTexts (*dialog), juce::StringArray ({ "NO", "YES" }));

    // YES writes depth 21 into the current file.
    pressButton (*dialog, "YES");

    EXPECT_FLOAT_EQ (savedDepth (user), 21.0f);
    EXPECT_FALSE (model.presetModified.load());
    EXPECT_FALSE (isItalic (bar->getNameLabel()));
    EXPECT_EQ (numModalComponents(), 0);
}

TEST_F (SaveTest, OverwriteAnsweredNoWritesNothing)
{
    const auto user = writePreset ("User/Bank/u.norvessa");
    model.loadPreset (user, true);
    const auto before = user.loadFileAsString();
    const auto bar = makeBar();
    modifyState (21.0f);

    chooseSaveItem (*bar, "Overwrite current preset");
    auto* dialog = waitForAlert();
    ASSERT_NE (dialog, nullptr);
    // NO keeps both the file and the modified flag, so the name stays italic.
    pressButton (*dialog, "NO");

    EXPECT_EQ (user.loadFileAsString(), before);
    EXPECT_TRUE (model.presetModified.load());
    EXPECT_TRUE (waitForItalic (bar->getNameLabel(), true));
}

TEST_F (SaveTest, OverwritingAMissingFileShowsTheSaveBoxAndStaysItalic)
{
    const auto user = writePreset ("User/Bank/u.norvessa");
    model.loadPreset (user, true);
    const auto bar = makeBar();
    modifyState (21.0f);

    chooseSaveItem (*bar, "Overwrite current preset");
    auto* dialog = waitForAlert();
    ASSERT_NE (dialog, nullptr);
    // The file is deleted while the question is open, so the write is tried after overwrite was
    // already offered.
    ASSERT_TRUE (user.deleteFile());
    pressButton (*dialog, "YES");

    expectSaveErrorBox();
    EXPECT_FALSE (user.exists());
    // A failed overwrite keeps the modified flag, so the name stays italic.
    EXPECT_TRUE (model.presetModified.load());
    EXPECT_TRUE (waitForItalic (bar->getNameLabel(), true));
}

TEST_F (SaveTest, OverwriteWritesNothingWhenAnotherPresetBecameCurrentMeanwhile)
{
    const auto first = writePreset ("User/Bank/first.norvessa");
    const auto second = writePreset ("User/Bank/second.norvessa");
    const auto firstBefore = first.loadFileAsString();
    const auto secondBefore = second.loadFileAsString();
    model.loadPreset (first, true);
    const auto bar = makeBar();
    modifyState (21.0f);

    chooseSaveItem (*bar, "Overwrite current preset");
    auto* dialog = waitForAlert();
    ASSERT_NE (dialog, nullptr);
    // Another preset becomes current and is changed while the question is open; YES must then
    // write neither file, and the second preset stays modified.
    model.loadPreset (second, true);
    modifyState (42.0f);
    pressButton (*dialog, "YES");

    EXPECT_EQ (first.loadFileAsString(), firstBefore);
    EXPECT_EQ (second.loadFileAsString(), secondBefore);
    EXPECT_TRUE (model.presetModified.load());
}

//==============================================================================
TEST_F (SaveTest, TheNameIsItalicOnlyWhileAUserPresetIsModified)
{
    writePreset ("Factory/f.norvessa", true);
    const auto user = writePreset ("User/u.norvessa");

    struct Case
    {
        const char* preset;
        bool italicWhenModified;
    };

    // A changed user preset turns italic; a changed factory preset stays plain.
    const Case cases[] = { { "User/u.norvessa", true }, { "Factory/f.norvessa", false } };
    const auto bar = makeBar();
    auto& label = bar->getNameLabel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        model.loadPreset (preset (c.preset), true);
        EXPECT_FALSE (isItalic (label));

        modifyState (c.italicWhenModified ? 11.0f : 12.0f);

        if (c.italicWhenModified)
        {
            EXPECT_TRUE (waitForItalic (label, true));
        }
        else
        {
            // There is no italic to wait for in the factory case, so one bar tick is allowed to
            // pass before checking that the name is still plain.
            ASSERT_TRUE (waitForATickOf (barTickMs));
            EXPECT_FALSE (isItalic (label));
        }

        // A load shows the name plain at once.
        model.loadPreset (preset (c.preset), true);
        EXPECT_FALSE (isItalic (label));
    }
}

TEST_F (SaveTest, TheNameKeepsItsEmbeddedTypefaceThroughItalicAndBack)
{
    const auto user = writePreset ("User/u.norvessa");
    model.loadPreset (user, true);
    const auto bar = makeBar();
    auto& label = bar->getNameLabel();

    // The label gets a typeface built from embedded font data at height 20; the checks then expect
    // that same typeface object and height back after italic.
    const auto roboto = juce::Typeface::createSystemTypefaceFor (OndrelBinary::RobotoRegular_ttf,
                                                                 (size_t) OndrelBinary::RobotoRegular_ttfSize);
    label.setFont (juce::Font (roboto).withHeight (20.0f));

    modifyState (11.0f);
    ASSERT_TRUE (waitForItalic (label, true));
    // Only the italic flag is set, with no bold.
    EXPECT_EQ (label.getFont().getStyleFlags(), (int) juce::Font::italic);

    // The slanted name is drawn in the upright typeface, so it shows as many pixels as that would.
    const auto litPixels = [&label]
    {
        const auto image = label.createComponentSnapshot (label.getLocalBounds());
        auto lit = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return lit;
    };

    const auto slanted = litPixels();
    EXPECT_GT (slanted, 0);

    model.loadPreset (user, true);
    EXPECT_EQ (label.getFont().getStyleFlags(), (int) juce::Font::plain);
    // The typeface pointer itself is compared, so a different typeface of the same name would
    // fail.
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), roboto.get());
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 20.0f);
    // The plain name must light within a quarter of the slanted count: 1000 slanted pixels allow
    // 750 to 1250 plain.
    EXPECT_NEAR ((double) slanted, (double) litPixels(), 0.25 * slanted);
}

// The restore switches the current file at once; the label catches up on a later message and shows
// the name plain.
TEST_F (SaveTest, AStateRestoredWhileTheBarIsOpenShowsItsPresetsName)
{
    const auto first = writePreset ("User/Bank/first.norvessa");
    const auto second = writePreset ("User/Bank/second.norvessa");
    model.loadPreset (second, true);

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    model.loadPreset (first, true);
    const auto bar = makeBar();
    ASSERT_EQ (bar->getNameLabel().getText(), "first");

    processor->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (model.currentPresetFile, second);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar->getNameLabel().getText() == "second"; }));
    EXPECT_FALSE (isItalic (bar->getNameLabel()));
}

//==============================================================================
namespace
{
// The rename tests need only the shared fixture's helpers.
class RenameTest : public BrandPresetBarTest {};
} // namespace

TEST_F (RenameTest, ReturnRenamesTheCurrentPreset)
{
    const auto old = writePreset ("User/Bank/Old.norvessa");
    model.loadPreset (old, true);
    const auto bar = makeBar();

    auto& editor = editName (*bar, "New");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The rename runs when editing ends, so the test waits for the label to leave edit mode before
    // checking files.
    waitUntilEdited (bar->getNameLabel());

    const auto renamed = preset ("User/Bank/New.norvessa");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (old.exists());
    EXPECT_EQ (model.currentPresetFile, renamed);
    EXPECT_EQ (bar->getNameLabel().getText(), "New");
}

// Escape, or focus moving elsewhere, ends the edit with no rename: files, current preset and label
// stay as they were.
TEST_F (RenameTest, EscapeOrALossOfFocusChangesNothing)
{
    const auto old = writePreset ("User/Bank/Old.norvessa");
    model.loadPreset (old, true);
    const auto bar = makeBar();
    const auto before = everythingUnderRoot();

    struct Case
    {
        const char* name;
        std::function<void (juce::TextEditor&)> leave;
    };

    const Case cases[] = {
        { "escape", [] (juce::TextEditor& e) { e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "loss of focus", [] (juce::TextEditor& e)
          {
              e.giveAwayKeyboardFocus();
              // focusLost is called by hand, as if a mouse click had moved the focus.
              e.focusLost (juce::Component::focusChangedByMouseClick);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.leave (editName (*bar, "Typed"));
        waitUntilEdited (bar->getNameLabel());

        EXPECT_EQ (everythingUnderRoot(), before);
        EXPECT_EQ (model.currentPresetFile, old);
        EXPECT_EQ (bar->getNameLabel().getText(), "Old");
    }
}

// Each refusal shows only OK; the tree, the current preset and the label are the same after every
// case.
TEST_F (RenameTest, ARefusedRenameLeavesEveryFileShowsTheOldNameAndSaysWhy)
{
    const auto old = writePreset ("User/Bank/Old.norvessa");
    writePreset ("User/Bank/Taken.norvessa");
    preset ("User/Bank/Folder.norvessa").createDirectory();
    model.loadPreset (old, true);
    const auto bar = makeBar();
    const auto before = everythingUnderRoot();

    struct Case
    {
        juce::String typed;
        juce::String reason;
    };

    const juce::String tryAnother ("\n\nDouble-click the name to try another one.");
    // Duplicates are matched ignoring case, and folders count too, so "taken" and "Folder" are
    // refused like "Taken".
    const Case cases[] = {
        { "Taken", "\"Taken\" is already in this bank." },
        { "taken", "\"taken\" is already in this bank." },
        { "Folder", "\"Folder\" is already in this bank." },
        { "../x", "A name cannot hold \"/\" or \"\\\"." },
        { "a/b", "A name cannot hold \"/\" or \"\\\"." },
        { "a\\b", "A name cannot hold \"/\" or \"\\\"." },
        { ".hidden", "A name cannot start with a dot." },
        { "~x", "A name cannot start with \"~\"." },
        { "", "A preset needs a name." },
        { "   ", "A preset needs a name." },
        { "tab\there", "A name cannot hold tabs or line breaks." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.quoted());
        editName (*bar, c.typed).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        waitUntilEdited (bar->getNameLabel());

        auto* box = waitForAlert();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "RENAME PRESET");
        EXPECT_EQ (dialogMessage (*box), c.reason + tryAnother);
        EXPECT_EQ (buttonTexts (*box), juce::StringArray ({ "OK" }));
        pressButton (*box, "OK");

        EXPECT_EQ (numModalComponents(), 0);
        EXPECT_EQ (everythingUnderRoot(), before);
        EXPECT_EQ (model.currentPresetFile, old);
        EXPECT_EQ (bar->getNameLabel().getText(), "Old");
    }
}

// Escape shows no box because the name was left alone; Return with a new name then gets the
// factory refusal, with no icon.
TEST_F (RenameTest, AFactoryPresetKeepsItsNameAndABoxSaysWhy)
{
    const auto factory = writePreset ("Factory/Driftwater.norvessa", true);
    model.loadPreset (factory, true);
    const auto bar = makeBar();
    const auto before = everythingUnderRoot();

    // Leaving the name as it was is no rename, and needs no word.
    editName (*bar, "Mine").keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    waitUntilEdited (bar->getNameLabel());
    pumpMessagesFor (50);
    EXPECT_EQ (numModalComponents(), 0);

    editName (*bar, "Mine").keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    waitUntilEdited (bar->getNameLabel());

    auto* box = waitForAlert();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "RENAME PRESET");
    EXPECT_EQ (dialogMessage (*box), "A factory preset keeps its name.\n\nSave it as a new preset to give it a name of your own.");
    EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (buttonTexts (*box), juce::StringArray ({ "OK" }));
    pressButton (*box, "OK");

    EXPECT_EQ (numModalComponents(), 0);
    EXPECT_EQ (everythingUnderRoot(), before);
    EXPECT_EQ (model.currentPresetFile, factory);
    EXPECT_EQ (bar->getNameLabel().getText(), "Driftwater");
}

TEST_F (RenameTest, AnotherPresetLoadedWhileEditingIsNotRenamed)
{
    const auto first = writePreset ("User/Bank/first.norvessa");
    const auto second = writePreset ("User/Bank/second.norvessa");
    model.loadPreset (first, true);
    const auto bar = makeBar();
    const auto before = everythingUnderRoot();

    editName (*bar, "Typed");
    model.loadPreset (second, false);

    // The load may already have closed the editor, so Return is sent only when one remains.
    if (auto* editor = bar->getNameLabel().getCurrentTextEditor())
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // The load makes the pending edit rename nothing, and the label shows the newly current
    // preset's name.
    waitUntilEdited (bar->getNameLabel());

    EXPECT_EQ (everythingUnderRoot(), before);
    EXPECT_EQ (model.currentPresetFile, second);
    EXPECT_EQ (bar->getNameLabel().getText(), "second");
}

// With the file deleted, the rename creates nothing and the old name stays.
TEST_F (RenameTest, RenamingAMissingFileShowsTheOldName)
{
    const auto old = writePreset ("User/Bank/Old.norvessa");
    model.loadPreset (old, true);
    const auto bar = makeBar();
    ASSERT_TRUE (old.deleteFile());

    editName (*bar, "New").keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    waitUntilEdited (bar->getNameLabel());

    EXPECT_FALSE (preset ("User/Bank/New.norvessa").exists());
    EXPECT_EQ (bar->getNameLabel().getText(), "Old");
}

TEST_F (RenameTest, AnEditOfAPresetThatIsNoLongerCurrentRenamesNothing)
{
    const auto first = writePreset ("User/Bank/first.norvessa");
    const auto second = writePreset ("User/Bank/second.norvessa");
    model.loadPreset (first, true);
    const auto bar = makeBar();

    // The host restores a state naming another preset while the name is being edited.
    auto& editor = editName (*bar, "first");
    // Only the model's field changes, with no load, so the label must follow the field when
    // editing ends and neither file may move.
    model.currentPresetFile = second;
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    waitUntilEdited (bar->getNameLabel());

    EXPECT_TRUE (first.existsAsFile());
    EXPECT_TRUE (second.existsAsFile());
    EXPECT_EQ (bar->getNameLabel().getText(), "second");
}

namespace
{
/** Makes the whole process nobody until it goes: real and effective ids alike, so every permission
    check, access() included, is an ordinary user's. Root stays the saved id, so the test returns.
*/
class ScopedOrdinaryUser
{
public:
    // Used as both user and group id, and as the owner given to the files the ordinary user is
    // meant to own.
    static constexpr uid_t nobody = 65534;

    ScopedOrdinaryUser()
    {
        // getgroups with a zero size returns the count, and a second call fills the vector; jmax
        // turns a failing -1 into an empty size.
        groups.resize ((size_t) juce::jmax (0, ::getgroups (0, nullptr)));
        groups.resize ((size_t) juce::jmax (0, ::getgroups ((int) groups.size(), groups.data())));

        // Groups and the group id are dropped first, because once the real and effective uid leave
        // root they can no longer be changed. The saved ids stay 0 so the destructor can return,
        // and && skips later steps after any failure, leaving dropped false.
        dropped = ::setgroups (0, nullptr) == 0
               && ::setresgid (nobody, nobody, 0) == 0
               && ::setresuid (nobody, nobody, 0) == 0;
    }

    // The uid is restored first, since only root may then reset the group id and the supplementary
    // groups.
    ~ScopedOrdinaryUser()
    {
        ::setresuid (0, 0, 0);
        ::setresgid (0, 0, 0);
        ::setgroups (groups.size(), groups.data());
    }

    // Tests assert this before acting, so a failed drop stops the test instead of letting it run
    // as root.
    bool dropped = false;

private:
    // The supplementary groups held before the drop, put back on destruction.
    std::vector<gid_t> groups;
};

// Skipped unless run as root, since chmod, chown and the id changes all need it.
class OrdinaryUserTest : public SaveTest
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "laying the folders out as the install command does needs root";

        layOutAsInstalled();
    }

    /** Presets of another user's and of this user's, with the modes each left them in. */
    void writeOthersAndOwnPresets()
    {
        // Theirs is root's in a root-owned bank; Shared is world-writable but sits in the sticky
        // User folder; Mine is nobody's in a bank nobody owns.
        writeOthersPreset ("User/Their Bank/Theirs.norvessa");
        writeOthersPreset ("User/Shared.norvessa", 0666);
        writeOwnPreset ("User/Beta/Mine.norvessa");
    }

    /** The presets folder as the install command lays it out, with a bank another user made. */
    void layOutAsInstalled()
    {
        factoryPreset = writePreset ("Factory/Driftwater.norvessa", true);
        preset ("User/Their Bank").createDirectory();

        // User at 01777 lets anyone create entries, but the sticky bit lets only an entry's owner
        // remove or rename it; the other folders and the factory preset are root's and not
        // writable by others.
        const std::pair<juce::File, int> modes[] { { root.get(), 0755 }, { presets(), 0755 }, { preset ("Factory"), 0755 },
                                                   { factoryPreset, 0644 }, { preset ("User"), 01777 },
                                                   { preset ("User/Their Bank"), 0755 } };

        for (const auto& [file, mode] : modes)
            ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0) << file.getFullPathName();
    }

    static void setMode (const juce::File& file, int mode)
    {
        EXPECT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0) << file.getFullPathName();
    }

    /** A preset as the ordinary user saved it, in a bank of that user's; `mode` as they left it. */
    juce::File writeOwnPreset (const juce::String& relativePath, int mode = 0644) const
    {
        // The file is written as root and then handed to nobody, along with its parent folder,
        // which becomes 0755.
        const auto file = writePreset (relativePath);

        for (const auto& made : { file.getParentDirectory(), file })
            EXPECT_EQ (::chown (made.getFullPathName().toRawUTF8(), ScopedOrdinaryUser::nobody, ScopedOrdinaryUser::nobody), 0);

        setMode (file.getParentDirectory(), 0755);
        setMode (file, mode);
        return file;
    }

    /** A preset another user saved (root stands in for them), with the mode they left it. */
    juce::File writeOthersPreset (const juce::String& relativePath, int mode = 0644) const
    {
        const auto file = writePreset (relativePath);
        setMode (file, mode);
        return file;
    }

    static uid_t ownerOf (const juce::File& file)
    {
        struct stat info {};
        // (uid_t) -1 marks a failed stat and never equals nobody or root.
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_uid : (uid_t) -1;
    }

    static void renameThroughTheLabel (juce::NorvessaPresetMenuComponent& bar, const juce::String& name)
    {
        auto& label = bar.getNameLabel();
        // Opens the label's own editor, sets the text with a change notification and presses
        // Return, then waits up to 2000 ms for editing to end.
        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        label.getCurrentTextEditor()->setText (name, true);
        label.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (pumpMessagesUntil ([&label] { return ! label.isBeingEdited(); }, 2000));
    }

    juce::File factoryPreset;
};
} // namespace

// As nobody, the bar saves into a new bank under the sticky User folder, overwrites that preset
// and renames it. It is refused a factory rename and a save into root's bank. Afterwards the ids
// are root again, and the new bank and file belong to nobody.
TEST_F (OrdinaryUserTest, SavesOverwritesAndRenamesThroughTheBarButChangesNoFactoryPreset)
{
    model.loadPreset (factoryPreset, true);
    const auto factoryText = factoryPreset.loadFileAsString();
    const auto bar = makeBar();
    const auto mine = preset ("User/Bank 1/Mine.norvessa");
    const auto renamed = preset ("User/Bank 1/Renamed.norvessa");
    {
        ScopedOrdinaryUser user;
        ASSERT_TRUE (user.dropped);

        saveNewPreset (*bar, "Bank 1", "Mine");
        ASSERT_TRUE (mine.existsAsFile());
        EXPECT_EQ (model.currentPresetFile, mine);

        modifyState (33.0f);
        chooseSaveItem (*bar, "Overwrite current preset");
        auto* confirmation = waitForAlert();
        ASSERT_NE (confirmation, nullptr);
        pressButton (*confirmation, "YES");
        EXPECT_EQ (savedDepth (mine), 33.0f);
        EXPECT_FALSE (model.presetModified.load());

        renameThroughTheLabel (*bar, "Renamed");
        EXPECT_TRUE (renamed.existsAsFile());
        EXPECT_FALSE (mine.exists());
        EXPECT_EQ (bar->getNameLabel().getText(), "Renamed");

        model.loadPreset (factoryPreset, true);
        renameThroughTheLabel (*bar, "Mine");
        EXPECT_EQ (bar->getNameLabel().getText(), "Driftwater");
        auto* refusal = waitForAlert();
        ASSERT_NE (refusal, nullptr);
        EXPECT_EQ (refusal->getName(), "RENAME PRESET");
        pressButton (*refusal, "OK");

        // A bank of another user's is refused before anything is written, and the box says why.
        saveNewPreset (*bar, "Their Bank", "Mine");
        auto* box = waitForAlert();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Save preset");
        EXPECT_EQ (box->getDescription(), "Only its owner can save into the bank \"Their Bank\".\n\n"
                                          "Save it again and choose a bank of yours, or type a name for a new bank.");
        pressButton (*box, "OK");
    }

    EXPECT_EQ (::geteuid(), 0u);
    EXPECT_EQ (ownerOf (preset ("User/Bank 1")), ScopedOrdinaryUser::nobody);
    EXPECT_EQ (ownerOf (renamed), ScopedOrdinaryUser::nobody);
    EXPECT_EQ (factoryPreset.loadFileAsString(), factoryText);
    // One entry shows that nothing was added beside the factory preset.
    EXPECT_EQ (preset ("Factory").findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
    EXPECT_FALSE (preset ("User/Their Bank/Mine.norvessa").exists());
}

TEST_F (OrdinaryUserTest, TheNewPresetDialogOffersABankThisUserCanSaveInto)
{
    writeOthersPreset ("User/Their Bank/Theirs.norvessa");

    // Another user's bank that sorts before everything else, as the first bank did where this was seen.
    preset ("User/Alpha").createDirectory();
    setMode (preset ("User/Alpha"), 0755);

    struct Case
    {
        const char* name;
        const char* current;
        bool withBanksOfMine;
        bool bank1IsTheirs;
        juce::String offered;
    };

    // The default is the current preset's bank when the user owns it, otherwise their first bank
    // (Beta), then Bank 1 if nobody else owns it, and otherwise empty. Root's Alpha and Their Bank
    // are never listed.
    const Case cases[] = {
        { "a factory preset is current", "Factory/Driftwater.norvessa", true, false, "Beta" },
        { "a preset of a later bank of mine is current", "User/Gamma/Mine.norvessa", true, false, "Gamma" },
        { "another user's preset is current", "User/Their Bank/Theirs.norvessa", true, false, "Beta" },
        { "no bank is mine", "User/Their Bank/Theirs.norvessa", false, false, "Bank 1" },
        { "no bank is mine and Bank 1 is theirs", "User/Their Bank/Theirs.norvessa", false, true, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Bank 1 may have been created by an earlier case's save, so each case rebuilds these
        // banks from nothing.
        for (const auto* bank : { "User/Beta", "User/Gamma", "User/Bank 1" })
            preset (bank).deleteRecursively();

        if (c.withBanksOfMine)
        {
            writeOwnPreset ("User/Beta/Mine.norvessa");
            writeOwnPreset ("User/Gamma/Mine.norvessa");
        }

        if (c.bank1IsTheirs)
        {
            preset ("User/Bank 1").createDirectory();
            setMode (preset ("User/Bank 1"), 0755);
        }

        model.loadPreset (preset (c.current), true);
        ASSERT_EQ (model.currentPresetFile, preset (c.current));
        const auto bar = makeBar();

        // The bar is made as root and the ids drop afterwards, so the dialog's bank list is built
        // under the ordinary user's permissions.
        ScopedOrdinaryUser user;
        ASSERT_TRUE (user.dropped);

        // Only the banks this user can save into are listed; another user's are left out.
        chooseSaveItem (*bar, "Save as new preset...");
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (bankNamesOffered (*dialog), c.withBanksOfMine ? juce::StringArray ({ "Beta", "Gamma" }) : juce::StringArray());
        EXPECT_EQ (dialog->getComboBoxComponent ("bank_name")->getText(), c.offered);

        // With none offered, SAVE pressed as the dialog stands asks for a bank and saves nothing.
        if (c.offered.isEmpty())
        {
            const auto before = everythingUnderRoot();
            pressButton (*dialog, "SAVE");
            expectNoBankBox();
            EXPECT_EQ (everythingUnderRoot(), before);
            continue;
        }

        // The first SAVE works: no error box, the preset is there.
        pressButton (*dialog, "SAVE");
        EXPECT_EQ (numModalComponents(), 0);
        EXPECT_TRUE (preset ("User/" + c.offered + "/New Preset.norvessa").existsAsFile());
    }
}

TEST_F (OrdinaryUserTest, ATypedBankThisUserCannotWriteIsRefusedBeforeAnythingIsWritten)
{
    writeOthersPreset ("User/Their Bank/Theirs.norvessa");
    writeOwnPreset ("User/Kept/Mine.norvessa");
    // 0555 makes the user's own bank unwritable even to its owner, which gives a different reason
    // than another user's bank.
    setMode (preset ("User/Kept"), 0555);

    struct Case
    {
        const char* bank;
        juce::String reason;
    };

    const Case cases[] = {
        { "Their Bank", "Only its owner can save into the bank \"Their Bank\"." },
        // A bank of this user's that they made read-only.
        { "Kept", "The bank \"Kept\" cannot be written." },
    };

    const auto bar = makeBar();
    ScopedOrdinaryUser user;
    ASSERT_TRUE (user.dropped);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bank);
        const auto before = everythingUnderRoot();
        saveNewPreset (*bar, c.bank, "New");

        auto* box = waitForAlert();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Save preset");
        EXPECT_EQ (box->getDescription(), c.reason + "\n\nSave it again and choose a bank of yours, or type a name for a new bank.");
        pressButton (*box, "OK");

        EXPECT_EQ (numModalComponents(), 0);
        EXPECT_EQ (everythingUnderRoot(), before);
    }
}

TEST_F (OrdinaryUserTest, OffersOverwriteOnlyForAPresetThisUserCanWrite)
{
    writeOthersAndOwnPresets();
    // Kept is the user's own file but read-only.
    writeOwnPreset ("User/Beta/Kept.norvessa", 0444);

    struct Case
    {
        const char* preset;
        bool offered;
        // Whether the file system lets the model write it after all; unset where that is not asked.
        std::optional<bool> written;
    };

    const Case cases[] = {
        { "Factory/Driftwater.norvessa", false, false },
        { "User/Their Bank/Theirs.norvessa", false, false },
        // Writable by anyone, but in the sticky shared folder only its owner may replace it.
        { "User/Shared.norvessa", false, false },
        { "User/Beta/Mine.norvessa", true, true },
        // The owner made it read-only: it is not offered, although the folder would let it be replaced.
        { "User/Beta/Kept.norvessa", false, std::nullopt },
    };

    const auto bar = makeBar();
    ScopedOrdinaryUser user;
    ASSERT_TRUE (user.dropped);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        model.loadPreset (preset (c.preset), true);
        ASSERT_EQ (model.currentPresetFile, preset (c.preset));

        bar->buttonClicked (&bar->getSaveButton());
        EXPECT_EQ (menuTexts (bar->getSaveMenu()), c.offered ? juce::StringArray ({ "Overwrite current preset", "Save as new preset..." })
                                                             : juce::StringArray ({ "Save as new preset..." }));
        EXPECT_TRUE (pumpMessagesUntil ([] { return findOpenMenuItem ("Save as new preset...") != nullptr; }));
        closeAllModalWindows();

        if (c.written.has_value())
        {
            const auto before = preset (c.preset).loadFileAsString();
            modifyState (12.0f);
            // The model is asked to overwrite directly, bypassing the menu, to show what the file
            // system itself allows: of the cases checked, only Mine is written.
            EXPECT_EQ (model.overwriteCurrentPreset(), *c.written);
            // The text is unchanged exactly when the write is expected to fail.
            EXPECT_EQ (preset (c.preset).loadFileAsString() == before, ! *c.written);
        }
    }
}

TEST_F (OrdinaryUserTest, ARefusedRenameSaysWhyAndARenameOfTheirOwnSaysNothing)
{
    writeOthersAndOwnPresets();

    struct Case
    {
        const char* preset;
        juce::String reason;
    };

    // Shared is world-writable, yet the sticky folder keeps renaming for its owner, so it is
    // refused like Theirs.
    const Case cases[] = {
        { "Factory/Driftwater.norvessa", "A factory preset keeps its name." },
        { "User/Their Bank/Theirs.norvessa", "Only its owner can rename this preset." },
        { "User/Shared.norvessa", "Only its owner can rename this preset." },
        { "User/Beta/Mine.norvessa", {} },
    };

    const auto bar = makeBar();
    ScopedOrdinaryUser user;
    ASSERT_TRUE (user.dropped);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        const auto file = preset (c.preset);
        model.loadPreset (file, true);
        const auto before = everythingUnderRoot();

        renameThroughTheLabel (*bar, "Renamed");

        if (c.reason.isEmpty())
        {
            // No box is expected for the user's own preset; the short pump gives any box time to
            // appear before the count is checked.
            pumpMessagesFor (50);
            EXPECT_EQ (numModalComponents(), 0);
            EXPECT_TRUE (file.getSiblingFile ("Renamed.norvessa").existsAsFile());
            EXPECT_EQ (bar->getNameLabel().getText(), "Renamed");
            continue;
        }

        auto* box = waitForAlert();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "RENAME PRESET");
        EXPECT_EQ (dialogMessage (*box), c.reason + "\n\nSave it as a new preset to give it a name of your own.");
        EXPECT_EQ (buttonTexts (*box), juce::StringArray ({ "OK" }));
        pressButton (*box, "OK");

        EXPECT_EQ (numModalComponents(), 0);
        EXPECT_EQ (everythingUnderRoot(), before);
        EXPECT_EQ (model.currentPresetFile, file);
        EXPECT_EQ (bar->getNameLabel().getText(), file.getFileNameWithoutExtension());
    }
}

// Each case uses its own name as the preset name, so the file check tells whether Return saved and
// Escape cancelled.
TEST_F (SaveTest, ReturnInTheNewPresetDialogSavesAndEscapeCancels)
{
    struct Case { const char* name; int key; bool saved; };
    const Case cases[] = { { "return", juce::KeyPress::returnKey, true }, { "escape", juce::KeyPress::escapeKey, false } };

    const auto bar = makeBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        chooseSaveItem (*bar, "Save as new preset...");
        auto* dialog = waitForAlert();
        ASSERT_NE (dialog, nullptr);
        typeNewPresetAndPress (*dialog, "Keys", c.name, c.key);

        EXPECT_TRUE (pumpMessagesUntil ([] { return numModalComponents() == 0; }, 2000));
        EXPECT_EQ (preset ("User/Keys/" + juce::String (c.name) + ".norvessa").existsAsFile(), c.saved);
    }
}

// An empty or blank bank gets the need-a-bank box and writes nothing.
TEST_F (SaveTest, AnEmptyBankSaysABankNameIsNeeded)
{
    const auto bar = makeBar();
    const auto before = everythingUnderRoot();

    for (const auto* bank : { "", "   " })
    {
        SCOPED_TRACE (juce::String (bank).quoted());
        saveNewPreset (*bar, bank, "Warm");
        expectNoBankBox();
        EXPECT_EQ (everythingUnderRoot(), before);
    }
}

TEST_F (SaveTest, OffersTheBanksInTheOrderTheMenuListsThem)
{
    // Each bank holds one preset, so the id table names each bank once; the mix of case, digits
    // and a leading underscore makes any difference between the two orders show.
    for (const auto* bank : { "bank 10", "Bank 9", "_01 Leads", "alpha", "Zed" })
        writePreset ("User/" + juce::String (bank) + "/p.norvessa");

    const auto bar = makeBar();

    juce::StringArray listed;
    for (const auto& entry : bar->getIdTable())
        listed.add (juce::File (entry.path).getParentDirectory().getFileName());

    chooseSaveItem (*bar, "Save as new preset...");
    auto* dialog = waitForAlert();
    ASSERT_NE (dialog, nullptr);

    EXPECT_EQ (bankNamesOffered (*dialog), listed);
    pressButton (*dialog, "CANCEL");
}
