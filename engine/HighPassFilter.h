#pragma once

#include "engine/Biquad.h"

#include <atomic>

/** The optional fixed high-pass in front of one channel's delay line. It runs only while its
    cut-off is at least `minimumActiveHz`; below that it is switched off and keeps its state.
*/
class HighPassFilter
{
public:
    static constexpr float minimumActiveHz = 20.0f;
    static constexpr float offCutoffHz = 19.8f;
    static constexpr float onCutoffHz = 150.0f;

    /** Filters `data` in place when the filter is on; returns whether it ran. Any sample that
        overflowed is replaced by 0 and the state starts afresh.
    */
    bool process (float* data, int numSamples) noexcept;

    /** Forgets the signal heard so far; the settings stay. */
    void reset() noexcept { state.reset(); }

    // Written by the parameter listener on any thread; read once per sub-block.
    std::atomic<float> damping { 0.0f };
    std::atomic<float> cutoffHz { offCutoffHz };

private:
    float sampleRate = 44100.0f;
    BiquadCoefficients coefficients;
    BiquadState state;
};
