#pragma once

#include <atomic>
#include <cstdint>

/** One random pitch modulator: a 32-bit phase running at the rate times a random multiplier
    draws a new random target at every wrap, and two one-pole smoothers glide toward it. The
    smoothed value v sets a delay line's bucket clock to 5^v × 60 kHz.
*/
class PitchGenerator
{
public:
    static constexpr std::uint32_t randomMultiplier = 0x34010503u;
    static constexpr float engineSampleRate = 44100.0f;
    static constexpr float minimumClockHz = 60000.0f;
    static constexpr float secondSmoothing = 0.03f;

    /** One step of the random sequence between draws. */
    static std::uint32_t advanceRandom (std::uint32_t state) noexcept;

    /** The phase advance per sample, at multiplier 1, for a modulation frequency in Hz. */
    static std::uint32_t incrementForFrequency (float hz) noexcept;

    /** The first smoother's coefficient for a Smooth amount of 0..1: stepped once per sample
        it would reach 90 % of a step in amount² × 125 ms + 2 ms.
    */
    static float smoothingForAmount (float amount) noexcept;

    /** The bucket clock in Hz for a smoothed value: 60 kHz at 0, 300 kHz at 1. */
    static float clockForValue (float smoothedValue) noexcept;

    /** Advances the phase by the increment of `numSamples` samples times the multiplier;
        returns true when the phase wrapped past a full turn.
    */
    bool advancePhase (int numSamples) noexcept;

    /** Draws a new target and multiplier from the random state. */
    void draw() noexcept;

    /** Steps both smoothers once. */
    void smooth() noexcept;

    // Written by the parameter listener on any thread; read once per sub-block.
    std::atomic<float> depth { 0.0f };
    std::atomic<float> smoothing { 0.0f };

    float target = 0.0f;
    float value = 0.0f;
    float smoothedValue = 0.0f;
    float rateMultiplier = 1.0f;
    std::uint32_t phase = 0xFFFFFFFFu;  // a first call always wraps, so the first draw is immediate
    std::atomic<std::uint32_t> increment { 0 };
    std::uint32_t randomState = 0x7777u;
    std::uint32_t previousRandom = 0;
};
