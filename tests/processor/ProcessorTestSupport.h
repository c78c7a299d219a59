#pragma once

#include "TempFolder.h"
#include "processor/NorvessaOndrelAudioProcessor.h"

#include <map>
#include <utility>

/** A product processor whose models keep their files in a temporary folder. */
struct ProcessorFixture
{
    TempFolder root;
    juce::QVRModelFolders folders { root / "Presets", root / "Application" };

    std::unique_ptr<NorvessaOndrelAudioProcessor> makeProcessor() const
    {
        return std::make_unique<NorvessaOndrelAudioProcessor> (folders);
    }

    juce::File factoryFolder() const { return folders.presetsFolder.getChildFile ("Factory"); }
};

/** Sets a parameter in its own units the way a host or a control does. */
inline void setParameter (NorvessaOndrelAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float parameterValue (NorvessaOndrelAudioProcessor& processor, const juce::String& id)
{
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

/** Writes the processor's state as a preset file; a factory preset carries "type" as its first
    attribute, as ours do.
*/
inline bool writeStateAsPreset (NorvessaOndrelAudioProcessor& processor, const juce::File& file, bool factory = false)
{
    const auto state = processor.createPresetXml();
    juce::XmlElement root (state->getTagName());

    if (factory)
        root.setAttribute ("type", "factory");

    for (auto* child : state->getChildIterator())
        root.addChildElement (new juce::XmlElement (*child));

    return root.writeTo (file);
}

/** Every file and folder below `folder` with its content and modification time, so that a test
    can tell whether anything was written there.
*/
inline std::map<juce::String, std::pair<juce::String, juce::int64>> filesBelow (const juce::File& folder)
{
    std::map<juce::String, std::pair<juce::String, juce::int64>> files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        files[file.getRelativePathFrom (folder)] = { file.isDirectory() ? "(folder)" : file.loadFileAsString(),
                                                     file.getLastModificationTime().toMilliseconds() };
    }

    return files;
}
