#pragma once

#include "engine/BBDLine.h"
#include "engine/Biquad.h"
#include "engine/ChorusSettings.h"
#include "engine/HighPassFilter.h"
#include "engine/PitchGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

/** The chorus: input gain, an optional fixed high-pass, one modelled BBD line per voice with
    randomly swept clocks, an envelope-following low-pass on the delayed signal, output gain on
    that wet signal only, and a mix with the raw input delayed by 18 samples. It computes for a
    fixed 44.1 kHz and works in sub-blocks of at most 8 samples, at whose boundaries every
    setting takes effect. It also records one modulation value per sub-block and voice for the
    display.
*/
class ChorusEngine
{
public:
    static constexpr int maximumSubBlockSize = 8;
    static constexpr int dryRingSize = 256;
    static constexpr int dryDelaySamples = 18;
    static constexpr float gainSmoothing = 1.0f / 128.0f;
    static constexpr float maximumLowPassHz = 16000.0f;
    static constexpr float envelopeToCutoff = 64000.0f;

    // The envelope low-pass turns into a non-decaying double pole as its cut-off approaches 0 Hz
    // (and single-precision coefficients lose it well before), so no setting takes it below the
    // lowest cut-off the Sensitivity control offers.
    static constexpr float minimumLowPassHz = 10.0f;

    ChorusEngine();

    /** Derives the working values from `settings` once and clamps the settings. */
    void applySettings();

    /** Advances both modulators by one sub-block, sets the lines' clocks and writes the next
        display position.
    */
    void updateModulation (int numSamples);

    /** Forgets all audio heard so far, so the next block starts from silence: the delay lines,
        the dry delay, the filters and the envelope start afresh, as they were built. Settings,
        gains and the modulators carry on. Never allocates.
    */
    void reset() noexcept;

    /** Allocates the display storage for blocks of up to `maximumBlockSize` samples; message
        thread only, while no block runs.
    */
    void prepareDisplay (int maximumBlockSize);
    int getDisplayCapacity() const noexcept { return displayCapacity; }

    /** Sizes and clears the display for a block of `numSamples`; never allocates. A block
        longer than the capacity gets a display of the capacity's length, whose positions the
        modulation values then wrap around.
    */
    void beginBlock (int numSamples) noexcept;

    /** Runs the two-voice path; inputs and outputs may share storage. */
    void processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    /** Runs the single-output path (with Double, two voices averaged); in place allowed. */
    void processMono (const float* input, float* output, int numSamples) noexcept;

    const juce::AudioBuffer<float>& getDisplayBuffer() const noexcept { return displayBuffer; }

    float getInputGain() const noexcept { return inputGain; }
    float getOutputGain() const noexcept { return outputGain; }
    float getEnvelope() const noexcept { return envelope; }
    float getLowPassCutoffHz() const noexcept { return lowPassCutoffHz; }

    // Written by the parameter listener on any thread, read once per sub-block.
    ChorusSettings settings;
    BBDLine line1, line2;
    PitchGenerator generator1, generator2;
    std::atomic<float> inputGainTarget { 1.0f };
    std::atomic<float> outputGainTarget { 1.0f };
    std::atomic<std::uint32_t> phaseOffset { 0 };
    HighPassFilter highPass[2];

private:
    void advanceModulation (int numSamples, bool doubleOn) noexcept;
    void smoothGains() noexcept;
    void makeGainedInput (const float* input, float* gained, int numSamples) const noexcept;
    void followEnvelope (float peak) noexcept;
    void updateLowPass() noexcept;
    void runEnvelopeLowPass (float* wet, int numSamples) noexcept;
    void runEnvelopeLowPass (float* wetLeft, float* wetRight, int numSamples) noexcept;
    void writeDisplay (int channel, float value) noexcept;

    static void runLine (BBDLine& line, const float* gained, float* wet, int numSamples) noexcept;

    void processStereoSubBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;
    void processMonoSubBlock (const float* input, float* output, int numSamples) noexcept;

    float dryRing[2][dryRingSize] {};
    float envelope = 0.0f;
    float envelopeCoeff = 0.0f;
    int dryDelay = dryDelaySamples;
    int dryWriteIndex = 0;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float sampleRate = 44100.0f;
    BiquadCoefficients lowPass;
    BiquadState lowPassState[2];
    float lowPassCutoffHz = maximumLowPassHz;
    juce::AudioBuffer<float> displayBuffer;
    int displayCapacity = 0;
    int displayIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChorusEngine)
};
