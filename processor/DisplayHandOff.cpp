#include "processor/DisplayHandOff.h"

#include <thread>

void DisplayHandOff::setConsumer (VisualizerComponentBase* newConsumer) noexcept
{
    displayConsumer.store (newConsumer);

    // Sequentially consistent order: a push that counted itself in before the store above may
    // still hold the old consumer, and one that counts in later sees the new one.
    while (pushesInFlight.load() != 0)
        std::this_thread::yield();
}

void DisplayHandOff::push (const juce::AudioBuffer<float>& buffer) noexcept
{
    pushesInFlight.fetch_add (1);

    if (auto* consumer = displayConsumer.load())
        consumer->pushBuffer (buffer);

    pushesInFlight.fetch_sub (1);
}
