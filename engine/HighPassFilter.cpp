#include "engine/HighPassFilter.h"

#include "engine/SignalGuard.h"

bool HighPassFilter::process (float* data, int numSamples) noexcept
{
    const float cutoff = cutoffHz.load (std::memory_order_relaxed);

    if (! (cutoff >= minimumActiveHz))
        return false;

    coefficients = BiquadCoefficients::makeHighPass (cutoff / sampleRate, damping.load (std::memory_order_relaxed));
    state.process (coefficients, data, numSamples);

    // A state that overflowed would stay non-finite for ever, so it starts afresh.
    if (SignalGuard::replaceNonFinite (data, numSamples))
        state.reset();

    return true;
}
