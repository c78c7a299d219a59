#pragma once

#include "framework/presets/PresetMenuComponent.h"
#include "framework/dialogs/QVROpenDialogs.h"
#include "processor/QVRAudioProcessorBase.h"

/** What the items of the editor's options menu do: load, delete and import presets, open the
    presets folder, load, save and clear the live set, load and save MIDI mappings. Every dialog
    and chooser is asynchronous and closes with this object.
*/
class QVROptionsMenuActions
{
public:
    QVROptionsMenuActions (QVRAudioProcessorBase& processor, juce::PresetMenuComponent& presetBar);

    void loadPreset();
    void deleteCurrentPreset();
    void importPresetsFromFolder();
    void openPresetFolder();

    void loadLiveSet();
    void saveLiveSet();
    void clearCurrentLiveSet();

    void loadMidiMappings();
    void saveMidiMappings();

    /** The dialog open now, or null. */
    juce::AlertWindow* getOpenDialog() const noexcept { return openDialogs.getDialog(); }

private:
    juce::PresetManagerModel& presets() const { return *processor.presetModel; }

    QVRAudioProcessorBase& processor;
    juce::PresetMenuComponent& presetBar;
    juce::QVROpenDialogs openDialogs;

    JUCE_DECLARE_NON_COPYABLE (QVROptionsMenuActions)
};
