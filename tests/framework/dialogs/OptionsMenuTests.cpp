/*
 * Drives the editor's options menu by running item actions directly, while
 * RecordingChooserLauncher and RecordingDocumentLauncher capture chooser requests and document
 * targets so a test can answer or inspect them. The tests check which items appear for the enabled
 * features, what each chooser is asked for, the result of a choice or a cancel, the delete
 * confirmation, folder import, MIDI mapping and live set files, and that an editor going away
 * closes its dialog and chooser. Tests configure the processor first and then call openEditor.
 */
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "PresetBarTestSupport.h"
#include "RecordingChooserLauncher.h"
#include "RecordingDocumentLauncher.h"

namespace
{
struct OptionsMenu : PresetBarFixture, ::testing::Test
{
    void TearDown() override
    {
        // Modal windows a test left open are closed first, then the editor is released.
        closeAllModalWindows();
        editor.reset();
    }

    TestEditor& openEditor()
    {
        // Tests set processor flags such as liveSetsEnabled before calling this, so the editor is
        // created with them already set.
        editor = std::make_unique<TestEditor> (*processor);
        return *editor;
    }

    /** Runs the options item with this text as the menu would when it is chosen. */
    void choose (const juce::String& text) const
    {
        // A missing item or one without an action fails the test with the item's text instead of
        // calling a null function.
        const auto* item = findMenuItem (*editor->optionsMenu, text);
        ASSERT_NE (item, nullptr) << text;
        ASSERT_NE (item->action, nullptr) << text;
        item->action();
    }

    std::unique_ptr<TestEditor> editor;
};

// Expected chooser flags: open a single file, or save a single file with an overwrite warning.
const auto openOneFile = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
const auto saveOneFile = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;
} // namespace

TEST_F (OptionsMenu, HoldsThePresetSectionAndTheSwitchedOnFeatures)
{
    struct Case { const char* name; bool features; juce::StringArray texts; };
    // Without features only the Presets section appears; enabling both adds the Live and MIDI
    // sections, with section headers included in the texts.
    const Case cases[] = {
        { "features off", false,
          { "Presets", "Load preset...", "Delete current preset...", "Import presets from folder...", "Open preset folder" } },
        { "features on", true,
          { "Presets", "Load preset...", "Delete current preset...", "Import presets from folder...", "Open preset folder",
            "Live", "Load Live Set...", "Save Live Set...", "Clear Current Live Set",
            "MIDI", "Load MIDI Mappings...", "Save MIDI Mappings..." } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor->liveSetsEnabled = c.features;
        processor->midiMappingsEnabled = c.features;
        auto& e = openEditor();

        EXPECT_EQ (menuTexts (*e.optionsMenu), c.texts);

        // Every item other than a header works through its action rather than a menu id, so itemID
        // stays -1, and each is enabled and unticked.
        for (juce::PopupMenu::MenuItemIterator it (*e.optionsMenu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSectionHeader)
                continue;

            SCOPED_TRACE (item.text);
            EXPECT_EQ (item.itemID, -1);
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isTicked);
            EXPECT_NE (item.action, nullptr);
        }
    }
}

TEST_F (OptionsMenu, LoadPresetLoadsTheChosenFileAndCancelLoadsNothing)
{
    RecordingChooserLauncher chooser;
    const auto mine = writePreset ("User/Bank/Mine.norvessa");
    openEditor();

    choose ("Load preset...");
    ASSERT_EQ (chooser.launches.size(), 1u);
    EXPECT_EQ (chooser.lastRequest().title, "Load preset");
    EXPECT_EQ (chooser.lastRequest().startFolder, presets());
    EXPECT_EQ (chooser.lastRequest().pattern, "*.norvessa");
    EXPECT_EQ (chooser.lastRequest().flags, openOneFile);

    const auto before = model().currentPresetFile;
    // Choosing nothing, as a cancel does, leaves the current preset as it was; a second launch
    // then loads the chosen file.
    ASSERT_TRUE (chooser.choose ({}));
    EXPECT_EQ (model().currentPresetFile, before);

    choose ("Load preset...");
    ASSERT_TRUE (chooser.choose ({ mine }));
    EXPECT_EQ (model().currentPresetFile, mine);
}

TEST_F (OptionsMenu, DeleteRefusesFactoryPresetsAndDeletesAUserPresetAfterAsking)
{
    writePreset ("Init.norvessa");
    const auto factory = writePreset ("Factory/Alpha.norvessa", true);
    const auto mine = writePreset ("User/Bank/Mine.norvessa");
    auto& e = openEditor();

    model().loadPreset (factory, false);
    choose ("Delete current preset...");
    // For a factory preset no confirmation dialog opens: a message box refuses instead, and the
    // file stays.
    EXPECT_EQ (e.optionsActions.getOpenDialog(), nullptr);
    expectMessageBox ("Delete preset", "You can't delete factory presets");
    EXPECT_TRUE (factory.existsAsFile());

    model().loadPreset (mine, false);

    struct Case { const char* answer; bool deleted; };
    const Case cases[] = { { "No", false }, { "Yes", true } };

    // No runs before Yes, so the same preset is still there to be deleted by the second answer.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        choose ("Delete current preset...");
        auto* dialog = e.optionsActions.getOpenDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Delete preset");
        EXPECT_EQ (&dialog->getLookAndFeel(), e.presetMenu.alertLookAndFeel.get());
        pressButton (*dialog, c.answer);

        EXPECT_EQ (mine.existsAsFile(), ! c.deleted);
    }

    // After the deletion the model falls back to Init, and the preset bar's name label catches up
    // once messages are pumped.
    EXPECT_EQ (model().currentPresetFile, preset ("Init.norvessa"));
    EXPECT_TRUE (pumpMessagesUntil ([&e] { return e.presetMenu.presetSelection->nameLabel.getText() == "Init"; }));
}

TEST_F (OptionsMenu, DeleteActsOnNothingWhenAnotherPresetHasBecomeCurrent)
{
    const auto mine = writePreset ("User/Bank/Mine.norvessa");
    const auto other = writePreset ("User/Bank/Other.norvessa");
    auto& e = openEditor();
    model().loadPreset (mine, false);

    choose ("Delete current preset...");
    auto* dialog = e.optionsActions.getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    // Another preset becomes current while the dialog is open, so Yes must then delete neither the
    // preset first asked about nor the new current one.
    model().loadPreset (other, false);
    pressButton (*dialog, "Yes");

    EXPECT_TRUE (mine.existsAsFile());
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_EQ (model().currentPresetFile, other);
}

TEST_F (OptionsMenu, FolderImportFindsEachPresetOnceThroughALinkBackUp)
{
    RecordingChooserLauncher chooser;
    auto& e = openEditor();
    const auto downloads = root / "Downloads";
    downloads.getChildFile ("sub").createDirectory();
    writePresetTo (downloads.getChildFile ("a.norvessa"));
    writePresetTo (downloads.getChildFile ("sub/b.norvessa"));
    downloads.getChildFile ("sub/notes.txt").replaceWithText ("x");
    // A link inside sub points back up to Downloads, so a walk that followed it would find the
    // presets again; the count of 2 shows each is found once, and notes.txt is skipped.
    ASSERT_TRUE (downloads.createSymbolicLink (downloads.getChildFile ("sub/loop"), true));

    choose ("Import presets from folder...");
    ASSERT_EQ (chooser.launches.size(), 1u);
    EXPECT_EQ (chooser.lastRequest().title, "Import presets");
    EXPECT_EQ (chooser.lastRequest().startFolder, presets());
    EXPECT_EQ (chooser.lastRequest().pattern, juce::String());
    EXPECT_EQ (chooser.lastRequest().flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);

    ASSERT_TRUE (chooser.choose ({ downloads }));
    // The chosen folder opens a second dialog, owned by the preset menu rather than the options
    // actions.
    auto* dialog = e.presetMenu.getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Import presets");
    pressButton (*dialog, "Import");

    expectMessageBox ("Import presets", "2 preset/s imported");
    // Imported presets land in a new bank folder, User/Bank 1.
    EXPECT_TRUE (preset ("User/Bank 1/a.norvessa").existsAsFile());
    EXPECT_TRUE (preset ("User/Bank 1/b.norvessa").existsAsFile());
}

TEST_F (OptionsMenu, AChosenFolderThatIsMissingImportsNothing)
{
    RecordingChooserLauncher chooser;
    auto& e = openEditor();

    choose ("Import presets from folder...");
    ASSERT_TRUE (chooser.choose ({ root / "missing" }));
    // A missing folder opens no import dialog.
    EXPECT_EQ (e.presetMenu.getOpenDialog(), nullptr);
}

TEST_F (OptionsMenu, OpenPresetFolderGoesThroughTheDocumentLauncherOnce)
{
    RecordingDocumentLauncher launcher;
    openEditor();

    choose ("Open preset folder");
    // While the presets folder is not on disk nothing is launched; once it exists the launcher
    // receives its full path exactly once.
    EXPECT_TRUE (launcher.targets.isEmpty());

    presets().createDirectory();
    choose ("Open preset folder");
    EXPECT_EQ (launcher.targets, juce::StringArray ({ presets().getFullPathName() }));
}

TEST_F (OptionsMenu, SavingMidiMappingsKeepsTheirCountAndMakesTheFileCurrent)
{
    RecordingChooserLauncher chooser;
    processor->midiMappingsEnabled = true;
    auto& mappings = *processor->midiMappingsModel;

    juce::QVRMidiMapping mapping;
    mapping.type = juce::QVRMidiMapping::setParameter;
    mapping.signal = juce::QVRMidiMapping::controller;
    mapping.data1 = ondrel::ParameterIDs::depth;
    mapping.number = 7;
    mappings.addMapping (mapping);
    // Two mappings that differ only in controller number.
    mapping.number = 8;
    mappings.addMapping (mapping);
    ASSERT_EQ (mappings.getNumMappings(), 2);
    openEditor();

    choose ("Save MIDI Mappings...");
    ASSERT_EQ (chooser.launches.size(), 1u);
    EXPECT_EQ (chooser.lastRequest().title, "Save MIDI Mappings");
    EXPECT_EQ (chooser.lastRequest().startFolder, mappings.getFolder());
    // The mappings folder exists by the time the save chooser opens, so the chooser can start
    // there.
    EXPECT_TRUE (mappings.getFolder().isDirectory());
    EXPECT_EQ (chooser.lastRequest().pattern, "*.qvrmidi");
    EXPECT_EQ (chooser.lastRequest().flags, saveOneFile);

    const auto file = mappings.getFolder().getChildFile ("Mine.qvrmidi");
    ASSERT_TRUE (chooser.choose ({ file }));

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (mappings.getNumMappings(), 2);
    // Saving keeps both mappings and makes the saved file current.
    EXPECT_EQ (mappings.currentFile, file);

    choose ("Load MIDI Mappings...");
    EXPECT_EQ (chooser.lastRequest().title, "Load MIDI Mappings");
    EXPECT_EQ (chooser.lastRequest().flags, openOneFile);
    // Cancelling the load leaves the two mappings in place.
    ASSERT_TRUE (chooser.choose ({}));
    EXPECT_EQ (mappings.getNumMappings(), 2);
}

TEST_F (OptionsMenu, LiveSetsSaveLoadAndClear)
{
    RecordingChooserLauncher chooser;
    processor->liveSetsEnabled = true;
    auto& live = *processor->liveModel;
    const auto mine = writePreset ("User/Bank/Mine.norvessa");
    // Group 2, scene 3 points at a preset and scene 3 is active, so clearing and reloading both
    // have something to show.
    live.groups[2]->scenes[3]->presetFile = mine;
    live.activeScene = 3;
    openEditor();

    choose ("Save Live Set...");
    EXPECT_EQ (chooser.lastRequest().title, "Save Live Set");
    EXPECT_EQ (chooser.lastRequest().startFolder, live.getFolder());
    EXPECT_EQ (chooser.lastRequest().pattern, "*.qvrliveset");
    EXPECT_EQ (chooser.lastRequest().flags, saveOneFile);
    const auto file = live.getFolder().getChildFile ("Gig.qvrliveset");
    ASSERT_TRUE (chooser.choose ({ file }));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (live.currentFile, file);

    choose ("Clear Current Live Set");
    // Clearing empties every scene's preset but keeps the active scene and the current file.
    for (auto* group : live.groups)
        for (auto* scene : group->scenes)
            EXPECT_EQ (scene->presetFile, juce::File());
    EXPECT_EQ (live.activeScene.load(), 3);
    EXPECT_EQ (live.currentFile, file);

    choose ("Load Live Set...");
    EXPECT_EQ (chooser.lastRequest().title, "Load Live Set");
    EXPECT_EQ (chooser.lastRequest().flags, openOneFile);
    ASSERT_TRUE (chooser.choose ({ file }));
    // Loading the saved file restores the preset at group 2, scene 3.
    EXPECT_EQ (live.getScenePresetFile (2, 3), mine);
}

TEST_F (OptionsMenu, AnEditorThatGoesClosesItsOptionsDialogAndChooser)
{
    RecordingChooserLauncher chooser;
    const auto mine = writePreset ("User/Bank/Mine.norvessa");
    model().loadPreset (mine, false);
    auto& e = openEditor();

    choose ("Delete current preset...");
    // A SafePointer turns null once the dialog is deleted, which lets the test see that releasing
    // the editor closes it.
    juce::Component::SafePointer<juce::AlertWindow> dialog (e.optionsActions.getOpenDialog());
    ASSERT_NE (dialog, nullptr);
    choose ("Load preset...");
    ASSERT_TRUE (chooser.lastIsOpen());

    editor.reset();

    EXPECT_EQ (dialog, nullptr);
    EXPECT_FALSE (chooser.lastIsOpen());
    // Messages are pumped so that any late callback from the closed dialog or chooser gets its
    // chance to run; the preset must still exist afterwards.
    pumpMessagesFor (50);
    EXPECT_TRUE (mine.existsAsFile());
}
