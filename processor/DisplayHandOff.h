#pragma once

#include "processor/VisualizerComponentBase.h"

#include <atomic>

/** Hands the engine's display audio to the editor's visualiser without the audio thread ever
    waiting: the audio thread counts itself in and out around each push, and withdrawing the
    consumer on the message thread waits for a push in progress to return, so the consumer can be
    destroyed right after.
*/
class DisplayHandOff
{
public:
    /** Message thread. Setting null returns only once no push to the old consumer is running. */
    void setConsumer (VisualizerComponentBase* newConsumer) noexcept;

    VisualizerComponentBase* getConsumer() const noexcept { return displayConsumer.load(); }

    /** Audio thread: hands the buffer to the consumer, if one is registered. */
    void push (const juce::AudioBuffer<float>& buffer) noexcept;

private:
    std::atomic<VisualizerComponentBase*> displayConsumer { nullptr };
    std::atomic<int> pushesInFlight { 0 };
};
