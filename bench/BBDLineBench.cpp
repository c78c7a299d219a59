#include "engine/BBDLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int callSize = 8;   // the chorus path's sub-block
constexpr int signalLength = 4096;

// One line processing a busy signal in sub-block calls, its clock pinned to range(0) Hz;
// range(1) turns the gated white noise on. The "per_sample" counter is time per input sample.
void processAtFixedClock (benchmark::State& state)
{
    auto line = std::make_unique<BBDLine>();
    line->setClock (static_cast<float> (state.range (0)));
    line->noiseAmplitude.store (state.range (1) != 0 ? 0.01f : 0.0f);

    std::vector<float> input (signalLength);
    for (int i = 0; i < signalLength; ++i)
        input[static_cast<size_t> (i)] = 0.5f * std::sin (0.031f * static_cast<float> (i)) + 0.1f * std::sin (0.7f * static_cast<float> (i));

    float output[callSize] = {};
    int position = 0;

    for (auto _ : state)
    {
        line->process (input.data() + position, output, callSize);
        benchmark::DoNotOptimize (output);
        position = (position + callSize) % signalLength;
    }

    state.SetItemsProcessed (state.iterations() * callSize);
    state.counters["per_sample"] = benchmark::Counter (callSize,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (processAtFixedClock)
    ->ArgNames ({ "clockHz", "noise" })
    ->Args ({ 60000, 0 })
    ->Args ({ 100000, 0 })
    ->Args ({ 300000, 0 })
    ->Args ({ 60000, 1 })
    ->Args ({ 300000, 1 });
