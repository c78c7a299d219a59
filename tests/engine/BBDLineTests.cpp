/*
 * Tests BBDLine, a clocked delay of 1024 buckets. Input is pre-filtered and written into buckets
 * by a windowed-sinc kernel at a fractional clock phase, then read back as band-limited steps
 * summed by a leaky integrator, with optional white or pink noise scaled by a gate. ReferenceLine
 * restates that path sample by sample, while nonDelayResponse and expectedDelay give its response
 * and pure delay in closed form. With these the tests check exact latency, independence from call
 * size, agreement under a moving clock, how the shared noise word steps, how the gate decays, use
 * from several threads, and that process allocates nothing. run feeds whole signals in the chorus
 * path's 8-sample calls.
 */
#include "AllocationCounter.h"
#include "engine/BBDLine.h"
#include "engine/PinkNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;
// The rate every ratio is based on: a clock of C Hz gives 44100 / C input samples per bucket.
constexpr double fs = 44100.0;
constexpr int subBlock = 8;

// Runs a line over a whole signal in the sub-blocks the chorus path uses.
std::vector<float> run (BBDLine& line, const std::vector<float>& input, int blockSize = subBlock)
{
    std::vector<float> output (input.size());

    for (size_t start = 0; start < input.size(); start += static_cast<size_t> (blockSize))
    {
        // The last call takes what is left, e.g. 3000 samples in calls of 7 end with a call of 4
        // (428 × 7 = 2996).
        const int n = static_cast<int> (std::min (input.size() - start, static_cast<size_t> (blockSize)));
        line.process (input.data() + start, output.data() + start, n);
    }

    return output;
}

std::uint32_t stepNoiseWord (std::uint32_t word)
{
    // One step of the white-noise word as the test expects the line to take it: shift left one bit
    // and, when the bit shifted out was set, XOR in a fixed feedback mask. A sample's noise sign
    // is the top bit before the step.
    const bool top = (word & 0x80000000u) != 0;
    return (word << 1) ^ (top ? 0x46000001u : 0u);
}

// y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2, so the denominator is 1 - a1 z^-1 - a2 z^-2.
Complex biquadResponse (double a1, double a2, double b0, double b1, double b2, double w)
{
    // Evaluated on the unit circle: z1 is e^(-jw), one sample of delay at angular frequency w.
    const Complex z1 = std::polar (1.0, -w);
    const Complex z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 - a1 * z1 - a2 * z2);
}

// Everything in the line that is not a pure delay, at angular frequency w (radians per input
// sample): the three pre-filter sections, the neighbour smoothing of the buckets (running at
// the bucket rate) and the integrator's leak compared with a lossless running sum.
Complex nonDelayResponse (double w, double ratio)
{
    // The same coefficients as ReferenceLine's three sections, so dividing by this at 1 kHz
    // removes exactly the pre-filter's gain and phase.
    const Complex pre = biquadResponse (-1.3601038, -0.4624706, 0.7056436, 1.4112872, 0.7056436, w)
                      * biquadResponse (-1.1971126, -0.35826963, 0.63884556, 1.2776911, 0.63884556, w)
                      * biquadResponse (1.6254992, -0.6294457, 0.32364708, -0.28364575, -0.040001325, w);

    // Buckets advance once per ratio input samples, so one bucket of delay is e^(-jw·ratio). The
    // smoothing forms t = raw + 0.75·previous and then moves halfway towards t, giving 0.5(1 +
    // 0.75 zb)/(1 - 0.5 zb).
    const Complex zb = std::polar (1.0, -w * ratio);
    const Complex smoothing = (1.0 + 0.75 * zb) * 0.5 / (1.0 - 0.5 * zb);

    const Complex z1 = std::polar (1.0, -w);
    // The integrator y = 0.98914766·y + e, divided by a lossless sum 1/(1 - z), leaves (1 - z)/(1
    // - 0.98914766 z), which is zero at DC.
    const Complex leakage = (1.0 - z1) / (1.0 - 0.98914766 * z1);

    return pre * smoothing * leakage;
}

// The line's pure delay in input samples, from its geometry: the read position trails the
// write position by 1024 buckets; a bucket made at write phase P interpolates the input at
// P - 9 (its kernel's centre sits on history tap 7 + fraction, and the newest of the 16 taps
// is the sample before P); its step is centred 7 samples after its read phase; a running sum
// of band-limited steps lands half a sample early; holding each level for one bucket period
// adds half a period.
double expectedDelay (double ratio)
{
    // At 100 kHz (ratio 0.441) this gives 451.584 + 9 + 7 - 0.5 + 0.2205 = 467.3045 input samples;
    // at 60 kHz it is about 768.5 and at 300 kHz about 166.1.
    return 1024.0 * ratio + 9.0 + 7.0 - 0.5 + 0.5 * ratio;
}

// In-place iterative radix-2 transform with the e^(-j…) sign and no scaling; the size must be a
// power of two. The first loop puts entries in bit-reversed index order, then each pass joins
// pairs of half-length transforms.
void fft (std::vector<Complex>& a)
{
    const size_t n = a.size();

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }

    for (size_t len = 2; len <= n; len <<= 1)
    {
        const Complex root = std::polar (1.0, -2.0 * pi / static_cast<double> (len));
        for (size_t i = 0; i < n; i += len)
        {
            Complex w (1.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const Complex u = a[i + k];
                const Complex v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= root;
            }
        }
    }
}
// A plain, sample-by-sample model of the line's signal path (noise off), written from the
// device description: pre-filter, clocked windowed-sinc write, neighbour smoothing, read-out
// of band-limited steps 1024 buckets later into a leaky integrator. The line's own code is
// organised for speed; this model is the yardstick it must match under a moving clock.
class ReferenceLine
{
public:
    // Row r holds the 16 taps for fraction f = 1 - r/256, running from 1 down to 1/256. The sinc's
    // argument is zero where k + f = 8, and theta there is exactly π, where the cosine sum equals
    // 1, so the kernel's peak follows the fraction.
    ReferenceLine()
    {
        for (int r = 0; r < 256; ++r)
        {
            for (int k = 0; k < 16; ++k)
            {
                const double f = 1.0 - r / 256.0;
                const double u = 0.86 * pi * (f + k - 8);
                const double sinc = u == 0.0 ? 1.0 : std::sin (u) / u;
                const double theta = 2.0 * pi / 17.0 * (f + k + 0.5);
                const double window = 0.347812351329 - 0.479308096071 * std::cos (theta)
                                    + 0.156372206796 * std::cos (2 * theta) - 0.016507345805 * std::cos (3 * theta);
                table[r][k] = static_cast<float> (0.86 * sinc * window);
            }
        }
    }

    // ratio is input samples per bucket; the phase step is derived from it at the start of the
    // next process call.
    void setClock (float hz) { ratio = 44100.0 / static_cast<double> (hz); }

    void process (const float* input, float* output, int n)
    {
        // Each section runs over the whole call before the next. Because the sections are in
        // cascade and keep their state across calls, this gives the same result as running all
        // three on each sample in turn.
        std::vector<float> x (input, input + n);
        for (auto& section : sections)
            for (auto& v : x)
                v = section.step (v);

        // Phases are 32-bit words whose top 7 bits count input samples modulo 128 and whose next 8
        // bits pick the table row. 2^25 is one input sample, so 100 kHz gives a step of 0.441 ×
        // 2^25 ≈ 14797504. Unsigned wrap at 2^32 stays in step with the counters' & 127.
        const auto step = static_cast<std::uint32_t> (ratio * 33554432.0);
        int taken = 0;

        while (taken < n)
        {
            // A bucket is made only once the input counter has caught up with the write phase's
            // whole-sample part; until then the next input sample is shifted into history. So
            // every call takes exactly n inputs, and a bucket due at a later sample waits for the
            // next call.
            if ((writePhase >> 25) != inputCounter)
            {
                std::rotate (history, history + 1, history + 16);
                history[15] = x[static_cast<size_t> (taken++)];
                inputCounter = (inputCounter + 1) & 127;
                continue;
            }

            float raw = 0.0f;
            // The row comes from the write phase's fraction; history[15] is the newest sample, the
            // one just before the write phase.
            for (int k = 0; k < 16; ++k)
                raw += table[(writePhase >> 17) & 255][k] * history[k];

            const float t = raw + 0.75f * previousRaw;
            previousRaw = raw;
            smoothed = smoothed + (t - smoothed) * 0.5f;
            ring[writeIndex] = smoothed;
            writeIndex = (writeIndex + 1) & 0x3FFF;
            writePhase += step;
        }

        int emitted = 0;
        const auto emitDue = [&]
        {
            // An output sample is due whenever the read phase's whole-sample part has moved past
            // the output counter. Each due sample takes the oldest accumulator slot, shifts the
            // rest down and feeds the leaky integrator. Capping at n makes every call emit exactly
            // n samples.
            while ((readPhase >> 25) != outputCounter && emitted < n)
            {
                const float e = accumulator[0];
                std::rotate (accumulator, accumulator + 1, accumulator + 16);
                accumulator[15] = 0.0f;
                integrator = integrator * 0.98914766f + e;
                output[emitted++] = integrator;
                outputCounter = (outputCounter + 1) & 127;
            }
        };

        // Called before the first bucket too, so samples already due from the previous call's last
        // bucket come out first.
        emitDue();
        while (emitted < n)
        {
            const float bucket = ring[readIndex];
            readIndex = (readIndex + 1) & 0x3FFF;
            // Each bucket adds only its change from the previous bucket, spread over the next 16
            // output samples by the kernel at the read phase's fraction; integrating these steps
            // rebuilds the held bucket levels as band-limited steps.
            const float d = bucket - previousBucket;
            previousBucket = bucket;
            for (int k = 0; k < 16; ++k)
                accumulator[k] += table[(readPhase >> 17) & 255][k] * d;
            readPhase += step;
            emitDue();
        }
    }

private:
    struct Section
    {
        float a1, a2, b0, b1, b2;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        float step (float x)
        {
            const float y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            return y;
        }
    };

    Section sections[3] = { { -1.3601038f, -0.4624706f, 0.7056436f, 1.4112872f, 0.7056436f },
                            { -1.1971126f, -0.35826963f, 0.63884556f, 1.2776911f, 0.63884556f },
                            { 1.6254992f, -0.6294457f, 0.32364708f, -0.28364575f, -0.040001325f } };
    float table[256][16] {};
    std::vector<float> ring = std::vector<float> (16384, 0.0f);
    float history[16] {};
    float accumulator[16] {};
    double ratio = 0.441;
    std::uint32_t writePhase = 0, readPhase = 0, inputCounter = 0, outputCounter = 0;
    std::uint32_t writeIndex = 0, readIndex = 16384 - 1024;
    float previousRaw = 0, smoothed = 0, previousBucket = 0, integrator = 0;
};
} // namespace


TEST (BBDLine, ConstructionClockAndPhaseSteps)
{
    auto line = std::make_unique<BBDLine>();
    EXPECT_EQ (line->getClockHz(), 100000.0f);
    EXPECT_NEAR (line->getClockRatio(), 0.441, 1.0e-15);
    EXPECT_EQ (line->getLength(), 1024);

    struct Case { std::string name; float clockHz; std::uint32_t step; };
    const Case cases[] = {
        { "60 kHz", 60000.0f, 24662507u },
        { "300 kHz", 300000.0f, 4932501u },
        { "100 kHz", 100000.0f, static_cast<std::uint32_t> (0.441 * 33554432.0) },
    };

    float in[1] = { 0.0f };
    float out[1] = { 0.0f };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        line->setClock (c.clockHz);
        line->process (in, out, 1);
        // The step is ratio × 2^25 truncated: 60 kHz gives 0.735 × 33554432 = 24662507.52, so
        // 24662507, and 300 kHz gives 0.147 × 33554432 = 4932501.5, so 4932501.
        EXPECT_EQ (line->getPhaseStep(), c.step);
        EXPECT_NEAR (line->getClockRatio(), 44100.0 / c.clockHz, 1.0e-15);
    }
}

TEST (BBDLine, PrepareKeepsTheRatioButForcesTheNextClockUpdate)
{
    auto line = std::make_unique<BBDLine>();
    line->setClock (60000.0f);
    line->prepare();

    // After prepare the reported clock is no longer the 60 kHz just set, but the ratio stays at
    // 44100 / 60000 = 0.735.
    EXPECT_EQ (line->getClockHz(), 454545.0f);
    EXPECT_NEAR (line->getClockRatio(), 0.735, 1.0e-15);

    line->setClock (100000.0f);
    // The next setClock shows at once: 44100 / 100000 = 0.441, without a process call in between.
    EXPECT_NEAR (line->getClockRatio(), 0.441, 1.0e-15);
}

TEST (BBDLine, ImpulseComesOutAfter1024BucketsPlusTheInterpolationDelay)
{
    struct Case { std::string name; float clockHz; };
    const Case cases[] = { { "60 kHz", 60000.0f }, { "100 kHz", 100000.0f }, { "300 kHz", 300000.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto line = std::make_unique<BBDLine>();
        line->setClock (c.clockHz);
        // prepare changes the reported clock, so the case's clock is set again afterwards, before
        // the impulse is played.
        line->prepare();
        line->setClock (c.clockHz);

        // 8192 samples cover the longest delay, about 768.5 samples at 60 kHz, and leave the
        // integrator's tail, which shrinks by 0.98914766 per sample, far below float resolution.
        std::vector<float> input (8192, 0.0f);
        input[0] = 1.0f;
        const auto output = run (*line, input);

        const double ratio = fs / c.clockHz;
        const double delay = expectedDelay (ratio);

        // Nothing may come out before the kernels can reach: half a write kernel and half a
        // read kernel ahead of the centre.
        const auto first = static_cast<size_t> (delay - 17.0);
        for (size_t i = 0; i < first; ++i)
            ASSERT_EQ (output[i], 0.0f) << "at sample " << i;

        const auto peak = std::max_element (output.begin(), output.end(),
                                            [] (float a, float b) { return std::abs (a) < std::abs (b); });
        // A coarse check on where the largest magnitude falls; the fraction of a sample comes from
        // the phase below.
        EXPECT_NEAR (static_cast<double> (peak - output.begin()), delay, 3.0);

        // The delay to a fraction of a sample, from the phase at 1 kHz once every non-delay
        // part of the response is divided out.
        const double w = 2.0 * pi * 1000.0 / fs;
        // A single-bin DFT of the whole output at w, about 0.1425 radians per sample.
        Complex spectrum;
        for (size_t n = 0; n < output.size(); ++n)
            spectrum += static_cast<double> (output[n]) * std::polar (1.0, -w * static_cast<double> (n));

        const Complex delayOnly = spectrum / nonDelayResponse (w, ratio);
        const double period = 2.0 * pi / w;
        const double measured = -std::arg (delayOnly) / w;
        // The phase only fixes the delay modulo one 1 kHz period, 44.1 samples, so whole periods
        // are added to bring the measurement next to the expected delay before comparing.
        const double wrapped = measured + period * std::round ((delay - measured) / period);

        EXPECT_NEAR (wrapped, delay, 0.01);
        // Once every part that is not a delay is divided out, what remains must be a pure delay of
        // unit magnitude, within 0.5%.
        EXPECT_NEAR (std::abs (delayOnly), 1.0, 0.005);
    }
}

// With the noise off the line is a fixed signal path: how the host splits the signal into
// calls must not change a single output sample, at any clock.
TEST (BBDLine, OutputDoesNotDependOnTheCallSize)
{
    // A slow sine plus one at 0.9 radians per sample, about 6.3 kHz, so both low and high
    // frequencies pass through the kernels.
    std::vector<float> input (3000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.4f * static_cast<float> (std::sin (0.013 * static_cast<double> (i)))
                 + 0.2f * static_cast<float> (std::sin (0.9 * static_cast<double> (i)));

    const float clocks[] = { 60000.0f, 137000.0f, 300000.0f };
    // From one sample per call up to the whole 3000-sample signal in a single call, so calls end
    // at many different clock phases.
    const int callSizes[] = { 1, 3, 7, 33, 100, 3000 };

    for (const float clock : clocks)
    {
        auto reference = std::make_unique<BBDLine>();
        reference->setClock (clock);
        const auto expected = run (*reference, input, subBlock);

        for (const int callSize : callSizes)
        {
            SCOPED_TRACE ("clock " + std::to_string (clock) + ", call size " + std::to_string (callSize));
            auto line = std::make_unique<BBDLine>();
            line->setClock (clock);
            const auto output = run (*line, input, callSize);

            for (size_t i = 0; i < output.size(); ++i)
                ASSERT_EQ (output[i], expected[i]) << "at sample " << i;
        }
    }
}

TEST (BBDLine, ProcessesInPlace)
{
    std::vector<float> input (500);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.4f * static_cast<float> (std::sin (0.05 * static_cast<double> (i)));

    auto separate = std::make_unique<BBDLine>();
    const auto expected = run (*separate, input);

    auto inPlace = std::make_unique<BBDLine>();
    auto buffer = input;
    for (size_t start = 0; start < buffer.size(); start += subBlock)
        inPlace->process (buffer.data() + start, buffer.data() + start, static_cast<int> (std::min<size_t> (subBlock, buffer.size() - start)));

    EXPECT_EQ (buffer, expected);
}

// The clock moves every call, as the pitch modulator moves it, and the calls vary in length.
TEST (BBDLine, MatchesTheSampleBySampleModelUnderAMovingClock)
{
    // A negative rate draws a new clock at random for every call: the extreme of a moving clock.
    struct Case { std::string name; double sweepsPerSecond; };
    const Case cases[] = { { "slow sweep", 0.5 }, { "fast sweep", 40.0 }, { "random jumps", -1.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto line = std::make_unique<BBDLine>();
        auto model = std::make_unique<ReferenceLine>();

        std::uint32_t random = 12345;
        size_t position = 0;
        double maxError = 0.0;

        for (int call = 0; call < 6000; ++call)
        {
            // A linear congruential generator with a fixed seed, so every run repeats exactly.
            random = random * 1664525u + 1013904223u;
            // The top three bits give call lengths from 1 to 8, which fit the 8-sample arrays
            // below.
            const int n = 1 + static_cast<int> (random >> 29);

            const double t = static_cast<double> (position) / fs;
            const double v = c.sweepsPerSecond < 0.0 ? static_cast<double> (random & 0xFFFF) / 65536.0
                                                     : 0.5 + 0.5 * std::sin (2.0 * pi * c.sweepsPerSecond * t);
            // v runs from 0 to 1, so clocks span 60 kHz to 5 × 60 = 300 kHz, the range the other
            // tests use.
            const auto clock = static_cast<float> (60000.0 * std::pow (5.0, v));
            line->setClock (clock);
            model->setClock (clock);

            float input[8], expected[8], output[8];
            for (int i = 0; i < n; ++i)
                input[i] = 0.5f * static_cast<float> (std::sin (2.0 * pi * 700.0 * static_cast<double> (position + static_cast<size_t> (i)) / fs));

            model->process (input, expected, n);
            line->process (input, output, n);

            for (int i = 0; i < n; ++i)
                maxError = std::max (maxError, std::abs (static_cast<double> (output[i]) - expected[i]));

            position += static_cast<size_t> (n);
        }

        // Not bit-exact, because the line computes the same path organised differently; 2e-5 on a
        // 0.5 signal leaves room for float rounding but not for a slipped bucket or phase.
        EXPECT_LT (maxError, 2.0e-5);
    }
}

TEST (BBDLine, WhiteNoiseAdvancesTheSharedWordOneStepPerSample)
{
    auto quiet = std::make_unique<BBDLine>();
    auto noisy = std::make_unique<BBDLine>();
    // Only this line has noise; the quiet twin gives the noise-free output to subtract.
    noisy->noiseAmplitude.store (0.01f);

    std::vector<float> input (64);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.3f * static_cast<float> (std::sin (0.05 * static_cast<double> (i)));

    const int blockSizes[] = { 8, 5, 1, 8, 3 };
    size_t start = 0;

    for (const int n : blockSizes)
    {
        SCOPED_TRACE (n);
        float reference[8] = {};
        float withNoise[8] = {};
        quiet->process (input.data() + start, reference, n);

        // The word is static and shared by every line, so it is read after the quiet line's call
        // and just before the noisy one's, leaving only the noisy line's steps in view.
        auto word = BBDLine::getWhiteNoiseState();
        noisy->process (input.data() + start, withNoise, n);

        const float gain = noisy->getGate().getState();
        // One level per call: 0.01 times the gate state after the call, less the 1e-25 at which
        // the gate rests in the next test. Each sample adds plus or minus that level, by the top
        // bit of the word before that sample's step.
        const float amplitude = 0.01f * (gain - 1.0e-25f);

        for (int i = 0; i < n; ++i)
        {
            const float sign = (word & 0x80000000u) != 0 ? 1.0f : -1.0f;
            EXPECT_NEAR (withNoise[i] - reference[i], sign * amplitude, 1.0e-7f) << "sample " << i;
            word = stepNoiseWord (word);
        }

        // After n samples the shared word has taken exactly n steps, for every n tried.
        EXPECT_EQ (BBDLine::getWhiteNoiseState(), word);
        start += static_cast<size_t> (n);
    }
}

TEST (BBDLine, ZeroNoiseLeavesOutputWordAndGateAlone)
{
    auto line = std::make_unique<BBDLine>();
    const auto word = BBDLine::getWhiteNoiseState();

    // With noise at its default, 4096 zero samples give exact zeros, and neither the word nor the
    // gate moves.
    const auto output = run (*line, std::vector<float> (4096, 0.0f));

    EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (float x) { return x == 0.0f; }));
    EXPECT_EQ (BBDLine::getWhiteNoiseState(), word);
    EXPECT_EQ (line->getGate().getState(), 1.0e-25f);

    std::vector<float> tone (4096);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float> (std::sin (2.0 * pi * 440.0 * static_cast<double> (i) / fs));

    // A tone leaves them alone too, so with zero amplitude the gate stays at rest whatever the
    // signal.
    run (*line, tone);
    EXPECT_EQ (BBDLine::getWhiteNoiseState(), word);
    EXPECT_EQ (line->getGate().getState(), 1.0e-25f);
}

TEST (BBDLine, ZeroSamplesTouchNothing)
{
    auto line = std::make_unique<BBDLine>();
    line->noiseAmplitude.store (0.01f);
    const auto word = BBDLine::getWhiteNoiseState();

    const float input[1] = { 1.0f };
    float output[1] = { 123.0f };
    // n = 0 with noise on: the output slot keeps its 123 and no shared state moves.
    line->process (input, output, 0);

    EXPECT_EQ (output[0], 123.0f);
    EXPECT_EQ (BBDLine::getWhiteNoiseState(), word);
    EXPECT_EQ (line->getGate().getState(), 1.0e-25f);
}

TEST (BBDLine, LinesBuiltInTurnGetConsecutivePinkSeeds)
{
    auto first = std::make_unique<BBDLine>();
    auto second = std::make_unique<BBDLine>();

    // Each construction takes the next seed, so two lines built one after the other differ by
    // exactly 1.
    EXPECT_EQ (second->getPinkNoise().getLfsr() - first->getPinkNoise().getLfsr(), 1u);
    EXPECT_LT (first->getPinkNoise().getLfsr() - 0x5EED41F5u, 1000u);   // the base seed plus the lines built so far
}

TEST (BBDLine, NoiseFallsAsTheGateCloses)
{
    auto quiet = std::make_unique<BBDLine>();
    auto noisy = std::make_unique<BBDLine>();
    noisy->noiseAmplitude.store (0.01f);

    std::vector<float> input (44100, 0.0f);
    // 0.1 s of 1 kHz at 0.5, then 0.9 s of silence.
    for (size_t i = 0; i < 4410; ++i)
        input[i] = 0.5f * static_cast<float> (std::sin (2.0 * pi * 1000.0 * static_cast<double> (i) / fs));

    const auto reference = run (*quiet, input);
    const auto withNoise = run (*noisy, input);

    // One noise level per call: the magnitude of the added noise.
    std::vector<double> level;
    // Taken at each call's first sample, where the difference is plus or minus that call's level,
    // so its magnitude is the level itself.
    for (size_t i = 0; i < input.size(); i += subBlock)
        level.push_back (std::abs (static_cast<double> (withNoise[i]) - reference[i]));

    const double open = *std::max_element (level.begin(), level.end());
    EXPECT_NEAR (open, 0.01, 0.0005);

    // From the loudest call on, the level never rises again once the delayed tone has passed.
    const auto loudest = static_cast<size_t> (std::max_element (level.begin(), level.end()) - level.begin());
    // Call 801: the tone's 4410 samples plus 2000, more than the longest delay of about 769, so
    // the delayed tone is over before the decay is checked.
    const size_t afterTone = (4410 + 2000) / subBlock;
    ASSERT_LT (loudest, afterTone);

    // The 1e-7 allows for float rounding between equal levels.
    for (size_t k = afterTone + 1; k < level.size(); ++k)
        ASSERT_LE (level[k], level[k - 1] + 1.0e-7) << "call " << k;

    // It settles where digital silence puts the gate: -40 dB below the threshold at 0.99 dB per dB.
    const double closed = 0.01 * std::pow (10.0, 0.99 * -40.0 / 20.0);
    EXPECT_NEAR (level.back(), closed, closed * 0.01);
    EXPECT_LT (level.back(), open * 0.02);
}

TEST (BBDLine, PinkNoiseComesFromTheLinesOwnGenerator)
{
    auto quiet = std::make_unique<BBDLine>();
    auto noisy = std::make_unique<BBDLine>();
    noisy->usePinkNoise = true;
    noisy->noiseAmplitude.store (0.01f);

    // The generator copies the line's seed, so it replays the pink sequence the line should draw.
    PinkNoise generator (noisy->getPinkNoise().getLfsr());
    const auto word = BBDLine::getWhiteNoiseState();

    std::vector<float> input (400, 0.0f);
    input[3] = 1.0f;
    // Calls of 5 against blocks of PinkNoise::blockSize: comparing sample i with block entry i %
    // blockSize shows the line keeps its place in a pink block across calls.
    const auto reference = run (*quiet, input, 5);
    const auto withNoise = run (*noisy, input, 5);

    float block[PinkNoise::blockSize] = {};
    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i % PinkNoise::blockSize == 0)
            generator.generate16 (block);

        // The pink noise appears at 0.04 times the generator's value for amplitude 0.01, with no
        // gate factor; the gate stays at rest below.
        EXPECT_NEAR (withNoise[i] - reference[i], 0.04f * block[i % PinkNoise::blockSize], 1.0e-6f) << "sample " << i;
    }

    // Pink noise leaves the shared white word untouched.
    EXPECT_EQ (BBDLine::getWhiteNoiseState(), word);
    EXPECT_EQ (noisy->getGate().getState(), 1.0e-25f);
}

// Pink noise carries equal power in every octave; the generator is checked from 21.5 Hz to
// 11 kHz with an averaged spectrum of 2^21 samples.
TEST (PinkNoise, EqualPowerPerOctave)
{
    constexpr size_t fftSize = 8192;
    constexpr int segments = 256;
    // 256 segments of 8192 give 2^21 samples, from the base seed the lines start near.
    PinkNoise generator (0x5EED41F5u);

    std::vector<double> power (fftSize / 2, 0.0);
    std::vector<Complex> frame (fftSize);
    std::vector<float> samples (fftSize);
    double sum = 0.0, sumSquares = 0.0;

    for (int s = 0; s < segments; ++s)
    {
        for (size_t i = 0; i < fftSize; i += PinkNoise::blockSize)
            generator.generate16 (samples.data() + i);

        for (size_t i = 0; i < fftSize; ++i)
        {
            // A Hann window on each segment limits leakage between bins; the power is summed over
            // all segments.
            const double hann = 0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (i) / fftSize);
            frame[i] = samples[i] * hann;
            sum += samples[i];
            sumSquares += static_cast<double> (samples[i]) * samples[i];
        }

        fft (frame);
        for (size_t k = 0; k < fftSize / 2; ++k)
            power[k] += std::norm (frame[k]);
    }

    const double count = static_cast<double> (segments) * fftSize;
    EXPECT_LT (std::abs (sum / count), 0.01);
    // Overall power must be within 1 dB of -14.3 dB, an RMS near 0.19.
    EXPECT_NEAR (10.0 * std::log10 (sumSquares / count), -14.3, 1.0);

    std::vector<double> octaveDb;
    // Octaves start at bins 4, 8, …, 2048, ten in all; with bins of 44100 / 8192 ≈ 5.38 Hz the
    // lowest starts at 21.5 Hz. Each octave has twice as many bins as the one below, so equal
    // octave power means per-bin power halves with each octave.
    for (size_t lo = 4; lo < fftSize / 2; lo *= 2)
    {
        double octave = 0.0;
        for (size_t k = lo; k < 2 * lo; ++k)
            octave += power[k];
        octaveDb.push_back (10.0 * std::log10 (octave));
    }

    double mean = 0.0;
    for (const double db : octaveDb)
        mean += db;
    mean /= static_cast<double> (octaveDb.size());

    for (size_t i = 0; i < octaveDb.size(); ++i)
    {
        SCOPED_TRACE ("octave from bin " + std::to_string (4u << i));
        // Every octave must lie within 1 dB of the mean over all octaves.
        EXPECT_NEAR (octaveDb[i], mean, 1.0);
    }
}

TEST (BBDLine, PrepareClearsTheSignalPath)
{
    auto line = std::make_unique<BBDLine>();
    std::vector<float> tone (2048);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float> (std::sin (0.1 * static_cast<double> (i)));

    const auto played = run (*line, tone);
    // The line must be making sound before prepare, or the all-zero check below would prove
    // nothing.
    ASSERT_GT (std::abs (played.back()), 0.0f);

    line->prepare();
    const auto output = run (*line, std::vector<float> (2048, 0.0f));
    // Exact zeros after prepare mean every stage with memory was cleared: filters, ring,
    // accumulator and integrator.
    EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (float x) { return x == 0.0f; }));
}

// Lines of different processors are built and run on different threads at once; they share
// the construction counter and the white-noise word, and their amplitude is set from yet
// another thread.
TEST (BBDLine, LinesOnSeveralThreadsShareTheirCounters)
{
    constexpr int numLines = 4;
    std::vector<std::unique_ptr<BBDLine>> lines (numLines);

    {
        std::vector<std::thread> builders;
        for (size_t i = 0; i < lines.size(); ++i)
            builders.emplace_back ([&lines, i] { lines[i] = std::make_unique<BBDLine>(); });
        for (auto& t : builders)
            t.join();
    }

    std::vector<std::uint32_t> seeds;
    for (const auto& line : lines)
        seeds.push_back (line->getPinkNoise().getLfsr());
    // The lines were built at the same time; once sorted, the seeds must be consecutive with no
    // duplicates, so the shared counter gave one value to each line.
    std::sort (seeds.begin(), seeds.end());
    for (size_t i = 1; i < seeds.size(); ++i)
        EXPECT_EQ (seeds[i], seeds[0] + static_cast<std::uint32_t> (i));

    std::atomic<bool> running { true };
    std::thread amplitudeWriter ([&]
    {
        float amplitude = 0.0f;
        while (running.load())
        {
            for (auto& line : lines)
                line->noiseAmplitude.store (amplitude, std::memory_order_relaxed);
            // Cycles the amplitude from 0 to just above 0.02 and back, with relaxed stores from
            // this third thread while the lines run.
            amplitude = amplitude > 0.02f ? 0.0f : amplitude + 0.001f;
        }
    });

    // int rather than bool: vector<bool> packs its elements into shared bits, so threads writing
    // different elements could still touch the same memory.
    std::vector<int> finite (lines.size(), 0);
    std::vector<std::thread> players;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        players.emplace_back ([&lines, &finite, i]
        {
            float input[subBlock] = {};
            float output[subBlock] = {};
            bool allFinite = true;
            for (int call = 0; call < 5000; ++call)
            {
                for (int k = 0; k < subBlock; ++k)
                    input[k] = 0.25f * static_cast<float> (std::sin (0.01 * (call * subBlock + k)));
                lines[i]->process (input, output, subBlock);
                allFinite = allFinite && std::all_of (output, output + subBlock, [] (float x) { return std::isfinite (x); });
            }
            finite[i] = allFinite ? 1 : 0;
        });
    }

    for (auto& t : players)
        t.join();
    // Stopped only after every player has finished, so the amplitude keeps changing the whole
    // time.
    running.store (false);
    amplitudeWriter.join();

    // Every player must have seen only finite output.
    EXPECT_EQ (std::count (finite.begin(), finite.end(), 1), numLines);
}

TEST (BBDLine, ProcessAllocatesNothing)
{
    // Skips the test in builds where allocations are not counted.
    ONDREL_SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();

    auto line = std::make_unique<BBDLine>();
    auto pinkLine = std::make_unique<BBDLine>();
    pinkLine->usePinkNoise = true;
    line->noiseAmplitude.store (0.01f);
    pinkLine->noiseAmplitude.store (0.01f);

    float input[subBlock] = { 0.5f, -0.25f, 0.125f, 0.0f, 1.0f, -1.0f, 0.3f, 0.2f };
    float output[subBlock] = {};
    const float clocks[] = { 60000.0f, 100000.0f, 300000.0f };

    // The counter starts after both lines are built and set up, so only the setClock and process
    // calls below are measured.
    ondrel::test::AllocationCounter counter;

    for (const float clock : clocks)
    {
        line->setClock (clock);
        pinkLine->setClock (clock);

        for (int i = 0; i < 2000; ++i)
        {
            // Call sizes cycle from 1 to 8, 2000 calls per clock, with white noise on one line and
            // pink on the other.
            const int n = 1 + i % subBlock;
            line->process (input, output, n);
            pinkLine->process (input, output, n);
        }
    }

    EXPECT_EQ (counter.stop().all, 0);
}
