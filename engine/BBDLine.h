#pragma once

#include "engine/Biquad.h"
#include "engine/PinkNoise.h"
#include "engine/QVRGate.h"

#include <atomic>
#include <cstdint>

/** One bucket-brigade delay device: fixed pre-filters, a clocked band-limited write into a
    ring of buckets, neighbour smoothing between buckets, a band-limited read-out 1024 buckets
    later into a leaky integrator, and 1-bit noise whose level follows a gate on the output.
    The delay time is set by the bucket clock. Nothing here allocates or locks.
*/
class BBDLine
{
public:
    static constexpr int numBuckets = 16384;
    static constexpr std::uint32_t bucketMask = 0x3FFF;
    static constexpr int numTaps = 16;
    static constexpr double internalSampleRate = 44100.0;

    BBDLine();

    BBDLine (const BBDLine&) = delete;
    BBDLine& operator= (const BBDLine&) = delete;

    /** Resets the line's state for the fixed internal rate; the clock ratio is kept. */
    void prepare();

    /** Turns `numSamples` input samples into as many output samples; 0 samples touches
        nothing. `output` is also the working buffer; it may be `input` itself.
        The noise gate is evaluated once per call, on the call's first output sample.
    */
    void process (const float* input, float* output, int numSamples) noexcept;

    /** Sets the bucket clock; an unchanged value costs nothing. */
    void setClock (float hz) noexcept;

    float getClockHz() const noexcept { return clockHz; }
    double getClockRatio() const noexcept { return clockRatio; }
    std::uint32_t getPhaseStep() const noexcept { return phaseStep; }
    int getLength() const noexcept { return length; }
    const juce::QVRGate& getGate() const noexcept { return gate; }
    const PinkNoise& getPinkNoise() const noexcept { return pink; }

    /** The white-noise shift register shared by every line in the process. */
    static std::uint32_t getWhiteNoiseState() noexcept;

    /** White-noise amplitude; 0 turns the noise and its gate off. Written by any thread. */
    std::atomic<float> noiseAmplitude { 0.0f };

    /** Selects pink instead of white noise; written only while the owning engine is built. */
    bool usePinkNoise = false;

private:
    // The longest stretch written and read in one go; its buckets stay well within the ring.
    static constexpr int maxChunk = 32;

    void preFilterInPlace (float* data, int numSamples) noexcept;
    void writeBuckets (const float* samples, int numSamples) noexcept;
    void readOut (float* output, int numSamples) noexcept;
    void addWhiteNoise (float* output, int numSamples, float amplitude) noexcept;
    void addPinkNoise (float* output, int numSamples, float amplitude) noexcept;

    alignas (16) float buckets[numBuckets] = {};
    alignas (16) float writeHistory[numTaps] = {};     // oldest first
    alignas (16) float readAccumulator[numTaps] = {};  // index 0 is the next output sample
    PinkNoise pink;
    std::int32_t pinkRemaining = 0;
    alignas (16) float pinkSamples[PinkNoise::blockSize] = {};
    BiquadCoefficients preFilterCoefficients[3];
    BiquadState preFilter[3];
    double clockRatio = 0.0;
    std::uint32_t writePhase = 0;
    std::uint32_t phaseStep = 0;
    std::uint32_t readPhase = 0;
    std::uint32_t outputCounter = 0;
    std::uint32_t inputCounter = 0;
    double sampleRate = internalSampleRate;
    float clockHz = 0.0f;
    std::uint32_t writeIndex = 0;
    std::uint32_t readIndex = 0;
    int length = 0;
    int appliedLength = 0;
    float smoothedBucket = 0.0f;
    float previousRawBucket = 0.0f;
    float leak = 0.0f;
    float previousBucket = 0.0f;
    float integrator = 0.0f;
    juce::QVRGate gate;
    const float* sincRows = nullptr;   // the process-wide table, set by prepare()
};
