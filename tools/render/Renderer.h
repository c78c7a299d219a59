#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ondrel
{

/** Streams audio through a hosted plug-in block by block, as a DAW's playback would. */
class Renderer
{
public:
    /** Chooses mono-in/stereo-out for a one-channel input and stereo for two, then prepares the
        plug-in for `sampleRate` and `blockSize`. False with a one-line reason in `error`.
    */
    static bool prepare (juce::AudioPluginInstance& instance, int numInputChannels, double sampleRate, int blockSize,
                         juce::String& error);

    /** The plug-in's output for `input`, the same length, in blocks of at most `blockSize`;
        `onProgress` hears the number of frames done after every block.
    */
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                            int blockSize, const std::function<void (int)>& onProgress);
};

} // namespace ondrel
