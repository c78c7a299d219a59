#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

inline juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

/** The layouts a host may ask for, and whether the plug-in accepts each: stereo and mono
    through, mono in to stereo out, nothing else.
*/
struct BusLayoutCase
{
    const char* name;
    juce::AudioChannelSet in, out;
    bool supported;
};

inline std::vector<BusLayoutCase> busLayoutCases()
{
    using Set = juce::AudioChannelSet;
    return {
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), true },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "quad to quad", Set::quadraphonic(), Set::quadraphonic(), false },
        { "stereo to 5.1", Set::stereo(), Set::create5point1(), false },
        { "LCR to LCR", Set::createLCR(), Set::createLCR(), false },
    };
}
