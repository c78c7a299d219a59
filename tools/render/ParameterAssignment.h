#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ondrel
{

/** Sets one parameter of a hosted plug-in from a name or ID and a value in the parameter's own
    units, the way a user reads them on the plug-in's controls.
*/
class ParameterAssignment
{
public:
    /** Finds the parameter by its plug-in ID (e.g. "paramDepth"), its VST3 number or its name
        (e.g. "Depth", or "Bypass (host)" for the host's own bypass), checks the value against the parameter's range and sets it. Returns
        false with a one-line reason in `error`.
    */
    static bool apply (juce::AudioPluginInstance& instance, const juce::String& key, const juce::String& value,
                       juce::String& error);

    /** What the parameter list adds to the name of the host's own bypass. */
    static constexpr const char* hostBypassSuffix = " (host)";

    /** The number under which a JUCE plug-in publishes a parameter ID to VST3 hosts. */
    static juce::String getVst3Number (const juce::String& parameterId);

private:
    static juce::AudioProcessorParameter* find (juce::AudioPluginInstance& instance, const juce::String& key);
};

} // namespace ondrel
