#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ondrel
{

/** A preset of the plug-in, found by name among the installed presets or given as a file, and
    loaded into a hosted instance the way the plug-in loads one: its parameter tree replaced by
    the file's, parameters the file leaves out at their defaults, the preset's path recorded.
*/
struct PresetState
{
    /** The folder the plug-in keeps its presets in ("Factory", "User" and the default preset). */
    static juce::File getInstalledPresetsFolder();

    /** An existing file named by `nameOrFile` (relative to the working folder), else the one
        preset of that name below the "Factory" and "User" folders of `presetsFolder` or beside
        them. False with a one-line reason in `error`, also when the name is not unique.
    */
    static bool locate (const juce::String& nameOrFile, const juce::File& presetsFolder, juce::File& preset,
                        juce::String& error);

    /** The preset's XML when the plug-in would accept the file (extension and root tag), else
        nothing and a one-line reason in `error`.
    */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file, juce::String& error);

    /** Whether `file` looks like a preset of the plug-in: its extension or its root tag. */
    static bool looksLikePreset (const juce::File& file);

    /** Restores `preset`, read from `file`, into `instance` through the host's state, as a host
        restores a project. False with a reason in `error` when the host's state has no place
        for it.
    */
    static bool apply (juce::AudioPluginInstance& instance, const juce::XmlElement& preset, const juce::File& file,
                       juce::String& error);

    static constexpr const char* extension = ".norvessa";
};

} // namespace ondrel
