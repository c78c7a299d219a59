#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** What the processor hands its display audio to while an editor shows it. Called on the
    audio thread; the data is valid only during the call, so the consumer copies what it keeps.
*/
class VisualizerComponentBase
{
public:
    virtual ~VisualizerComponentBase() = default;

    virtual void pushBuffer (const juce::AudioBuffer<float>& buffer) = 0;
};
