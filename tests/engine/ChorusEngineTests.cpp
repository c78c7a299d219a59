/*
 * Unit tests for the chorus engine. A `Runner` drives an engine the way a host does, calling
 * `beginBlock` and then one process call per host block, after `prepareDisplay` has sized the
 * display. Fixed-seed noise and sines make each run repeatable, and many tests run a single input
 * through engines that differ in one setting and compare the outputs sample by sample. Other tests
 * read the engine's public atomics and generators directly, so they check internal state (gain
 * ramps, filter cut-offs, display positions) as well as audio. The helpers `highPassMagnitude` and
 * `lowPass` write the engine's filter design out in double precision so the tests have an
 * independent reference.
 */
#include "AllocationCounter.h"
#include "engine/ChorusEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Used by makeSine and by the two filter reference helpers, so every test assumes the engine runs
// at 44.1 kHz.
constexpr double pi = 3.141592653589793;
constexpr double sampleRate = 44100.0;

// Fills a buffer with uniform values in [-amplitude, amplitude). The seed makes each call
// repeatable, so two engines fed the same seed get identical input.
std::vector<float> makeNoise (int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> samples (static_cast<size_t> (numSamples));
    for (auto& s : samples)
        s = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
    return samples;
}

// Builds a sine that starts at phase zero. The phase is computed from the sample index in double
// precision, so long buffers do not pick up accumulated phase error.
std::vector<float> makeSine (int numSamples, double hz, float amplitude)
{
    std::vector<float> samples (static_cast<size_t> (numSamples));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * static_cast<float> (std::sin (2.0 * pi * hz * static_cast<double> (i) / sampleRate));
    return samples;
}

// Returns the root mean square of a run of samples, summed in double so long runs keep their
// precision.
double rms (const float* data, size_t numSamples)
{
    double sum = 0.0;
    for (size_t i = 0; i < numSamples; ++i)
        sum += static_cast<double> (data[i]) * data[i];
    // Dividing by at least 1 makes an empty run return 0 instead of dividing zero by zero.
    return std::sqrt (sum / static_cast<double> (std::max<size_t> (numSamples, 1)));
}

/** Drives an engine the way the processor does: one display block per host block. */
struct Runner
{
    // The engine lives on the heap, presumably because it holds large delay lines. Each Runner
    // owns a fresh engine, so nothing carries over between cases.
    std::unique_ptr<ChorusEngine> engine = std::make_unique<ChorusEngine>();

    Runner()
    {
        // The display is sized before any processing, as a host would do in its prepare step. 4096
        // covers every block size used below.
        engine->prepareDisplay (4096);
    }

    // Splits a buffer into host blocks, and the last block takes whatever remains. For example,
    // 5000 samples in blocks of 7 become 714 blocks of 7 followed by one block of 2.
    void stereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples, int blockSize)
    {
        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = std::min (blockSize, numSamples - start);
            // beginBlock must come before every process call, because it receives the block length
            // the display uses.
            engine->beginBlock (n);
            engine->processStereo (inLeft + start, inRight + start, outLeft + start, outRight + start, n);
        }
    }

    void mono (const float* input, float* output, int numSamples, int blockSize)
    {
        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = std::min (blockSize, numSamples - start);
            engine->beginBlock (n);
            engine->processMono (input + start, output + start, n);
        }
    }

    // A convenience wrapper that allocates the output and feeds the input in blocks of 64 unless
    // told otherwise.
    std::vector<float> mono (const std::vector<float>& input, int blockSize = 64)
    {
        std::vector<float> output (input.size());
        mono (input.data(), output.data(), static_cast<int> (input.size()), blockSize);
        return output;
    }

    // Feeds zeros to both inputs and writes both outputs into the same buffer, so the output is
    // discarded. The call only advances the engine's smoothed state, for example to let gain ramps
    // settle.
    void silence (int numSamples)
    {
        std::vector<float> zeros (static_cast<size_t> (numSamples)), out (zeros.size());
        stereo (zeros.data(), zeros.data(), out.data(), out.data(), numSamples, 512);
    }
};

// Checks the values a freshly built engine starts from. The smoothing expected here is the
// per-sample coefficient that decays to 10% in 0.03325 s, which is about 1466 samples at 44.1 kHz.
// The display capacity is 0 because prepareDisplay has not been called.
TEST (ChorusEngine, StartStateFollowsTheStartSettings)
{
    const auto engine = std::make_unique<ChorusEngine>();
    EXPECT_EQ (engine->generator1.increment.load(), 48695u);
    EXPECT_EQ (engine->generator2.increment.load(), 48695u);
    EXPECT_NEAR (engine->generator1.smoothing.load(), 1.0 - std::exp (std::log (0.1) / (0.03325 * sampleRate)), 1.0e-7);
    EXPECT_EQ (engine->generator2.depth.load(), 0.5f);
    EXPECT_EQ (engine->settings.rateHz.load(), 1.0f);
    EXPECT_EQ (engine->phaseOffset.load(), 0u);
    EXPECT_EQ (engine->inputGainTarget.load(), 1.0f);
    EXPECT_EQ (engine->outputGainTarget.load(), 1.0f);
    EXPECT_EQ (engine->line1.noiseAmplitude.load(), 0.0f);
    EXPECT_FALSE (engine->line2.usePinkNoise);
    EXPECT_EQ (engine->generator2.previousRandom, 0u);
    EXPECT_EQ (engine->getInputGain(), 1.0f);
    EXPECT_EQ (engine->getEnvelope(), 0.0f);
    EXPECT_EQ (engine->getDisplayCapacity(), 0);
}

// Sets out-of-range settings and checks that applySettings derives its working values from them
// first and only then clamps the stored settings.
TEST (ChorusEngine, ApplySettingsDerivesWorkingValuesBeforeClamping)
{
    auto engine = std::make_unique<ChorusEngine>();
    engine->settings.inputDb = 36.0f;
    engine->settings.outputDb = -36.0f;
    engine->settings.phaseOffsetDeg = 90.0f;
    engine->settings.noise = 1.0f;
    engine->settings.pinkNoise = 0.75f;
    engine->settings.rateHz = 0.1f;
    engine->applySettings();

    // 64 is 2 raised to 36/6, so the test expects gain to double every 6 dB rather than follow
    // 10^(36/20), which is about 63.1. The tolerance of 1e-4 rules out the latter.
    EXPECT_NEAR (engine->inputGainTarget.load(), 64.0, 1.0e-4);
    EXPECT_NEAR (engine->outputGainTarget.load(), 1.0 / 64.0, 1.0e-7);
    // The stored settings are clamped to ±18 dB, but the gain targets above keep the full ±36 dB.
    EXPECT_EQ (engine->settings.inputDb.load(), 18.0f);
    EXPECT_EQ (engine->settings.outputDb.load(), -18.0f);
    // 90 degrees is a quarter turn, and a quarter of 2^32 is 0x40000000.
    EXPECT_EQ (engine->phaseOffset.load(), 0x40000000u);
    EXPECT_NEAR (engine->line1.noiseAmplitude.load(), 0.01, 1.0e-9);
    EXPECT_TRUE (engine->line2.usePinkNoise);
    // The increment is derived from the unclamped 0.1 Hz rate and differs from the start value of
    // 48695, while the stored rate reads back as 1 Hz afterwards.
    EXPECT_EQ (engine->generator1.increment.load(), 9739u);
    EXPECT_EQ (engine->settings.rateHz.load(), 1.0f);
}

// The buffer arrangements a host may hand over: separate buffers, in-place buffers, and one shared
// input channel that also receives the left output.
enum class Layout { mono, stereo, monoInPlace, stereoInPlace, monoInStereoOut };

struct LayoutCase
{
    const char* name;
    Layout layout;
    int blockSize;
};

// Block sizes are mixed so that sub-block boundaries fall both inside and across host blocks.
// Sizes of 1, 7 and 13 are not multiples of any power of two.
const LayoutCase layoutCases[] = {
    { "mono, blocks of 1", Layout::mono, 1 },
    { "mono, blocks of 300", Layout::mono, 300 },
    { "stereo, blocks of 7", Layout::stereo, 7 },
    { "stereo, blocks of 512", Layout::stereo, 512 },
    { "mono in place", Layout::monoInPlace, 64 },
    { "stereo in place", Layout::stereoInPlace, 13 },
    { "one input feeding two outputs in place", Layout::monoInStereoOut, 100 },
};

/** Runs the layout on `left`/`right` and returns the two outputs (the second equals the first for mono). */
std::pair<std::vector<float>, std::vector<float>> runLayout (Runner& runner, const LayoutCase& c,
                                                             const std::vector<float>& left, const std::vector<float>& right)
{
    // Every layout returns two outputs so the caller can check both channels the same way.
    const int n = static_cast<int> (left.size());
    std::vector<float> outLeft (left.size()), outRight (left.size());

    switch (c.layout)
    {
        case Layout::mono:
            runner.mono (left.data(), outLeft.data(), n, c.blockSize);
            // Mono has only one output, so the right output is a copy of the left and can be
            // compared against the left input.
            outRight = outLeft;
            break;
        case Layout::monoInPlace:
            outLeft = left;
            runner.mono (outLeft.data(), outLeft.data(), n, c.blockSize);
            outRight = outLeft;
            break;
        case Layout::stereo:
            runner.stereo (left.data(), right.data(), outLeft.data(), outRight.data(), n, c.blockSize);
            break;
        case Layout::stereoInPlace:
            outLeft = left;
            outRight = right;
            // Input and output pointers coincide, so the engine must read each input sample before
            // it overwrites it.
            runner.stereo (outLeft.data(), outRight.data(), outLeft.data(), outRight.data(), n, c.blockSize);
            break;
        case Layout::monoInStereoOut:
            // The host's buffer: channel 0 holds the only input and receives the left output.
            outLeft = left;
            // Both inputs and the left output share one buffer, so the right channel has to be
            // computed from input the left channel has not yet overwritten.
            runner.stereo (outLeft.data(), outLeft.data(), outLeft.data(), outRight.data(), n, c.blockSize);
            break;
    }

    return { outLeft, outRight };
}

// Layouts in which both output channels are produced from the left input alone.
bool isMonoInput (Layout layout)
{
    return layout == Layout::mono || layout == Layout::monoInPlace || layout == Layout::monoInStereoOut;
}

// With mix at 0, every layout must output exactly the input delayed by 18 samples, even when every
// wet-path control is at its most extreme. The exact equality proves the wet path contributes
// nothing at all, not merely something small.
TEST (ChorusEngine, MixZeroIsTheInputDelayedBy18Samples)
{
    const auto left = makeNoise (5000, 0.8f, 1);
    const auto right = makeNoise (5000, 0.8f, 2);

    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (c.name);
        Runner runner;
        auto& engine = *runner.engine;
        // Everything that shapes the wet signal at its strongest: none of it may leak through.
        engine.settings.mix = 0.0f;
        engine.settings.doubleMode = 1.0f;
        engine.outputGainTarget = 64.0f;
        engine.inputGainTarget = 64.0f;
        engine.line1.noiseAmplitude = 0.01f;
        engine.line2.noiseAmplitude = 0.01f;
        engine.highPass[0].cutoffHz = 150.0f;
        engine.highPass[1].cutoffHz = 150.0f;
        for (auto* generator : { &engine.generator1, &engine.generator2 })
        {
            generator->depth = 1.0f;
            // 100 Hz is used here as a fast modulation rate, which would smear any wet leak across
            // many samples.
            generator->increment = PitchGenerator::incrementForFrequency (100.0f);
        }

        const auto [outLeft, outRight] = runLayout (runner, c, left, right);
        // For mono layouts, both outputs come from the left input.
        const auto& expectedRight = isMonoInput (c.layout) ? left : right;

        for (size_t i = 0; i < left.size(); ++i)
        {
            // The first 18 outputs are the zeros the dry delay starts out holding.
            const float wantLeft = i >= 18 ? left[i - 18] : 0.0f;
            const float wantRight = i >= 18 ? expectedRight[i - 18] : 0.0f;
            ASSERT_EQ (outLeft[i], wantLeft) << "sample " << i;
            ASSERT_EQ (outRight[i], wantRight) << "sample " << i;
        }
    }
}

// Feeds an impulse and reads the dry part alone. The dry weight at sample 18 is expected to be 1 −
// mix regardless of the gains. For example, mix 0.25 gives 0.75 even with the gains at 1/64, so
// the input and output gains act on the wet path only.
TEST (ChorusEngine, MixOneCarriesNoDryEchoAndGainsLeaveTheDryPartAlone)
{
    // expectedAt18 is the dry impulse's height after the fixed 18-sample delay.
    struct Case { const char* name; float mix; float inputGain; float outputGain; float expectedAt18; };
    const Case cases[] = {
        { "Mix 100", 1.0f, 1.0f, 1.0f, 0.0f },
        { "Mix 100, loud In and Out", 1.0f, 64.0f, 64.0f, 0.0f },
        { "Mix 50, loud In and Out", 0.5f, 64.0f, 64.0f, 0.5f },
        { "Mix 25, quiet In and Out", 0.25f, 1.0f / 64.0f, 1.0f / 64.0f, 0.75f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Runner runner;
        runner.engine->settings.mix = c.mix;
        runner.engine->inputGainTarget = c.inputGain;
        runner.engine->outputGainTarget = c.outputGain;

        // The delay line needs far more than 100 samples even at its fastest clock (1024
        // buckets at 300 kHz), so the first 100 output samples hold only the dry part.
        std::vector<float> impulse (100, 0.0f);
        impulse[0] = 1.0f;
        // In blocks of 64 the impulse spans two host blocks, so the dry delay's state must carry
        // across the boundary.
        const auto out = runner.mono (impulse);

        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], i == 18 ? c.expectedAt18 : 0.0f) << "sample " << i;
    }
}

/** Runs the same input through engines that differ only in their gains, after letting the
    smoothed gains settle; with the envelope held still the wet path is linear.
*/
TEST (ChorusEngine, InAndOutScaleTheWetSignal)
{
    // expectedScale is the product of the input and output gains. For example, 0.25 × 8 = 2.
    struct Case { const char* name; float inputGain; float outputGain; double expectedScale; };
    const Case cases[] = {
        { "In +6 dB", 2.0f, 1.0f, 2.0 },
        { "Out +6 dB", 1.0f, 2.0f, 2.0 },
        { "In -12 dB, Out +18 dB", 0.25f, 8.0f, 2.0 },
        { "Out -36 dB", 1.0f, 1.0f / 64.0f, 1.0 / 64.0 },
    };

    const auto input = makeNoise (20000, 0.25f, 3);

    auto run = [&input] (float inputGain, float outputGain)
    {
        Runner runner;
        auto& engine = *runner.engine;
        engine.settings.mix = 1.0f;
        // With the envelope amount at 0 and its floor at 4000 Hz, the output low-pass holds a
        // fixed cut-off, so the wet path stays linear in the input gain.
        engine.settings.envelopeAmount = 0.0f;
        engine.settings.envelopeMinHz = 4000.0f;
        engine.inputGainTarget = inputGain;
        engine.outputGainTarget = outputGain;
        // 5000 sub-blocks of 8 samples. At 1/128 of the remaining step per sub-block,
        // (127/128)^5000 is about e^-39, so the smoothed gains have reached their targets before
        // the noise starts.
        runner.silence (8 * 5000);
        return runner.mono (input);
    };

    const auto reference = run (1.0f, 1.0f);
    const double referenceLevel = rms (reference.data(), reference.size());
    ASSERT_GT (referenceLevel, 0.01);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto scaled = run (c.inputGain, c.outputGain);
        double worst = 0.0;
        for (size_t i = 0; i < scaled.size(); ++i)
            worst = std::max (worst, std::abs (scaled[i] - c.expectedScale * reference[i]));
        // The tolerance scales with both the expected gain and the reference level, so a quiet
        // case such as −36 dB is held to the same relative accuracy as a loud one.
        EXPECT_LT (worst, 1.0e-4 * c.expectedScale * referenceLevel * 10.0);
    }
}

// Checks the gain ramp's shape. Each 8-sample sub-block moves a smoothed gain 1/128 of the way
// toward its target. Input gain ramps up from 1 to 4 and output gain down from 1 to 0.25.
TEST (ChorusEngine, InputGainReachesItsShareOfTheStepAfterKSubBlocks)
{
    struct Case { int subBlocks; };
    const Case cases[] = { { 1 }, { 2 }, { 10 }, { 128 }, { 600 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.subBlocks);
        Runner runner;
        runner.engine->inputGainTarget = 4.0f;
        runner.engine->outputGainTarget = 0.25f;
        // Eight samples of silence advance the ramp by one sub-block. The test therefore also
        // relies on silence moving the ramps.
        runner.silence (8 * c.subBlocks);

        // After k sub-blocks, the fraction of the step covered is 1 − (127/128)^k. For example, k
        // = 1 gives 1/128, so the input gain is 1 + 3/128 ≈ 1.0234. k = 128 gives about 0.634.
        const double reached = 1.0 - std::pow (127.0 / 128.0, c.subBlocks);
        EXPECT_NEAR (runner.engine->getInputGain(), 1.0 + 3.0 * reached, 1.0e-5);
        EXPECT_NEAR (runner.engine->getOutputGain(), 1.0 - 0.75 * reached, 1.0e-5);
    }
}

// Compares two identical engines, one of which gets an output gain step. The ratio of their
// outputs sample by sample must then trace the ramp, one sub-block at a time.
TEST (ChorusEngine, OutputGainStepShowsAtTheOutputSubBlockBySubBlock)
{
    const auto input = makeNoise (8 * 400, 0.25f, 4);
    Runner plain, stepped;

    for (auto* runner : { &plain, &stepped })
        runner->engine->settings.mix = 1.0f;

    std::vector<float> outPlain (input.size()), outStepped (input.size());
    // Without this warm-up the wet output would still be silent and there would be no ratio to
    // measure.
    constexpr int warmUp = 8 * 100;  // lets the wet signal through the delay line first
    plain.mono (input.data(), outPlain.data(), warmUp, 8);
    stepped.mono (input.data(), outStepped.data(), warmUp, 8);
    // The step is applied between host blocks, so it first shows in sub-block k = 1 as a gain of 1
    // + 2/128.
    stepped.engine->outputGainTarget = 3.0f;

    for (int k = 1; k <= 300; ++k)
    {
        const int start = warmUp + (k - 1) * 8;
        // Host blocks of 8 line up with the engine's sub-blocks, so each loop pass covers exactly
        // one ramp step.
        plain.mono (input.data() + start, outPlain.data() + start, 8, 8);
        stepped.mono (input.data() + start, outStepped.data() + start, 8, 8);

        const double expectedGain = 1.0 + 2.0 * (1.0 - std::pow (127.0 / 128.0, k));

        for (int i = start; i < start + 8; ++i)
        {
            // Samples near zero are skipped, because dividing two tiny values would amplify
            // rounding far past the 1e-4 tolerance.
            if (std::abs (outPlain[(size_t) i]) > 1.0e-3f)
            {
                ASSERT_NEAR (outStepped[(size_t) i] / outPlain[(size_t) i], expectedGain, 1.0e-4)
                    << "sub-block " << k;
            }
        }
    }
}

/** |H| of the high-pass at `hz`, from the filter's design written out in double precision. */
double highPassMagnitude (double cutoffHz, double hz)
{
    // s, a, a1 and a2 follow the same recipe as the engine's filter design. The result is used
    // only as a reference.
    const double s = 2.0 * std::sin (pi * cutoffHz / sampleRate);
    const double a = (2.0 - s) * s;
    const double a1 = (2.0 - s * s) - a;
    const double a2 = a - 1.0;
    // g sets unity gain at Nyquist. At z1 = −1 the numerator is 4g and the denominator is 1 + a1 −
    // a2, and g is exactly a quarter of that denominator.
    const double g = ((a1 + 1.0) - a2) * 0.25;
    // z1 is e^(−jω), the one-sample delay evaluated on the unit circle at frequency hz.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * hz / sampleRate);
    const auto numerator = g * (1.0 - z1) * (1.0 - z1);
    const auto denominator = 1.0 - a1 * z1 - a2 * z1 * z1;
    return std::abs (numerator / denominator);
}

// Runs a sine through the wet path with the high-pass off and on. The ratio of the two levels must
// match the filter's designed magnitude at that frequency within 0.02.
TEST (ChorusEngine, HighPassFiltersTheWetPathOnlyWhenOn)
{
    struct Case { const char* name; double hz; };
    const Case cases[] = { { "40 Hz", 40.0 }, { "100 Hz", 100.0 }, { "150 Hz", 150.0 }, { "1 kHz", 1000.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = makeSine (44100, c.hz, 0.25f);

        auto run = [&input] (float cutoffHz)
        {
            Runner runner;
            auto& engine = *runner.engine;
            engine.settings.mix = 1.0f;
            engine.settings.envelopeAmount = 0.0f;
            engine.settings.envelopeMinHz = 4000.0f;
            // With depth at 0 the delay's clock never moves, so the line acts as a fixed delay.
            // The on/off ratio then reflects the filter alone.
            engine.generator1.depth = 0.0f;  // a fixed clock keeps the line time-invariant
            engine.highPass[0].cutoffHz = cutoffHz;
            return runner.mono (input);
        };

        const auto off = run (HighPassFilter::offCutoffHz);
        const auto on = run (HighPassFilter::onCutoffHz);
        // The first half second is skipped, so the filter's start-up transient and the delay
        // line's fill time do not count toward the level.
        const size_t settled = 22050;
        const double ratio = rms (on.data() + settled, on.size() - settled) / rms (off.data() + settled, off.size() - settled);
        EXPECT_NEAR (ratio, highPassMagnitude (150.0, c.hz), 0.02);
    }
}

// Cut-offs below 20 Hz must give exactly the output of an engine whose high-pass is left at its
// start value. Cut-offs from 20 Hz upward must change the output.
TEST (ChorusEngine, HighPassRunsFrom20Hertz)
{
    struct Case { float cutoffHz; bool changesOutput; };
    const Case cases[] = { { 0.0f, false }, { 19.9f, false }, { 20.0f, true }, { 150.0f, true } };
    const auto input = makeNoise (8000, 0.5f, 5);

    Runner reference;
    reference.engine->settings.mix = 1.0f;
    const auto off = reference.mono (input);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cutoffHz);
        Runner runner;
        runner.engine->settings.mix = 1.0f;
        runner.engine->highPass[0].cutoffHz = c.cutoffHz;
        // Whole vectors are compared, so a single differing sample counts as a change.
        EXPECT_EQ (runner.mono (input) != off, c.changesOutput);
    }
}

// Checks that the envelope-driven low-pass cut-off stays between a floor and a ceiling. The floor
// is the Sensitivity setting but never below 10 Hz, and the ceiling is 16 kHz. The cut-off is
// compared with exact float equality.
TEST (ChorusEngine, EnvelopeCutoffKeepsBetweenItsFloorAndCeiling)
{
    struct Case { const char* name; float minimumHz; float amount; float level; float expectedHz; };
    const Case cases[] = {
        { "silence settles at the Sensitivity floor", 20.0f, 0.5f, 0.0f, 20.0f },
        { "a Sensitivity of 4000 Hz", 4000.0f, 1.0f, 0.0f, 4000.0f },
        // The lowest cut-off the Sensitivity control offers, where the filter is still stable.
        { "a Sensitivity of 0 keeps a stable floor", 0.0f, 1.0f, 0.0f, 10.0f },
        { "a loud input opens it to the ceiling", 20.0f, 1.0f, 1.0f, 16000.0f },
        { "the ceiling also bounds a low Sensitivity", 0.0f, 1.0f, 1.0f, 16000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Runner runner;
        runner.engine->settings.envelopeMinHz = c.minimumHz;
        runner.engine->settings.envelopeAmount = c.amount;
        // Two seconds: the follower's time constant is about 380 sub-blocks.
        const auto input = makeSine (88200, 1000.0, c.level);
        // After two seconds a 1 kHz tone at full level drives the envelope above 0.25, while
        // silence leaves it below 1e-6.
        runner.mono (input);

        EXPECT_EQ (runner.engine->getLowPassCutoffHz(), c.expectedHz);
        if (c.level > 0.0f)
        {
            EXPECT_GE (runner.engine->getEnvelope(), 0.25f);
        }
        else
        {
            EXPECT_LT (runner.engine->getEnvelope(), 1.0e-6f);
        }
    }
}

// Loud noise for one second followed by four seconds of silence, with Sensitivity at 0. The output
// must stay finite and die away, which shows the 10 Hz floor keeps the low-pass decaying where a 0
// Hz cut-off would not.
TEST (ChorusEngine, LowPassDecaysAtTheLowestCutoffAfterLoudInput)
{
    Runner runner;
    runner.engine->settings.mix = 1.0f;
    runner.engine->settings.envelopeMinHz = 0.0f;
    runner.engine->settings.envelopeAmount = 1.0f;

    auto input = makeNoise (44100, 0.9f, 6);
    // resize pads the noise with zeros, giving the silent tail.
    input.resize (44100 * 5, 0.0f);
    const auto out = runner.mono (input, 512);

    for (const float s : out)
        ASSERT_TRUE (std::isfinite (s));

    const size_t lastSecond = out.size() - 44100;
    double tail = 0.0;
    for (size_t i = lastSecond; i < out.size(); ++i)
        tail = std::max (tail, static_cast<double> (std::abs (out[i])));

    // The last second must fall below 1e-4, which would fail if the filter rang on.
    EXPECT_LT (tail, 1.0e-4);
    EXPECT_EQ (runner.engine->getLowPassCutoffHz(), 10.0f);
}

// Checks that the envelope amount alone decides whether a 6 kHz tone passes the wet path's
// low-pass.
TEST (ChorusEngine, LowPassFollowsTheEnvelopeAtTheOutput)
{
    // A 6 kHz tone is nearly removed by the 20 Hz floor and passes when the envelope opens
    // the filter.
    struct Case { const char* name; float amount; bool passes; };
    const Case cases[] = { { "Filter 0", 0.0f, false }, { "Filter 100", 1.0f, true } };
    const auto input = makeSine (44100, 6000.0, 0.8f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Runner runner;
        runner.engine->settings.mix = 1.0f;
        runner.engine->settings.envelopeMinHz = 20.0f;
        runner.engine->settings.envelopeAmount = c.amount;
        const auto out = runner.mono (input);
        // Only the second half second is measured, after the envelope has settled.
        const double level = rms (out.data() + 22050, out.size() - 22050);
        if (c.passes)
        {
            EXPECT_GT (level, 0.1);
        }
        else
        {
            EXPECT_LT (level, 0.001);
        }
    }
}

// Checks that the coefficient makers give stable sections with the designed gain. They take the
// cut-off as a fraction of the sample rate, for example 1000/44100 ≈ 0.0227.
TEST (ChorusEngine, FilterSectionsAreStableWithTheirDesignedGain)
{
    struct Case { const char* name; bool highPass; double hz; };
    const Case cases[] = {
        { "low-pass at its floor", false, 10.0 },
        { "low-pass at 20 Hz", false, 20.0 },
        { "low-pass at 1 kHz", false, 1000.0 },
        { "low-pass at its ceiling", false, 16000.0 },
        { "high-pass at 20 Hz", true, 20.0 },
        { "high-pass at 150 Hz", true, 150.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const float x = static_cast<float> (c.hz / sampleRate);
        const auto k = c.highPass ? BiquadCoefficients::makeHighPass (x, 0.0f) : BiquadCoefficients::makeLowPass (x);

        // Poles inside the unit circle for 1 - a1·z^-1 - a2·z^-2: the stability triangle.
        EXPECT_LT (std::abs (k.a2), 1.0f);
        // Both conditions together are the stability triangle for this sign convention, where the
        // feedback terms are added in the difference equation.
        EXPECT_LT (std::abs (k.a1), 1.0f - k.a2);

        // Unity gain at DC for the low-pass, at Nyquist for the high-pass; single precision
        // blurs the low-pass's tiny coefficients near its floor by a few per cent.
        const double gain = c.highPass
            ? (static_cast<double> (k.b0) - k.b1 + k.b2) / (1.0 + k.a1 - k.a2)
            : (static_cast<double> (k.b0) + k.b1 + k.b2) / (1.0 - k.a1 - k.a2);
        // The looser tolerance of 0.1 applies only below 100 Hz, where the coefficients are
        // smallest.
        EXPECT_NEAR (gain, 1.0, c.hz < 100.0 ? 0.1 : 1.0e-3);
    }

    // Why there is a floor: at 0 Hz the low-pass is a non-decaying double pole.
    const auto zero = BiquadCoefficients::makeLowPass (0.0f);
    EXPECT_EQ (zero.a1, 2.0f);
    EXPECT_EQ (zero.a2, -1.0f);
}

/** The envelope low-pass written out in double precision from its design. */
std::vector<double> lowPass (const std::vector<double>& input, double cutoffHz)
{
    const double s = 2.0 * std::sin (pi * cutoffHz / sampleRate);
    const double a = (2.0 - s) * s;
    const double a1 = (2.0 - s * s) - a, a2 = a - 1.0, b0 = s * s * 0.25, b1 = 2.0 * b0, b2 = b0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    std::vector<double> output (input.size());

    for (size_t i = 0; i < input.size(); ++i)
    {
        // Direct form I, with the feedback terms added because the design stores a1 and a2 with
        // that sign.
        const double y = b0 * input[i] + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1; x1 = input[i]; y2 = y1; y1 = y;
        output[i] = y;
    }

    return output;
}

// Ties mono Double mode to the stereo path. Stereo's left output equals a single-voice mono run
// exactly. Mono Double outputs the average of the low-passed first voice and the unfiltered second
// voice. Low-passing that recovered second voice reproduces stereo's right output.
TEST (ChorusEngine, MonoWithDoubleAveragesTheVoicesAndLowPassesOnlyTheFirst)
{
    const auto input = makeNoise (30000, 0.5f, 7);
    constexpr float cutoff = 3000.0f;

    auto configure = [] (Runner& runner, float doubleMode)
    {
        auto& engine = *runner.engine;
        engine.settings.mix = 1.0f;
        engine.settings.envelopeAmount = 0.0f;  // holds the cut-off still
        engine.settings.envelopeMinHz = cutoff;
        engine.settings.doubleMode = doubleMode;
        // 0x80000000 is half of 2^32, which is a 180-degree offset between the two voices'
        // modulation.
        engine.phaseOffset = 0x80000000u;
    };

    Runner monoDouble, monoSingle, stereoDouble;
    configure (monoDouble, 1.0f);
    configure (monoSingle, 0.0f);
    configure (stereoDouble, 1.0f);

    const auto averaged = monoDouble.mono (input);
    const auto firstVoice = monoSingle.mono (input);
    std::vector<float> left (input.size()), right (input.size());
    // Both stereo inputs receive the same signal, so any difference between the channels comes
    // from the voices alone.
    stereoDouble.stereo (input.data(), input.data(), left.data(), right.data(), (int) input.size(), 64);

    // The stereo path's left channel is the first voice, low-passed, exactly as on one channel.
    ASSERT_EQ (left, firstVoice);

    // What the single channel adds to half the first voice is half the second voice, not
    // low-passed: low-passing it gives the stereo path's right channel.
    std::vector<double> secondVoice (input.size());
    for (size_t i = 0; i < input.size(); ++i)
        secondVoice[i] = 2.0 * averaged[i] - firstVoice[i];

    const auto filtered = lowPass (secondVoice, cutoff);
    const double level = rms (right.data(), right.size());
    ASSERT_GT (level, 0.01);

    double worst = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
        worst = std::max (worst, std::abs (filtered[i] - right[i]));
    // The double-precision reference and the engine's single-precision filter must agree to within
    // 0.1% of the right channel's level.
    EXPECT_LT (worst, 1.0e-3 * level);
}

// Runs ten display blocks of 300 samples and checks where modulation values land. Each block holds
// 38 sub-blocks, 37 of 8 samples and a final one of 4. The test expects them at the 38 positions
// following those used so far, wrapping modulo 300, with every other position zero.
TEST (ChorusEngine, ADisplayBlockOf300HoldsItsSubBlocksInConsecutivePositions)
{
    struct Case { const char* name; bool mono; float doubleMode; };
    const Case cases[] = {
        { "stereo", false, 0.0f },
        { "stereo with Double", false, 1.0f },
        { "mono with Double", true, 1.0f },
    };

    const auto input = makeNoise (300, 0.5f, 8);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A bare engine is used rather than a Runner, so the display capacity is set to 512 and
        // each block is driven by hand.
        auto engine = std::make_unique<ChorusEngine>();
        engine->prepareDisplay (512);
        engine->settings.doubleMode = c.doubleMode;
        engine->generator1.depth = 1.0f;
        // Full depth keeps the modulation values positive, which lets a filled position be told
        // apart from an empty one by checking for a value above 0.
        engine->generator2.depth = 1.0f;
        std::vector<float> out (300), outRight (300);

        int written = 0;  // display positions used so far, counted independently

        for (int block = 0; block < 10; ++block)
        {
            SCOPED_TRACE (block);
            engine->beginBlock (300);
            if (c.mono)
                engine->processMono (input.data(), out.data(), 300);
            else
                engine->processStereo (input.data(), input.data(), out.data(), outRight.data(), 300);

            const auto& display = engine->getDisplayBuffer();
            ASSERT_EQ (display.getNumChannels(), 2);
            ASSERT_EQ (display.getNumSamples(), 300);

            std::vector<bool> expectedFilled (300, false);
            // The filled positions start one past the running count. For example, the first block
            // fills positions 1 to 38 and leaves position 0 empty.
            for (int j = 0; j < 38; ++j)
                expectedFilled[(size_t) ((written + j + 1) % 300)] = true;
            // The last position written in the block. Its value must equal the generator's current
            // smoothed value.
            const int last = (written + 38) % 300;
            written += 38;

            for (int i = 0; i < 300; ++i)
            {
                for (int channel = 0; channel < 2; ++channel)
                {
                    const float v = display.getSample (channel, i);
                    if (expectedFilled[(size_t) i])
                    {
                        ASSERT_GT (v, 0.0f) << "channel " << channel << " position " << i;
                    }
                    else
                    {
                        ASSERT_EQ (v, 0.0f) << "channel " << channel << " position " << i;
                    }
                }

                if (c.doubleMode == 0.0f)
                {
                    // Without Double, both display channels show the first generator.
                    ASSERT_EQ (display.getSample (1, i), display.getSample (0, i));
                }
            }

            EXPECT_EQ (display.getSample (0, last), engine->generator1.smoothedValue);
            EXPECT_EQ (display.getSample (1, last),
                       c.doubleMode != 0.0f ? engine->generator2.smoothedValue : engine->generator1.smoothedValue);
        }
    }
}

// Checks that beginBlock reuses the display storage prepared for 256 samples. The visible length
// follows the block size but is capped at the capacity, so 1000 shows 256, and a block of 0 shows
// an empty display.
TEST (ChorusEngine, DisplayNeverReallocatesWithinItsCapacity)
{
    struct Case { int blockSize; int expectedLength; };
    const Case cases[] = { { 1, 1 }, { 64, 64 }, { 0, 0 }, { 256, 256 }, { 1000, 256 }, { 7, 7 } };

    auto engine = std::make_unique<ChorusEngine>();
    engine->prepareDisplay (256);
    ASSERT_EQ (engine->getDisplayCapacity(), 256);
    engine->beginBlock (256);
    // The pointer is taken once and compared for every later block, so a reallocation would show
    // up as a moved pointer.
    const float* storage = engine->getDisplayBuffer().getReadPointer (0);
    std::vector<float> in (1000, 0.25f), out (1000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blockSize);
        engine->beginBlock (c.blockSize);
        engine->processStereo (in.data(), in.data(), out.data(), out.data(), c.blockSize);
        const auto& display = engine->getDisplayBuffer();
        EXPECT_EQ (display.getNumSamples(), c.expectedLength);
        if (c.expectedLength > 0)
        {
            // An empty display is not checked, since its read pointer need not point into the
            // storage.
            EXPECT_EQ (display.getReadPointer (0), storage);
        }
    }
}

// Without prepareDisplay, processing must still run and the display stays empty.
TEST (ChorusEngine, RunsWithoutADisplay)
{
    auto engine = std::make_unique<ChorusEngine>();
    std::vector<float> in (300, 0.25f), out (300);
    engine->beginBlock (300);
    engine->processMono (in.data(), out.data(), 300);
    EXPECT_EQ (engine->getDisplayBuffer().getNumSamples(), 0);
    EXPECT_TRUE (std::isfinite (out.back()));
}

/** Mix, Double and HighPass as given, with the envelope following the input fully. */
void setUpFollowingEnvelope (ChorusEngine& engine, float mix, bool doubleMode, float highPassHz)
{
    engine.settings.mix = mix;
    engine.settings.doubleMode = doubleMode ? 1.0f : 0.0f;
    engine.settings.envelopeAmount = 1.0f;

    for (auto& filter : engine.highPass)
        filter.cutoffHz = highPassHz;
}

// Puts one NaN, infinity or largest-magnitude float into noise at sample 5003. Every other output
// sample must stay finite, the envelope must stay finite, and the wet path must still carry signal
// at the end.
TEST (ChorusEngine, ANonFiniteInputSampleDoesNotSilenceTheEngine)
{
    struct Case { const char* name; float bad; bool mono; float mix; };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "NaN, stereo, Mix 100", nan, false, 1.0f },
        { "NaN, stereo, Mix 50", nan, false, 0.5f },
        { "NaN, mono with Double, Mix 100", nan, true, 1.0f },
        { "+Inf, stereo, Mix 0", inf, false, 0.0f },
        { "-Inf, mono with Double, Mix 50", -inf, true, 0.5f },
        { "largest float, stereo, Mix 100", std::numeric_limits<float>::max(), false, 1.0f },
        { "largest float, mono with Double, Mix 100", -std::numeric_limits<float>::max(), true, 1.0f },
    };

    constexpr int length = 20000;
    constexpr int badAt = 5003;
    // The only sample that may be non-finite is the raw input itself, mixed in 18 samples later.
    constexpr int echoAt = badAt + 18;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Runner runner;
        auto& engine = *runner.engine;
        setUpFollowingEnvelope (engine, c.mix, c.mono, HighPassFilter::onCutoffHz);
        // A little noise is switched on so the delay lines' noise path is exercised as well.
        engine.line1.noiseAmplitude = 0.001f;
        engine.line2.noiseAmplitude = 0.001f;

        auto input = makeNoise (length, 0.3f, 9);
        input[(size_t) badAt] = c.bad;
        std::vector<float> left (input.size()), right (input.size());

        if (c.mono)
            runner.mono (input.data(), left.data(), length, 64);
        else
            runner.stereo (input.data(), input.data(), left.data(), right.data(), length, 64);

        for (int i = 0; i < length; ++i)
        {
            // Only a non-finite input is allowed through at this position, through the dry path.
            // The largest float is finite, so its echo must also come out finite.
            if (i == echoAt && ! std::isfinite (c.bad))
                continue;

            ASSERT_TRUE (std::isfinite (left[(size_t) i])) << "sample " << i;
            if (! c.mono)
            {
                ASSERT_TRUE (std::isfinite (right[(size_t) i])) << "sample " << i;
            }
        }

        EXPECT_TRUE (std::isfinite (engine.getEnvelope()));
        // Still chorusing afterwards.
        EXPECT_GT (rms (left.data() + length - 5000, 5000), 0.01);
    }
}
// Settings and generator fields are written on another thread while the audio thread processes.
// Every output sample must stay finite.
TEST (ChorusEngine, SettingsMayChangeOnAnotherThreadWhileProcessing)
{
    Runner runner;
    auto& engine = *runner.engine;
    std::atomic<bool> running { true };

    // What the parameter listener does from a host's automation or the editor's thread.
    std::thread writer ([&engine, &running]
    {
        for (int step = 0; running.load(); ++step)
        {
            // step % 101 over 100 sweeps x from 0 to 1 in steps of 0.01.
            const float x = static_cast<float> (step % 101) / 100.0f;
            engine.settings.mix = x;
            engine.settings.envelopeAmount = x;
            engine.settings.envelopeMinHz = 10.0f + 3990.0f * x;
            engine.settings.doubleMode = step % 2 == 0 ? 1.0f : 0.0f;
            engine.generator1.depth = x;
            engine.generator2.smoothing = PitchGenerator::smoothingForAmount (x);
            engine.generator1.increment = PitchGenerator::incrementForFrequency (0.1f + 99.9f * x);
            engine.inputGainTarget = 0.5f + x;
            engine.outputGainTarget = 1.5f - x;
            engine.line2.noiseAmplitude = 0.01f * x;
            // Cut-offs alternate between 150 Hz and 19.8 Hz, just below the 20 Hz threshold, so
            // the high-pass keeps switching between on and off.
            engine.highPass[step % 2].cutoffHz = step % 3 == 0 ? 150.0f : 19.8f;
        }
    });

    const auto input = makeNoise (44100, 0.5f, 10);
    std::vector<float> left (input.size()), right (input.size());
    runner.stereo (input.data(), input.data(), left.data(), right.data(), (int) input.size(), 64);
    // The mono run overwrites left, so right keeps only the stereo run's output. Block sizes of 64
    // and 7 make the settings change at different points in the sub-blocks.
    runner.mono (input.data(), left.data(), (int) input.size(), 7);
    // Stopping the writer before join lets its loop end, and the join must happen before the
    // engine is destroyed.
    running = false;
    writer.join();

    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << "sample " << i;
}

// After loud noise, reset must clear every stored signal: the envelope, the delays, the filters
// and the dry delay. It must keep the modulation phase and the smoothed gains, so that silence in
// then gives exact zeros out.
TEST (ChorusEngine, ResetForgetsEveryInputHeard)
{
    struct Case { const char* name; bool mono; float mix; bool highPass; };
    const Case cases[] = {
        { "stereo, Mix 100", false, 1.0f, false },
        { "stereo, Mix 50, HighPass on", false, 0.5f, true },
        { "mono with Double, Mix 50, HighPass on", true, 0.5f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Runner runner;
        auto& engine = *runner.engine;
        setUpFollowingEnvelope (engine, c.mix, c.mono, c.highPass ? HighPassFilter::onCutoffHz : HighPassFilter::offCutoffHz);

        const auto noise = makeNoise (4410, 0.9f, 34);
        std::vector<float> left (noise.size()), right (noise.size());
        // Blocks of 441 are not a multiple of 8, so the reset comes after a partial sub-block.
        runner.stereo (noise.data(), noise.data(), left.data(), right.data(), (int) noise.size(), 441);
        ASSERT_GT (engine.getEnvelope(), 0.0f);

        const auto modulation = engine.generator1.smoothedValue;
        const auto inputGain = engine.getInputGain();

        engine.reset();

        EXPECT_EQ (engine.getEnvelope(), 0.0f);
        EXPECT_EQ (engine.generator1.smoothedValue, modulation) << "the modulation carries on";
        EXPECT_EQ (engine.getInputGain(), inputGain);

        // With its noise off, an engine that holds nothing turns silence into exact silence:
        // every delay, filter and the dry ring multiply zeros.
        const std::vector<float> silence (11025, 0.0f);
        // The output buffers are filled with 1.0 beforehand, so any sample the engine fails to
        // write also fails the test.
        left.assign (silence.size(), 1.0f);
        right.assign (silence.size(), 1.0f);

        if (c.mono)
            runner.mono (silence.data(), left.data(), (int) silence.size(), 441);
        else
            runner.stereo (silence.data(), silence.data(), left.data(), right.data(), (int) silence.size(), 441);

        // The noise amplitude keeps its start value of 0 here, so any nonzero output can only come
        // from state that reset missed.
        for (size_t i = 0; i < silence.size(); ++i)
        {
            ASSERT_EQ (left[i], 0.0f) << "sample " << i;
            if (! c.mono)
            {
                ASSERT_EQ (right[i], 0.0f) << "sample " << i;
            }
        }
    }
}

// Counts heap allocations made while reset runs, and expects none. The skip macro skips the test
// where allocations cannot be counted.
TEST (ChorusEngine, ResetAllocatesNothing)
{
    ONDREL_SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();

    Runner runner;
    // Some processing first, so reset has filled state to clear rather than the start state.
    runner.silence (512);

    ondrel::test::AllocationCounter counter;
    runner.engine->reset();
    // stop() ends counting before the check, so allocations made by the assertion itself are not
    // counted.
    EXPECT_EQ (counter.stop().all, 0);
}
} // namespace
