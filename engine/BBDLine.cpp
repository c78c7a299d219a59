#include "engine/BBDLine.h"

#include "engine/BBDSincTable.h"
#include "engine/TapVector16.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// Shared by every line of every processor. Lost updates between audio threads only make the
// noise of two lines overlap, so relaxed whole-word access is enough.
std::atomic<std::uint32_t> whiteNoiseState { 7 };

// Counts constructed lines so that each gets its own pink-noise seed.
std::atomic<std::uint32_t> lineCounter { 0 };

constexpr std::uint32_t noiseFeedback = 0x46000001u;
constexpr double phasePerInputSample = 33554432.0;   // 2^25: the top 7 bits count samples
constexpr int phaseToSampleShift = 25;
constexpr int phaseToRowShift = 17;
constexpr std::uint32_t rowMask = 255;
constexpr std::uint32_t counterMask = 127;
} // namespace

BBDLine::BBDLine() : pink (0x5EED41F5u + lineCounter.fetch_add (1, std::memory_order_relaxed))
{
    length = 1024;
    appliedLength = 0;
    prepare();
    setClock (100000.0f);

    usePinkNoise = false;
    gate.setAttackTime (1.0f);
    gate.setReleaseTime (5.0f);
    gate.setRatio (0.01f);
    gate.setThresholdDb (-60.0f);
}

void BBDLine::FilterSection::setCoefficients (float newA1, float newA2, float newB0, float newB1, float newB2) noexcept
{
    a1 = newA1;
    a2 = newA2;
    b0 = newB0;
    b1 = newB1;
    b2 = newB2;
    x1 = x2 = y1 = y2 = 0.0f;
}

void BBDLine::FilterSection::process (float* data, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = data[i];
        const float y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        data[i] = y;
    }
}

void BBDLine::prepare()
{
    sampleRate = internalSampleRate;
    sincRows = BBDSincTable::getRows();

    preFilter[0].setCoefficients (-1.3601038f, -0.4624706f, 0.7056436f, 1.4112872f, 0.7056436f);
    preFilter[1].setCoefficients (-1.1971126f, -0.35826963f, 0.63884556f, 1.2776911f, 0.63884556f);
    preFilter[2].setCoefficients (1.6254992f, -0.6294457f, 0.32364708f, -0.28364575f, -0.040001325f);

    leak = 0.98914766f;
    clockHz = 454545.0f;   // no modulator produces this, so the next setClock always takes effect

    std::fill (std::begin (buckets), std::end (buckets), 0.0f);
    std::fill (std::begin (writeHistory), std::end (writeHistory), 0.0f);
    std::fill (std::begin (readAccumulator), std::end (readAccumulator), 0.0f);
    writeIndex = 0;
    writePhase = 0;
    readPhase = 0;
    outputCounter = 0;
    inputCounter = 0;
    appliedLength = 0;
    smoothedBucket = 0.0f;
    previousRawBucket = 0.0f;
    previousBucket = 0.0f;
    integrator = 0.0f;
    pinkRemaining = 0;

    gate.reset();
    gate.setSampleRate (internalSampleRate);
}

void BBDLine::setClock (float hz) noexcept
{
    if (hz != clockHz)
    {
        clockHz = hz;
        clockRatio = sampleRate / static_cast<double> (hz);
    }
}

std::uint32_t BBDLine::getWhiteNoiseState() noexcept
{
    return whiteNoiseState.load (std::memory_order_relaxed);
}

void BBDLine::process (const float* input, float* output, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (length != appliedLength)
    {
        writePhase = 0;
        readPhase = 0;
        outputCounter = 0;
        inputCounter = 0;
        readIndex = (writeIndex - static_cast<std::uint32_t> (length)) & bucketMask;
        appliedLength = length;
    }

    std::memcpy (output, input, sizeof (float) * static_cast<size_t> (numSamples));

    for (auto& section : preFilter)
        section.process (output, numSamples);

    phaseStep = static_cast<std::uint32_t> (clockRatio * phasePerInputSample);

    const auto firstNewBucket = writeIndex;
    const int bucketsMade = writeBuckets (output, numSamples);
    smoothBuckets (firstNewBucket, bucketsMade);

    readOut (output, numSamples);

    const float amplitude = noiseAmplitude.load (std::memory_order_relaxed);

    if (amplitude > 0.0f)
    {
        if (usePinkNoise)
            addPinkNoise (output, numSamples, amplitude);
        else
            addWhiteNoise (output, numSamples, amplitude);
    }
}

int BBDLine::writeBuckets (const float* samples, int numSamples) noexcept
{
    TapVector16 history;
    history.load (writeHistory);

    auto phase = writePhase;
    auto counter = inputCounter;
    auto index = writeIndex;
    int taken = 0;
    int made = 0;

    for (;;)
    {
        while ((phase >> phaseToSampleShift) != counter)
        {
            history.shiftIn (samples[taken++]);
            counter = (counter + 1) & counterMask;

            if (taken == numSamples)
                goto allTaken;
        }

        buckets[index] = history.dot (sincRows + ((phase >> phaseToRowShift) & rowMask) * numTaps);
        index = (index + 1) & bucketMask;
        phase += phaseStep;
        ++made;
    }

allTaken:
    history.store (writeHistory);
    writePhase = phase;
    inputCounter = counter;
    writeIndex = index;
    return made;
}

void BBDLine::smoothBuckets (std::uint32_t firstIndex, int count) noexcept
{
    auto previousRaw = previousRawBucket;
    auto smoothed = smoothedBucket;

    for (int i = 0; i < count; ++i)
    {
        float& bucket = buckets[(firstIndex + static_cast<std::uint32_t> (i)) & bucketMask];
        const float raw = bucket;
        const float t = raw + 0.75f * previousRaw;
        previousRaw = raw;
        smoothed = smoothed + (t - smoothed) * 0.5f;
        bucket = smoothed;
    }

    previousRawBucket = previousRaw;
    smoothedBucket = smoothed;
}

void BBDLine::readOut (float* output, int numSamples) noexcept
{
    TapVector16 pending;
    pending.load (readAccumulator);

    auto phase = readPhase;
    auto counter = outputCounter;
    auto index = readIndex;
    auto previous = previousBucket;
    auto level = integrator;
    const auto leakFactor = leak;
    int emitted = 0;

    // Each bucket adds a band-limited step at its own time; the leaky integrator turns the
    // steps back into held levels.
    const auto emitDue = [&]
    {
        while ((phase >> phaseToSampleShift) != counter && emitted < numSamples)
        {
            const float e = pending.front();
            pending.shiftIn (0.0f);
            level = level * leakFactor + e;
            output[emitted++] = level;
            counter = (counter + 1) & counterMask;
        }
    };

    emitDue();

    while (emitted < numSamples)
    {
        const float bucket = buckets[index];
        index = (index + 1) & bucketMask;
        pending.addScaled (sincRows + ((phase >> phaseToRowShift) & rowMask) * numTaps, bucket - previous);
        previous = bucket;
        phase += phaseStep;
        emitDue();
    }

    pending.store (readAccumulator);
    readPhase = phase;
    outputCounter = counter;
    readIndex = index;
    previousBucket = previous;
    integrator = level;
}

void BBDLine::addWhiteNoise (float* output, int numSamples, float amplitude) noexcept
{
    const float gain = gate.computeGain (output[0]);
    const float a = amplitude * (gain - juce::QVRGate::gainFloor);

    auto state = whiteNoiseState.load (std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        const bool bit = (state >> 31) != 0;
        output[i] += bit ? a : -a;
        state = (state << 1) ^ (bit ? noiseFeedback : 0u);
    }

    whiteNoiseState.store (state, std::memory_order_relaxed);
}

void BBDLine::addPinkNoise (float* output, int numSamples, float amplitude) noexcept
{
    const float a = 4.0f * amplitude;

    for (int i = 0; i < numSamples; ++i)
    {
        if (pinkRemaining == 0)
        {
            pink.generate16 (pinkSamples);
            pinkRemaining = PinkNoise::blockSize;
        }

        output[i] += pinkSamples[PinkNoise::blockSize - pinkRemaining] * a;
        --pinkRemaining;
    }
}
