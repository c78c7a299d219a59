#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ondrel
{

/** JUCE's VST3 format, for the programs that host a bundle. The plug-in's shared code is built
    without VST3 hosting, so the hosting code lives in this library alone.
*/
std::unique_ptr<juce::AudioPluginFormat> createVst3PluginFormat();

} // namespace ondrel
