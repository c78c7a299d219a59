/*
 * Measures the chorus engine's speed as a multiple of real time. BM_ChorusEngine sweeps host block
 * size, stereo or mono+Double layout, and default or worst-case settings over looping noise.
 * BM_DecayingTail times only the silent tail that follows a loud burst, with and without
 * flush-to-zero. Both benchmarks build the engine through makeEngine and call beginBlock before
 * each process call. Each reports its processed samples through setRealTimeCounter.
 */
#include "engine/ChorusEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr double engineRate = 44100.0;
constexpr int signalLength = 1 << 16;

enum Layout { stereo = 0, monoDouble = 1 };
enum Settings { defaults = 0, worstCase = 1 };

// Uniform noise in [-amplitude, amplitude); a fixed seed gives the same signal on every run.
std::vector<float> makeNoise (float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> samples (signalLength);
    for (auto& s : samples)
        s = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
    return samples;
}

/** The processor's start values (Depth 50, Rate 50, Smooth 50, Filter 50, Mix 100), or every
    expensive option at once (Depth 100, Rate 100, Noise 100, HighPass on).
*/
std::unique_ptr<ChorusEngine> makeEngine (Settings settings, Layout layout, int maximumBlockSize)
{
    auto engine = std::make_unique<ChorusEngine>();
    engine->phaseOffset = 0x80000000u;
    engine->settings.envelopeAmount = 0.36666664f;
    engine->settings.envelopeMinHz = 20.0f;
    engine->settings.mix = 1.0f;
    // Double mode is switched on only for the mono+Double layout; stereo runs leave it off.
    engine->settings.doubleMode = layout == monoDouble ? 1.0f : 0.0f;

    const bool worst = settings == worstCase;

    for (auto* generator : { &engine->generator1, &engine->generator2 })
    {
        generator->depth = worst ? 1.0f : 0.5f;
        // The worst case modulates at 100 Hz instead of 8 Hz, the costliest rate the benchmark
        // sets.
        generator->increment = PitchGenerator::incrementForFrequency (worst ? 100.0f : 8.0f);
        generator->smoothing = PitchGenerator::smoothingForAmount (0.5f);
    }

    for (auto* line : { &engine->line1, &engine->line2 })
        line->noiseAmplitude = worst ? 0.01f : 0.0f;

    for (auto& filter : engine->highPass)
        filter.cutoffHz = worst ? HighPassFilter::onCutoffHz : HighPassFilter::offCutoffHz;

    // The display is prepared for the same block size that the benchmark later passes to
    // beginBlock and to each process call.
    engine->prepareDisplay (maximumBlockSize);
    return engine;
}

void setRealTimeCounter (benchmark::State& state, std::int64_t samples)
{
    // kIsRate divides seconds of audio by the measured time, so 44100 samples processed in 0.01 s
    // report 100, meaning 100 times real time.
    state.counters["xRealTime"] = benchmark::Counter (static_cast<double> (samples) / engineRate,
                                                      benchmark::Counter::kIsRate);
}

/** Args: host block size, layout, settings. */
void BM_ChorusEngine (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    const auto layout = static_cast<Layout> (state.range (1));
    const auto settings = static_cast<Settings> (state.range (2));
    state.SetLabel (std::string (layout == stereo ? "stereo" : "mono+Double") + ", "
                    + (settings == defaults ? "default settings" : "worst case"));

    auto engine = makeEngine (settings, layout, blockSize);
    const auto left = makeNoise (0.25f, 1);
    const auto right = makeNoise (0.25f, 2);
    std::vector<float> outLeft (signalLength), outRight (signalLength);

    // Denormals stay flushed for the whole timed loop, so the sweep measures the same path that
    // the processor runs.
    const juce::ScopedNoDenormals noDenormals;
    std::int64_t samples = 0;
    int position = 0;

    for (auto _ : state)
    {
        engine->beginBlock (blockSize);

        if (layout == stereo)
            engine->processStereo (left.data() + position, right.data() + position,
                                   outLeft.data() + position, outRight.data() + position, blockSize);
        else
            engine->processMono (left.data() + position, outLeft.data() + position, blockSize);

        // Reading one output sample keeps the compiler from dropping the processing call.
        benchmark::DoNotOptimize (outLeft[(size_t) position]);
        samples += blockSize;
        position += blockSize;
        // Wraps before a block would run past the buffer's end. With 512-sample blocks, the 128th
        // block starts at 65024; the next start, 65536, fails the test and resets to 0.
        if (position + blockSize > signalLength)
            position = 0;
    }

    setRealTimeCounter (state, samples);
}

BENCHMARK (BM_ChorusEngine)
    ->ArgsProduct ({ { 1, 8, 64, 512 }, { stereo, monoDouble }, { defaults, worstCase } })
    ->ArgNames ({ "block", "layout", "settings" });

/** A loud burst followed by silence, so most of the time goes into the decaying tail of every
    filter, line and smoother; with flush-to-zero it must cost what any other signal does.
    Arg: 1 with flush-to-zero and denormals-are-zero set, 0 without (for comparison).
*/
void BM_DecayingTail (benchmark::State& state)
{
    const bool flushDenormals = state.range (0) != 0;
    state.SetLabel (flushDenormals ? "FTZ/DAZ on, as in the processor" : "FTZ/DAZ off");

    constexpr int blockSize = 512;
    constexpr int burstLength = 4410;
    constexpr int tailLength = 44100 * 4;
    const auto burst = makeNoise (0.9f, 3);
    const std::vector<float> silence (blockSize, 0.0f);
    std::vector<float> outLeft (signalLength), outRight (signalLength);

    // Held through a pointer so that the flush-to-zero scope covers the loop only when the
    // argument is 1.
    std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
    if (flushDenormals)
        noDenormals = std::make_unique<juce::ScopedNoDenormals>();

    std::int64_t samples = 0;

    for (auto _ : state)
    {
        // A fresh engine is built and driven with the burst untimed, so every iteration times the
        // tail from the same starting state.
        state.PauseTiming();
        auto engine = makeEngine (defaults, stereo, blockSize);
        // 4410 burst samples in 512-sample blocks make 9 calls, which feed 4608 samples; this
        // still lies within the 65536-sample noise.
        for (int start = 0; start < burstLength; start += blockSize)
        {
            engine->beginBlock (blockSize);
            engine->processStereo (burst.data() + start, burst.data() + start, outLeft.data(), outRight.data(), blockSize);
        }
        state.ResumeTiming();

        // Feeds 4 seconds of silence at 44100 Hz, the part whose decaying values could turn
        // denormal.
        for (int done = 0; done < tailLength; done += blockSize)
        {
            engine->beginBlock (blockSize);
            engine->processStereo (silence.data(), silence.data(), outLeft.data(), outRight.data(), blockSize);
        }

        benchmark::DoNotOptimize (outLeft[0]);
        samples += tailLength;
    }

    setRealTimeCounter (state, samples);
}

BENCHMARK (BM_DecayingTail)->Arg (1)->Arg (0)->ArgName ("ftz")->Unit (benchmark::kMillisecond);
} // namespace
