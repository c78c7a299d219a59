#pragma once

/** One second-order section's coefficients. The feedback terms are added:
    y = b0·x + b1·x1 + b2·x2 + a1·y1 + a2·y2.
*/
struct BiquadCoefficients
{
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;

    /** Low-pass with unity gain at DC; `normalisedFrequency` is cut-off / sample rate. */
    static BiquadCoefficients makeLowPass (float normalisedFrequency) noexcept;

    /** High-pass with unity gain at Nyquist; a damping of 0 gives the plain two-pole shape. */
    static BiquadCoefficients makeHighPass (float normalisedFrequency, float damping) noexcept;
};

/** The running state of one second-order section. */
struct BiquadState
{
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;

    /** Filters `data` in place. */
    void process (const BiquadCoefficients& c, float* data, int numSamples) noexcept
    {
        // Locals, so the recursion stays in registers whatever `data` may alias.
        const BiquadCoefficients k = c;
        BiquadState s = *this;

        for (int i = 0; i < numSamples; ++i)
            data[i] = s.step (k, data[i]);

        *this = s;
    }

    /** Filters two channels that share coefficients; running both recursions in one loop lets
        each hide the other's latency.
    */
    static void processPair (const BiquadCoefficients& c, BiquadState& first, float* firstData,
                             BiquadState& second, float* secondData, int numSamples) noexcept
    {
        const BiquadCoefficients k = c;
        BiquadState a = first;
        BiquadState b = second;

        for (int i = 0; i < numSamples; ++i)
        {
            const float y = a.step (k, firstData[i]);
            const float v = b.step (k, secondData[i]);
            firstData[i] = y;
            secondData[i] = v;
        }

        first = a;
        second = b;
    }

    float step (const BiquadCoefficients& c, float x) noexcept
    {
        const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 + c.a1 * y1 + c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void reset() noexcept { *this = BiquadState(); }
};
