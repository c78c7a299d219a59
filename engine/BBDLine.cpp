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

void BBDLine::preFilterInPlace (float* data, int numSamples) noexcept
{
    // Sample by sample through all three sections on local copies: the three recursions then
    // overlap, and the compiler need not assume that writing `data` changes the state.
    const auto c0 = preFilterCoefficients[0];
    const auto c1 = preFilterCoefficients[1];
    const auto c2 = preFilterCoefficients[2];
    auto first = preFilter[0];
    auto second = preFilter[1];
    auto third = preFilter[2];

    for (int i = 0; i < numSamples; ++i)
        data[i] = third.step (c2, second.step (c1, first.step (c0, data[i])));

    preFilter[0] = first;
    preFilter[1] = second;
    preFilter[2] = third;
}

void BBDLine::prepare()
{
    sampleRate = internalSampleRate;
    sincRows = BBDSincTable::getRows();

    preFilterCoefficients[0] = { -1.3601038f, -0.4624706f, 0.7056436f, 1.4112872f, 0.7056436f };
    preFilterCoefficients[1] = { -1.1971126f, -0.35826963f, 0.63884556f, 1.2776911f, 0.63884556f };
    preFilterCoefficients[2] = { 1.6254992f, -0.6294457f, 0.32364708f, -0.28364575f, -0.040001325f };

    for (auto& section : preFilter)
        section.reset();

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

    std::memmove (output, input, sizeof (float) * static_cast<size_t> (numSamples));

    preFilterInPlace (output, numSamples);

    phaseStep = static_cast<std::uint32_t> (clockRatio * phasePerInputSample);

    // Writing and reading in short stretches keeps the writer within reach of the reader, so
    // a long call cannot lap the ring and overwrite buckets that have not been read yet.
    for (int start = 0; start < numSamples; start += maxChunk)
    {
        const int chunk = std::min (maxChunk, numSamples - start);
        writeBuckets (output + start, chunk);
        readOut (output + start, chunk);
    }

    const float amplitude = noiseAmplitude.load (std::memory_order_relaxed);

    if (amplitude > 0.0f)
    {
        if (usePinkNoise)
            addPinkNoise (output, numSamples, amplitude);
        else
            addWhiteNoise (output, numSamples, amplitude);
    }
}

void BBDLine::writeBuckets (const float* samples, int numSamples) noexcept
{
    // The history followed by the new samples: the 16 taps a bucket needs then lie side by
    // side, starting at the number of new samples taken before that bucket.
    alignas (16) float window[numTaps + maxChunk];
    std::memcpy (window, writeHistory, sizeof (writeHistory));
    std::memcpy (window + numTaps, samples, sizeof (float) * static_cast<size_t> (numSamples));

    // Phase counted from the first new sample. A bucket is made once its newest tap has been
    // taken, except that taking the last sample ends the stretch: a bucket due right then is
    // made at the start of the next one.
    const auto step = std::max (phaseStep, 1u);
    const auto start = writePhase - (inputCounter << phaseToSampleShift);
    const auto end = static_cast<std::uint32_t> (numSamples) << phaseToSampleShift;
    const auto count = start < end ? static_cast<std::uint32_t> ((std::uint64_t { end - start } + step - 1) / step) : 0u;

    auto relative = start;
    auto phase = writePhase;
    auto index = writeIndex;
    auto previousRaw = previousRawBucket;
    auto smoothed = smoothedBucket;

    for (std::uint32_t j = 0; j < count; ++j)
    {
        const float raw = TapVector16::dot (window + (relative >> phaseToSampleShift),
                                            sincRows + ((phase >> phaseToRowShift) & rowMask) * numTaps);

        // Neighbouring buckets leak into each other.
        const float t = raw + 0.75f * previousRaw;
        previousRaw = raw;
        smoothed = smoothed + (t - smoothed) * 0.5f;
        buckets[index] = smoothed;

        index = (index + 1) & bucketMask;
        phase += step;
        relative += step;
    }

    std::memcpy (writeHistory, window + numSamples, sizeof (writeHistory));
    writePhase = phase;
    inputCounter = (inputCounter + static_cast<std::uint32_t> (numSamples)) & counterMask;
    writeIndex = index;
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
    const auto step = std::max (phaseStep, 1u);
    int emitted = 0;

    // Each bucket adds a band-limited step at its own time; the leaky integrator turns the
    // steps back into held levels.
    const auto emit = [&]
    {
        const float e = pending.front();
        pending.shiftIn (0.0f);
        level = level * leakFactor + e;
        output[emitted++] = level;
        counter = (counter + 1) & counterMask;
    };

    const auto emitDue = [&]
    {
        while (emitted < numSamples && (phase >> phaseToSampleShift) != counter)
            emit();
    };

    const auto takeBucket = [&]
    {
        const float bucket = buckets[index];
        pending.addScaled (sincRows + ((phase >> phaseToRowShift) & rowMask) * numTaps, bucket - previous);
        previous = bucket;
        index = (index + 1) & bucketMask;
        phase += step;
    };

    // The current output period may have been entered at another clock, so its buckets are
    // taken one by one.
    emitDue();

    if (emitted < numSamples)
    {
        do
            takeBucket();
        while ((phase >> phaseToSampleShift) == counter);

        emitDue();
    }

    // From a period boundary on, every period holds either `perPeriod` or `perPeriod + 1`
    // bucket times: the first ones need no test, and the last one is added with a weight of 0
    // when it belongs to the next period. The loop then keeps a fixed pattern that branch
    // prediction follows.
    const auto perPeriod = (1u << phaseToSampleShift) / step;

    while (emitted < numSamples)
    {
        for (std::uint32_t k = 0; k < perPeriod; ++k)
            takeBucket();

        const bool oneMore = (phase >> phaseToSampleShift) == counter;
        const float bucket = oneMore ? buckets[index] : previous;
        pending.addScaled (sincRows + ((phase >> phaseToRowShift) & rowMask) * numTaps, bucket - previous);
        previous = bucket;
        index = (index + (oneMore ? 1u : 0u)) & bucketMask;
        phase += oneMore ? step : 0u;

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

    std::uint32_t amplitudeBits = 0;
    std::memcpy (&amplitudeBits, &a, sizeof (a));

    // Bit arithmetic instead of branches: the bits are random, so branches would mispredict.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto bit = state >> 31;
        const auto signedBits = amplitudeBits ^ ((bit ^ 1u) << 31);   // +a for a 1 bit, -a for a 0 bit
        float signedAmplitude = 0.0f;
        std::memcpy (&signedAmplitude, &signedBits, sizeof (signedAmplitude));
        output[i] += signedAmplitude;
        state = (state << 1) ^ (noiseFeedback & (0u - bit));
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
