/*
 * Carries out the options-menu items against the processor's preset, live-set and MIDI-mapping
 * models. Each item that needs a file opens a chooser, and deleting asks a question, through the
 * one QVROpenDialogs member, so a new request replaces the open one; the callbacks then call the
 * models. Live-set and mapping folders are created before their chooser opens, so it can start
 * inside them.
 */
#include "framework/dialogs/QVROptionsMenuActions.h"

#include "framework/dialogs/QVRDocumentLauncher.h"
#include "framework/dialogs/QVRMessageBox.h"

namespace
{
// One file to open; the save variant below also asks before overwriting an existing file.
constexpr int openOneFile = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int saveOneFile = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::warnAboutOverwriting;
} // namespace

// Both references are kept, so the processor and the preset bar must outlive this object.
QVROptionsMenuActions::QVROptionsMenuActions (QVRAudioProcessorBase& processorToUse, juce::PresetMenuComponent& bar)
    : processor (processorToUse),
      presetBar (bar)
{
}

// The answers below run only while this object, and so its editor, still exists.

void QVROptionsMenuActions::loadPreset()
{
    // The chooser starts in the presets folder and lists only files with the preset extension.
    openDialogs.launchChooser ({ "Load preset", presets().getPresetsFolder(), "*." + presets().presetExtension, openOneFile },
                               [this] (const juce::Array<juce::File>& chosen)
                               {
                                   // A cancelled chooser still calls loadPreset, with an empty
                                   // File.
                                   presets().loadPreset (chosen.isEmpty() ? juce::File() : chosen.getFirst(), false);
                               });
}

void QVROptionsMenuActions::deleteCurrentPreset()
{
    // A factory preset gets a notice and no question.
    if (presets().isFactoryPreset (presets().currentPresetFile))
    {
        juce::QVRMessageBox::showAsync (juce::MessageBoxIconType::InfoIcon, "Delete preset", "You can't delete factory presets");
        return;
    }

    auto dialog = std::make_unique<juce::AlertWindow> ("Delete preset", "Delete current preset?", juce::MessageBoxIconType::QuestionIcon);

    if (! presetBar.keepDefaultLookAndFeel)
        dialog->setLookAndFeel (presetBar.alertLookAndFeel.get());

    // Result codes are 0 for No and 1 for Yes; only 1 can lead to a deletion below.
    dialog->addButton ("No", 0);
    dialog->addButton ("Yes", 1);

    // The file asked about is copied now, to compare with whichever preset is current when the
    // answer arrives.
    openDialogs.showDialog (std::move (dialog), [this, askedAbout = presets().currentPresetFile.get()] (juce::AlertWindow&, int result)
    {
        auto& model = presets();
        const auto current = model.currentPresetFile.get();

        // Another preset may have become current since the question; that one was not asked about.
        if (result != 1 || current.getFullPathName() != askedAbout.getFullPathName() || model.isFactoryPreset (current))
            return;

        // The file is deleted only when it is a valid preset file, and the default preset is then
        // loaded.
        if (model.isValidPresetFile (current))
        {
            current.deleteFile();
            model.loadPreset (model.getDefaultPresetFile(), false);
        }
    });
}

void QVROptionsMenuActions::importPresetsFromFolder()
{
    // There is no pattern, since only folders are chosen here.
    openDialogs.launchChooser ({ "Import presets", presets().getPresetsFolder(), {},
                                 juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories },
                               [this] (const juce::Array<juce::File>& chosen)
                               {
                                   // A cancel gives an empty array; anything other than a folder
                                   // is ignored.
                                   if (chosen.isEmpty() || ! chosen.getFirst().isDirectory())
                                       return;

                                   // A link back up the tree is followed once, so every file is found once.
                                   const auto files = chosen.getFirst().findChildFiles (juce::File::findFiles, true,
                                                                                        "*." + presets().presetExtension,
                                                                                        juce::File::FollowSymlinks::noCycles);
                                   // importPresets is called only when the search found at least
                                   // one preset file.
                                   if (! files.isEmpty())
                                       presetBar.importPresets (files);
                               });
}

void QVROptionsMenuActions::openPresetFolder()
{
    const auto folder = presets().getPresetsFolder();

    // A missing folder opens nothing; whether the launch started is not checked.
    if (folder.isDirectory())
        QVRDocumentLauncher::getInstance().open (folder.getFullPathName());
}

void QVROptionsMenuActions::loadLiveSet()
{
    auto& live = *processor.liveModel;
    // Created first so the chooser can start inside it; the result is not checked.
    live.getFolder().createDirectory();

    openDialogs.launchChooser ({ "Load Live Set", live.getFolder(), "*." + live.fileExtension, openOneFile },
                               [this] (const juce::Array<juce::File>& chosen)
                               {
                                   if (! chosen.isEmpty())
                                       processor.liveModel->loadFromFile (chosen.getFirst());
                               });
}

void QVROptionsMenuActions::saveLiveSet()
{
    auto& live = *processor.liveModel;
    live.getFolder().createDirectory();

    openDialogs.launchChooser ({ "Save Live Set", live.getFolder(), "*." + live.fileExtension, saveOneFile },
                               [this] (const juce::Array<juce::File>& chosen)
                               {
                                   // Loaded only after a successful save, so the saved file
                                   // becomes the live set in use.
                                   if (! chosen.isEmpty() && processor.liveModel->saveToFile (chosen.getFirst()))
                                       processor.liveModel->loadFromFile (chosen.getFirst());
                               });
}

void QVROptionsMenuActions::clearCurrentLiveSet()
{
    // Groups and scenes stay; only each scene's preset link is emptied.
    for (auto* group : processor.liveModel->groups)
        for (auto* scene : group->scenes)
            scene->presetFile = juce::File();
}

void QVROptionsMenuActions::loadMidiMappings()
{
    auto& mappings = *processor.midiMappingsModel;
    mappings.getFolder().createDirectory();

    openDialogs.launchChooser ({ "Load MIDI Mappings", mappings.getFolder(), "*." + mappings.fileExtension, openOneFile },
                               [this] (const juce::Array<juce::File>& chosen)
                               {
                                   // A cancel leaves the current mappings untouched.
                                   if (! chosen.isEmpty())
                                       processor.midiMappingsModel->loadFromFile (chosen.getFirst());
                               });
}

void QVROptionsMenuActions::saveMidiMappings()
{
    auto& mappings = *processor.midiMappingsModel;
    mappings.getFolder().createDirectory();

    openDialogs.launchChooser ({ "Save MIDI Mappings", mappings.getFolder(), "*." + mappings.fileExtension, saveOneFile },
                               [this] (const juce::Array<juce::File>& chosen)
                               {
                                   // Read back so the saved file becomes current; replacing, not appending,
                                   // so no mapping is held twice.
                                   if (! chosen.isEmpty() && processor.midiMappingsModel->saveToFile (chosen.getFirst()))
                                       processor.midiMappingsModel->reloadFromFile (chosen.getFirst());
                               });
}
