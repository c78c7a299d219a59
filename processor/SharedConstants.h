#pragma once

#include <juce_core/juce_core.h>
#include <regex>

// Process-wide text constants shared by the processor and the editor. They are built when the
// bundle is loaded, before any processor exists, and only read afterwards.

namespace ondrel
{
namespace ParameterIDs
{
    inline const juce::String depth       { "paramDepth" };
    inline const juce::String rate        { "paramRate" };
    inline const juce::String sensitivity { "paramSensitivity" };
    inline const juce::String filter      { "paramFilter" };
    inline const juce::String noise       { "paramNoise" };
    inline const juce::String smooth      { "paramSmooth" };
    inline const juce::String in          { "paramIn" };
    inline const juce::String out         { "paramOut" };
    inline const juce::String mix         { "paramMix" };
    inline const juce::String doubleMode  { "paramDouble" };
    inline const juce::String highPass    { "paramHighPass" };
    inline const juce::String bypass      { "paramBypass" };
}

/** Root type of the parameter tree and root tag of the state XML and of preset files. */
inline const juce::String presetTag { "norvessa_ondrel" };

inline const juce::String productName { "Norvessa Ondrel" };
inline const juce::String makerName   { "Norvessa" };
}

namespace QVR
{
/** Property names of the "additional_data" element of the parameter tree. */
namespace StateKeys
{
    inline const juce::String additionalData   { "additional_data" };
    inline const juce::String presetPath       { "preset_path" };
    inline const juce::String presetChanged    { "preset_changed" };
    inline const juce::String presetVersion    { "preset_version" };
    inline const juce::String guiLastView      { "gui_last_view" };
    inline const juce::String inputMode        { "input_mode" };
    inline const juce::String scene            { "paramScene" };
    inline const juce::String sceneGroup       { "paramSceneGroup" };
    inline const juce::String liveSetFile      { "last_live_set_file" };
    inline const juce::String midiMappingsFile { "last_midi_mappings_file" };
}

/** Targets of live-set MIDI mappings. */
namespace LiveActions
{
    inline const juce::String liveScene     { "liveScene" };
    inline const juce::String previousGroup { "livePrevGroup" };
    inline const juce::String nextGroup     { "liveNextGroup" };
}

/** A preset folder named like "_03 Pads" sorts as number 03 and shows as "Pads". */
extern const std::regex orderedFolderPattern;
}
