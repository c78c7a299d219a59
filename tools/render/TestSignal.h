#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ondrel
{

/** A short stereo signal that exercises the chorus audibly and measurably: a sustained A-major
    chord whose voices sit slightly apart between the channels, with a burst of white noise in
    the middle.
*/
struct TestSignal
{
    static juce::AudioBuffer<float> make (double sampleRate, double seconds);
};

} // namespace ondrel
