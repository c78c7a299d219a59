/*
 * Builds the fixed stereo test buffer in one pass per channel. Each sample sums three sine voices,
 * then is scaled by 0.15 and an edge fade. Seeded noise is then added inside a 0.2-second burst
 * that starts at the buffer's midpoint.
 */
#include "tools/render/TestSignal.h"

#include <cmath>

namespace ondrel
{

juce::AudioBuffer<float> TestSignal::make (double sampleRate, double seconds)
{
    const auto numSamples = juce::roundToInt (sampleRate * seconds);
    juce::AudioBuffer<float> signal (2, numSamples);
    signal.clear();

    constexpr double chord[] = { 220.0, 277.1826, 329.6276 };
    constexpr double twoPi = 6.283185307179586;
    const auto fade = juce::jmax (1, juce::roundToInt (sampleRate * 0.01));
    const auto burstStart = numSamples / 2;
    const auto burstLength = juce::roundToInt (sampleRate * 0.2);
    // The fixed seed makes the noise the same on every run. Channel 1 continues the same random
    // sequence, so its noise differs from channel 0's.
    juce::Random random (0x0d1e);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* samples = signal.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = static_cast<double> (i) / sampleRate;
            double sum = 0.0;

            for (const auto hz : chord)
                sum += std::sin (twoPi * hz * (1.0 + 0.001 * channel) * t);

            // Short fades keep the edges free of clicks.
            const auto edge = juce::jmin (1.0, juce::jmin (i, numSamples - 1 - i) / static_cast<double> (fade));
            samples[i] = static_cast<float> (0.15 * sum * edge);

            if (i >= burstStart && i < burstStart + burstLength)
                samples[i] += 0.3f * (random.nextFloat() * 2.0f - 1.0f);
        }
    }

    return signal;
}

} // namespace ondrel
