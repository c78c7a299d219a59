#pragma once

#include <algorithm>
#include <cmath>

/** Small per-sub-block checks that keep one bad sample from poisoning recursive state. */
namespace SignalGuard
{
/** Replaces every NaN or infinite sample by 0; returns true when there was one. */
inline bool replaceNonFinite (float* data, int numSamples) noexcept
{
    bool found = false;

    for (int i = 0; i < numSamples; ++i)
    {
        if (! std::isfinite (data[i]))
        {
            data[i] = 0.0f;
            found = true;
        }
    }

    return found;
}

/** The largest magnitude in the block (0 for an empty one). */
inline float peakMagnitude (const float* data, int numSamples) noexcept
{
    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, std::abs (data[i]));

    return peak;
}
} // namespace SignalGuard
