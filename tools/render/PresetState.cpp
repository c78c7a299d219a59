/*
 * Finds, checks and loads presets of the plug-in. locate turns a --preset argument into one file.
 * read accepts that file only with the right extension, a bounded size, well-formed XML and the
 * plug-in's root tag. apply then puts the parsed preset into a hosted instance by rewriting the
 * state the host itself produced and handing it back.
 */
#include "tools/render/PresetState.h"

#include "processor/QVRXmlFile.h"
#include "processor/SharedConstants.h"

namespace ondrel
{

namespace
{
/** Preset files are small; anything far larger is not one and is not read whole. */
constexpr juce::int64 maximumPresetSize = 1024 * 1024;

juce::Array<juce::File> findPresetsNamed (const juce::String& name, const juce::File& presetsFolder)
{
    juce::Array<juce::File> found;
    // The extension is dropped case-insensitively, so "Fogbank" and "Fogbank.norvessa" look for
    // the same name.
    const auto wanted = name.endsWithIgnoreCase (PresetState::extension) ? name.dropLastCharacters (juce::String (PresetState::extension).length()) : name;

    const auto addMatches = [&] (const juce::File& folder, bool recursive)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, juce::String ("*") + PresetState::extension,
                                                                juce::File::findFiles))
            if (entry.getFile().getFileNameWithoutExtension().equalsIgnoreCase (wanted))
                found.add (entry.getFile());
    };

    // Factory and User are searched to any depth and the top folder only at its own level, so no
    // file is found twice. Every match is kept so that locate can refuse a name that is not
    // unique.
    addMatches (presetsFolder.getChildFile ("Factory"), true);
    addMatches (presetsFolder.getChildFile ("User"), true);
    addMatches (presetsFolder, false);
    return found;
}
} // namespace

juce::File PresetState::getInstalledPresetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Audio")
        .getChildFile ("Presets")
        .getChildFile (makerName)
        .getChildFile (productName);
}

bool PresetState::locate (const juce::String& nameOrFile, const juce::File& presetsFolder, juce::File& preset,
                          juce::String& error)
{
    const auto asFile = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);

    // The argument is tried as a path (relative to the working folder, or absolute) first, so an
    // existing file of that name wins over an installed preset.
    if (asFile.existsAsFile())
    {
        preset = asFile;
        return true;
    }

    if (asFile.isDirectory())
    {
        error = "--preset " + asFile.getFullPathName() + " is a directory, not a preset file";
        return false;
    }

    // An argument with a slash names a file only and is never looked up as a preset name.
    if (nameOrFile.containsChar ('/'))
    {
        error = "no preset file at " + asFile.getFullPathName();
        return false;
    }

    const auto found = findPresetsNamed (nameOrFile, presetsFolder);

    if (found.size() == 1)
    {
        preset = found.getFirst();
        return true;
    }

    if (found.isEmpty())
    {
        error = "no preset named \"" + nameOrFile + "\" in " + presetsFolder.getFullPathName()
                + " (Factory or User); tools/install.sh installs the factory presets, or give a preset file";
        return false;
    }

    juce::StringArray paths;
    for (const auto& file : found)
        paths.add (file.getFullPathName());

    error = "several presets are named \"" + nameOrFile + "\": " + paths.joinIntoString (", ") + "; give the file's path";
    return false;
}

std::unique_ptr<juce::XmlElement> PresetState::read (const juce::File& file, juce::String& error)
{
    const auto path = file.getFullPathName();

    if (! file.hasFileExtension (extension))
    {
        error = path + " is not a preset file: presets end in " + extension;
        return {};
    }

    // The size cap is checked before anything is read, so a large file is refused without loading
    // it.
    if (! file.existsAsFile() || ! file.hasReadAccess() || file.getSize() > maximumPresetSize)
    {
        error = "cannot read a preset from " + path;
        return {};
    }

    auto xml = juce::QVRXmlFile::readFile (file);

    if (xml == nullptr)
    {
        error = path + " is a damaged preset: it is not well-formed XML";
        return {};
    }

    // Well-formed XML with a different root tag belongs to another plug-in and is refused.
    if (xml->getTagName() != presetTag)
    {
        error = path + " is a preset of another plug-in (" + xml->getTagName() + ")";
        return {};
    }

    return xml;
}

bool PresetState::looksLikePreset (const juce::File& file)
{
    // The extension alone is enough; other files are read, within the size cap, and judged by
    // their root tag.
    if (file.hasFileExtension (extension))
        return true;

    if (file.getSize() > maximumPresetSize)
        return false;

    const auto xml = juce::QVRXmlFile::readFile (file);
    return xml != nullptr && xml->getTagName() == presetTag;
}

bool PresetState::apply (juce::AudioPluginInstance& instance, const juce::XmlElement& preset, const juce::File& file,
                         juce::String& error)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    // The host's state is XML in JUCE's binary form, and its IComponent child holds the plug-in's
    // own state as base64 text; only that text is replaced.
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;

    if (component == nullptr)
    {
        error = "the bundle's state has no place for a preset";
        return false;
    }

    // What the plug-in records when it loads a preset itself, so a saved state names the preset.
    juce::XmlElement own (preset);
    // Changes go to a copy, so the caller's preset is left as it was. The additional-data entry is
    // found by its id attribute, or added when the preset has none.
    auto* additionalData = own.getChildByAttribute ("id", QVR::StateKeys::additionalData);

    if (additionalData == nullptr)
    {
        additionalData = own.createNewChildElement ("PARAM");
        additionalData->setAttribute ("id", QVR::StateKeys::additionalData);
    }

    additionalData->setAttribute (QVR::StateKeys::presetPath, file.getFullPathName());
    additionalData->setAttribute (QVR::StateKeys::presetChanged, "not_changed");

    juce::MemoryBlock ownState;
    juce::AudioProcessor::copyXmlToBinary (own, ownState);
    // The old text is removed first, so the element holds only the new base64 state.
    component->deleteAllTextElements();
    component->addTextElement (ownState.toBase64Encoding());

    juce::MemoryBlock restored;
    juce::AudioProcessor::copyXmlToBinary (*wrapper, restored);
    // The rebuilt wrapper goes back in through setStateInformation, the same way a host restores a
    // project.
    instance.setStateInformation (restored.getData(), (int) restored.getSize());
    return true;
}

} // namespace ondrel
