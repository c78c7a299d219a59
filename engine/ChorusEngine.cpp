/*
 * Runs the chorus in sub-blocks of at most maximumSubBlockSize samples. Each sub-block advances
 * the pitch generators, sets the lines' clocks and steps the gains. It then gains and optionally
 * high-passes the input, runs it through the BBD lines, and lets that input's peak drive an
 * envelope that sets the wet low-pass cut-off. Finally it mixes the wet result with raw input read
 * back from a delay ring. applySettings turns the shared atomic settings into generator rates,
 * gain targets, noise levels and a phase offset, and clamps them; wherever a stage yields
 * non-finite samples they become 0 and that stage's state restarts.
 */
#include "engine/ChorusEngine.h"

#include "engine/SignalGuard.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

float loadRelaxed (const std::atomic<float>& value) noexcept
{
    return value.load (relaxed);
}

void storeClamped (std::atomic<float>& value, float low, float high) noexcept
{
    value.store (juce::jlimit (low, high, value.load (relaxed)), relaxed);
}

std::uint32_t phaseForDegrees (float degrees) noexcept
{
    // A full turn wraps to no offset, as a phase does.
    const double turns = static_cast<double> (degrees) / 360.0;
    // NaN and negative angles fail this test and give no offset.
    if (! (turns >= 0.0))
        return 0;

    // Clamping at one turn keeps the product in range; 90 degrees gives 0.25·2^32 = 1073741824,
    // and 360 gives 2^32, whose low 32 bits are 0.
    return static_cast<std::uint32_t> (static_cast<std::uint64_t> (std::min (turns, 1.0) * 4294967296.0));
}

float gainForDecibels (float decibels) noexcept
{
    // Each 6 dB is exactly a factor of two: -18 dB gives 0.125, +18 dB gives 8.
    return std::pow (2.0f, decibels / 6.0f);
}
} // namespace

ChorusEngine::ChorusEngine()
{
    // With sampleRate 44100, 0.02 s is 882 steps, and 882 applications of this coefficient shrink
    // a gap to a tenth.
    envelopeCoeff = 1.0f - std::pow (0.1f, 1.0f / (0.02f * sampleRate));

    line1.prepare();
    line2.prepare();

    applySettings();

    lowPassState[0].reset();
    lowPassState[1].reset();
    dryWriteIndex = 0;
}

void ChorusEngine::applySettings()
{
    const float rateHz = loadRelaxed (settings.rateHz);
    const float smoothAmount = loadRelaxed (settings.smooth);
    const float depth = loadRelaxed (settings.depth);

    for (auto* generator : { &generator1, &generator2 })
    {
        generator->increment.store (PitchGenerator::incrementForFrequency (rateHz), relaxed);
        generator->smoothing.store (PitchGenerator::smoothingForAmount (smoothAmount), relaxed);
        generator->depth.store (depth, relaxed);
    }

    storeClamped (settings.rateHz, 1.0f, 100.0f);
    storeClamped (settings.smooth, 0.0f, 1.0f);
    storeClamped (settings.depth, 0.0f, 1.0f);
    storeClamped (settings.envelopeAmount, 0.0f, 1.0f);

    inputGainTarget.store (gainForDecibels (loadRelaxed (settings.inputDb)), relaxed);
    storeClamped (settings.mix, 0.0f, 1.0f);
    storeClamped (settings.inputDb, -18.0f, 18.0f);
    storeClamped (settings.doubleMode, 0.0f, 1.0f);
    storeClamped (settings.generatorLink, 0.0f, 1.0f);

    phaseOffset.store (phaseForDegrees (loadRelaxed (settings.phaseOffsetDeg)), relaxed);
    const float noise = loadRelaxed (settings.noise);
    // Noise amplitude grows with the square of the setting: 0.5 gives 0.0025, 1 gives 0.01.
    line1.noiseAmplitude.store (noise * noise * 0.01f, relaxed);
    line2.noiseAmplitude.store (noise * noise * 0.01f, relaxed);
    outputGainTarget.store (gainForDecibels (loadRelaxed (settings.outputDb)), relaxed);
    storeClamped (settings.phaseOffsetDeg, 0.0f, 360.0f);
    storeClamped (settings.noise, 0.0f, 1.0f);
    storeClamped (settings.outputDb, -18.0f, 18.0f);
    storeClamped (settings.envelopeMinHz, 0.0f, 4000.0f);

    // pinkNoise acts as a switch: anything above 0.5 selects pink noise on both lines.
    const bool pink = loadRelaxed (settings.pinkNoise) > 0.5f;
    storeClamped (settings.pinkNoise, 0.0f, 1.0f);
    line1.usePinkNoise = pink;
    line2.usePinkNoise = pink;
}

void ChorusEngine::reset() noexcept
{
    line1.prepare();
    line2.prepare();

    for (auto& filter : highPass)
        filter.reset();

    lowPassState[0].reset();
    lowPassState[1].reset();
    envelope = 0.0f;

    for (auto& ring : dryRing)
        std::fill (std::begin (ring), std::end (ring), 0.0f);

    dryWriteIndex = 0;
}

void ChorusEngine::prepareDisplay (int maximumBlockSize)
{
    displayCapacity = std::max (0, maximumBlockSize);
    displayBuffer.setSize (2, displayCapacity);
    displayBuffer.clear();
}

void ChorusEngine::beginBlock (int numSamples) noexcept
{
    // Clamping to the capacity keeps the resize within the storage prepareDisplay allocated, which
    // avoidReallocating then reuses.
    const int length = juce::jlimit (0, displayCapacity, numSamples);
    displayBuffer.setSize (2, length, false, true, true);
    displayBuffer.clear();
}

void ChorusEngine::writeDisplay (int channel, float value) noexcept
{
    if (displayBuffer.getNumSamples() > 0)
        displayBuffer.setSample (channel, displayIndex, value);
}

void ChorusEngine::updateModulation (int numSamples)
{
    advanceModulation (numSamples, loadRelaxed (settings.doubleMode) != 0.0f);
}

void ChorusEngine::advanceModulation (int numSamples, bool doubleOn) noexcept
{
    // Linked, generator2 takes generator1's random state as it stands before generator1 draws in
    // this sub-block; unlinked, it steps its own state once per sub-block.
    if (loadRelaxed (settings.generatorLink) != 0.0f)
        generator2.randomState = generator1.randomState;
    else
        generator2.randomState = PitchGenerator::advanceRandom (generator2.randomState);

    generator2.rateMultiplier = generator1.rateMultiplier;
    // generator2 sits phaseOffset ahead of generator1's phase before generator1 advances; the
    // uint32 sum wraps like a turn.
    generator2.phase = generator1.phase + phaseOffset.load (relaxed);

    // A new random target is drawn only when the phase wraps past a full turn, so once per
    // modulator cycle.
    if (generator1.advancePhase (numSamples))
        generator1.draw();

    generator1.smooth();

    const int displayLength = displayBuffer.getNumSamples();
    // The display position moves once per sub-block, before both channels write to it, so it stays
    // below the current display length.
    if (displayLength > 0)
        displayIndex = (displayIndex + 1) % displayLength;

    writeDisplay (0, generator1.smoothedValue);
    const float clock1 = PitchGenerator::clockForValue (generator1.smoothedValue);
    line1.setClock (clock1);

    if (doubleOn)
    {
        if (generator2.advancePhase (numSamples))
            generator2.draw();

        generator2.smooth();
        writeDisplay (1, generator2.smoothedValue);
        line2.setClock (PitchGenerator::clockForValue (generator2.smoothedValue));
    }
    else
    {
        // Without Double, generator2 is neither advanced nor smoothed; line2 shares generator1's
        // clock and the display repeats generator1's value.
        writeDisplay (1, generator1.smoothedValue);
        line2.setClock (clock1);
    }
}

void ChorusEngine::smoothGains() noexcept
{
    // A one-pole step of 1/128 per sub-block: a jump is about 63% covered after 128 sub-blocks, up
    // to 1024 samples.
    inputGain += (inputGainTarget.load (relaxed) - inputGain) * gainSmoothing;
    outputGain += (outputGainTarget.load (relaxed) - outputGain) * gainSmoothing;
}

void ChorusEngine::makeGainedInput (const float* input, float* gained, int numSamples) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
        gained[i] = input[i] * inputGain;

    // One non-finite sample would otherwise stay for ever in the filters and the lines.
    SignalGuard::replaceNonFinite (gained, numSamples);
}

void ChorusEngine::runLine (BBDLine& line, const float* gained, float* wet, int numSamples) noexcept
{
    line.process (gained, wet, numSamples);

    // Only an overflow inside the line can get here; its state would stay poisoned, so it
    // starts afresh from silence.
    if (SignalGuard::replaceNonFinite (wet, numSamples))
    {
        line.prepare();
        std::fill (wet, wet + numSamples, 0.0f);
    }
}

void ChorusEngine::followEnvelope (float peak) noexcept
{
    // envelopeAmount scales the peak before smoothing, so an amount of 0 lets the envelope decay
    // to 0 and the cut-off rest at its floor.
    envelope += (peak * loadRelaxed (settings.envelopeAmount) - envelope) * envelopeCoeff;

    if (! std::isfinite (envelope))
        envelope = 0.0f;
}

void ChorusEngine::updateLowPass() noexcept
{
    // For example an envelope of 0.1 gives 6400 Hz, while 0.3 gives 19200 Hz, capped at 16000.
    const float followed = std::min (envelope * envelopeToCutoff, maximumLowPassHz);
    const float floorHz = std::max (loadRelaxed (settings.envelopeMinHz), minimumLowPassHz);
    // The floor is envelopeMinHz but never below minimumLowPassHz, so the default setting of 0
    // gives 10 Hz.
    lowPassCutoffHz = std::max (floorHz, followed);
    lowPass = BiquadCoefficients::makeLowPass (lowPassCutoffHz / sampleRate);
}

void ChorusEngine::runEnvelopeLowPass (float* wet, int numSamples) noexcept
{
    lowPassState[0].process (lowPass, wet, numSamples);

    if (SignalGuard::replaceNonFinite (wet, numSamples))
        lowPassState[0].reset();
}

void ChorusEngine::runEnvelopeLowPass (float* wetLeft, float* wetRight, int numSamples) noexcept
{
    BiquadState::processPair (lowPass, lowPassState[0], wetLeft, lowPassState[1], wetRight, numSamples);

    // Each channel's state restarts only if its own output held a non-finite sample.
    if (SignalGuard::replaceNonFinite (wetLeft, numSamples))
        lowPassState[0].reset();

    if (SignalGuard::replaceNonFinite (wetRight, numSamples))
        lowPassState[1].reset();
}

void ChorusEngine::processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += maximumSubBlockSize)
    {
        // For example 20 samples run as 8, 8 and 4, so the sub-block functions' stack arrays
        // always suffice.
        const int count = std::min (maximumSubBlockSize, numSamples - start);
        processStereoSubBlock (inLeft + start, inRight + start, outLeft + start, outRight + start, count);
    }
}

void ChorusEngine::processMono (const float* input, float* output, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += maximumSubBlockSize)
    {
        const int count = std::min (maximumSubBlockSize, numSamples - start);
        processMonoSubBlock (input + start, output + start, count);
    }
}

void ChorusEngine::processStereoSubBlock (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    advanceModulation (numSamples, loadRelaxed (settings.doubleMode) != 0.0f);
    smoothGains();

    // Processing happens in these local arrays, so the raw input is still intact when the mix
    // reads it, even if outputs share its storage.
    float gained[2][maximumSubBlockSize];
    float wet[2][maximumSubBlockSize];

    makeGainedInput (inLeft, gained[0], numSamples);
    makeGainedInput (inRight, gained[1], numSamples);
    highPass[0].process (gained[0], numSamples);
    highPass[1].process (gained[1], numSamples);

    runLine (line1, gained[0], wet[0], numSamples);
    runLine (line2, gained[1], wet[1], numSamples);

    // The envelope follows the gained, high-passed input rather than the delayed signal, and the
    // louder channel drives the low-pass of both.
    followEnvelope (std::max (SignalGuard::peakMagnitude (gained[0], numSamples),
                              SignalGuard::peakMagnitude (gained[1], numSamples)));
    updateLowPass();
    runEnvelopeLowPass (wet[0], wet[1], numSamples);

    const float mix = loadRelaxed (settings.mix);
    // Output gain scales the wet part only; mix 0.5 with output gain 1 weights wet and dry by 0.5
    // each.
    const float wetGain = mix * outputGain;
    const float dryGain = 1.0f - mix;
    // dryRingSize is 256, a power of two, so masking wraps an index, negative ones included: -5 &
    // 255 = 251.
    int writeIndex = dryWriteIndex & (dryRingSize - 1);

    for (int i = 0; i < numSamples; ++i)
    {
        // Both raw inputs are read before either output is written, so they may share storage.
        const float left = inLeft[i];
        const float right = inRight[i];
        // Reading dryDelay slots behind the write slot yields the raw input from 18 samples
        // earlier; writeIndex 3 reads slot (3 - 18) & 255 = 241.
        const int readIndex = (writeIndex - dryDelay) & (dryRingSize - 1);
        dryRing[0][writeIndex] = left;
        dryRing[1][writeIndex] = right;
        outLeft[i] = wet[0][i] * wetGain + dryRing[0][readIndex] * dryGain;
        outRight[i] = wet[1][i] * wetGain + dryRing[1][readIndex] * dryGain;
        writeIndex = (writeIndex + 1) & (dryRingSize - 1);
    }

    dryWriteIndex = writeIndex;
}

void ChorusEngine::processMonoSubBlock (const float* input, float* output, int numSamples) noexcept
{
    const bool doubleOn = loadRelaxed (settings.doubleMode) != 0.0f;
    advanceModulation (numSamples, doubleOn);
    smoothGains();

    float gained[maximumSubBlockSize];
    float wet[maximumSubBlockSize];

    makeGainedInput (input, gained, numSamples);
    highPass[0].process (gained, numSamples);
    runLine (line1, gained, wet, numSamples);

    followEnvelope (SignalGuard::peakMagnitude (gained, numSamples));
    updateLowPass();
    runEnvelopeLowPass (wet, numSamples);

    if (doubleOn)
    {
        // Only the first voice passes the envelope low-pass on this path.
        float second[maximumSubBlockSize];
        runLine (line2, gained, second, numSamples);

        // Halving keeps two identical voices at the level of one.
        for (int i = 0; i < numSamples; ++i)
            wet[i] = (wet[i] + second[i]) * 0.5f;
    }

    const float mix = loadRelaxed (settings.mix);
    const float wetGain = mix * outputGain;
    const float dryGain = 1.0f - mix;
    int writeIndex = dryWriteIndex & (dryRingSize - 1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float raw = input[i];
        const int readIndex = (writeIndex - dryDelay) & (dryRingSize - 1);
        dryRing[0][writeIndex] = raw;
        output[i] = wet[i] * wetGain + dryRing[0][readIndex] * dryGain;
        writeIndex = (writeIndex + 1) & (dryRingSize - 1);
    }

    dryWriteIndex = writeIndex;
}
