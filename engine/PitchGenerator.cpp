/*
 * Holds one random pitch modulator's arithmetic: advancePhase moves a 32-bit phase by a
 * rate-scaled step and reports when it wraps, draw then takes a new target and rate multiplier
 * from a multiply-and-xor random state, and smooth eases the output toward the target in two
 * one-pole stages. Static helpers turn Hz, a smoothing amount and a modulation value into a phase
 * increment, a coefficient and a clock.
 */
#include "engine/PitchGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoToMinus32 = 2.3283064365386963e-10f;
constexpr float twoToMinus31 = 4.656612873077393e-10f;
constexpr float fullTurn = 4294967296.0f;

// Truncates toward zero; values no counter can hold (negative or NaN) give 0 instead of
// undefined behaviour.
std::uint64_t truncateToCount (float x) noexcept
{
    if (! (x >= 0.0f))
        return 0;

    constexpr float largestConvertible = 1.8446742e19f;  // just below 2^64
    return static_cast<std::uint64_t> (std::min (x, largestConvertible));
}

// Keeps the low 32 bits, the way a phase counter wraps.
std::uint32_t truncateToPhase (float x) noexcept
{
    return static_cast<std::uint32_t> (truncateToCount (x));
}
} // namespace

std::uint32_t PitchGenerator::advanceRandom (std::uint32_t state) noexcept
{
    return (state * randomMultiplier) ^ 0x66553321u;
}

std::uint32_t PitchGenerator::incrementForFrequency (float hz) noexcept
{
    return truncateToPhase (hz * fullTurn / engineSampleRate);
}

float PitchGenerator::smoothingForAmount (float amount) noexcept
{
    const float seconds = amount * amount * 0.125f + 0.002f;
    return 1.0f - std::pow (0.1f, 1.0f / (seconds * engineSampleRate));
}

float PitchGenerator::clockForValue (float v) noexcept
{
    return std::pow (5.0f, v) * minimumClockHz;
}

bool PitchGenerator::advancePhase (int numSamples) noexcept
{
    // The span wraps modulo 2^32 like the phase; the 64-bit sum shows whether the scaled step
    // carried past a full turn.
    const std::uint32_t span = increment.load (std::memory_order_relaxed) * static_cast<std::uint32_t> (numSamples);
    const std::uint64_t step = truncateToCount (static_cast<float> (span) * rateMultiplier);
    const std::uint64_t sum = static_cast<std::uint64_t> (phase) + step;
    phase = static_cast<std::uint32_t> (sum);
    return sum > 0xFFFFFFFFu;
}

void PitchGenerator::draw() noexcept
{
    const std::uint32_t s1 = advanceRandom (randomState);
    // Above a multiplier of 1.2 the fresh value is xored with the previous one.
    const std::uint32_t r = rateMultiplier > 1.2f ? ((s1 >> 2) ^ previousRandom) : s1;
    previousRandom = r;
    target = static_cast<float> (r) * twoToMinus32 * depth.load (std::memory_order_relaxed);

    const std::uint32_t s2 = (s1 * randomMultiplier) ^ 0x66553320u;
    randomState = s2;
    // s2·2^-31 + 0.25 spans 0.25 to just under 2.25, then clamps to [1, 2]; s2 = 2^31 gives 1.25.
    rateMultiplier = std::min (std::max (static_cast<float> (s2) * twoToMinus31 + 0.25f, 1.0f), 2.0f);
}

void PitchGenerator::smooth() noexcept
{
    value += (target - value) * smoothing.load (std::memory_order_relaxed);
    smoothedValue += (value - smoothedValue) * secondSmoothing;
}
