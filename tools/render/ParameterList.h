#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ondrel
{

/** The parameters of a hosted instance as a table for `--list-parameters`: one header row,
    then one row per parameter the host sees, with the values a user types after `--set`.
*/
struct ParameterList
{
    static juce::StringArray describe (juce::AudioPluginInstance& instance);
};

} // namespace ondrel
