#pragma once

#include "MessagePump.h"
#include "PopupMenuTestSupport.h"
#include "framework/presets/PresetMenuComponent.h"
#include "processor/SharedConstants.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

/** A product processor whose presets live in a temporary folder, and preset bars on it. */
struct PresetBarFixture : ProcessorFixture
{
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();

    juce::PresetManagerModel& model() const { return *processor->presetModel; }
    juce::File presets() const { return folders.presetsFolder; }
    juce::File preset (const juce::String& relativePath) const { return presets().getChildFile (relativePath); }

    /** Writes the processor's current state as a preset at a path below the presets folder; a
        factory preset carries "type" as its first attribute, as ours do.
    */
    juce::File writePreset (const juce::String& relativePath, bool factory = false) const
    {
        const auto file = preset (relativePath);
        file.getParentDirectory().createDirectory();
        writePresetTo (file, factory);
        return file;
    }

    void writePresetTo (const juce::File& file, bool factory = false) const
    {
        ASSERT_TRUE (writeStateAsPreset (*processor, file, factory));
    }

    std::unique_ptr<juce::PresetMenuComponent> makeBar() const
    {
        return std::make_unique<juce::PresetMenuComponent> (&model(), processor.get());
    }

    /** Changes a parameter, as a control would, so the current preset counts as modified. */
    void modifyState() const
    {
        auto* parameter = processor->getParameterTree().getParameter (ondrel::ParameterIDs::depth);
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.1f : 0.9f);
    }
};

/** Records what the preset model tells its listeners. */
struct RecordingPresetListener : juce::PresetManagerModel::Listener
{
    explicit RecordingPresetListener (juce::PresetManagerModel& m) : model (m) { model.listeners.add (this); }
    ~RecordingPresetListener() override { model.listeners.remove (this); }

    void presetChanged (juce::String path) override { paths.add (path); }

    juce::PresetManagerModel& model;
    juce::StringArray paths;
};

/** The texts of the menu's own items, "---" for a separator. */
inline juce::StringArray menuTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? "---" : it.getItem().text);

    return texts;
}

inline juce::Array<int> entryIds (const juce::PresetMenuComponent& bar)
{
    juce::Array<int> ids;

    for (const auto& entry : bar.menuEntries)
        ids.add (entry.id);

    return ids;
}

inline juce::StringArray entryNames (const juce::PresetMenuComponent& bar)
{
    juce::StringArray names;

    for (const auto& entry : bar.menuEntries)
        names.add (juce::File (entry.path).getFileName());

    return names;
}
