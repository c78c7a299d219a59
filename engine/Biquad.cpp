#include "engine/Biquad.h"

#include <algorithm>
#include <cmath>

namespace
{
// The frequency term of both sections: π·x is formed in double precision and the sine taken
// in single precision, so the coefficients are the same on every platform.
float frequencyTerm (float normalisedFrequency) noexcept
{
    const auto angle = static_cast<float> (3.141592653589793 * static_cast<double> (normalisedFrequency));
    return 2.0f * std::sin (angle);
}
} // namespace

BiquadCoefficients BiquadCoefficients::makeLowPass (float normalisedFrequency) noexcept
{
    const float s = frequencyTerm (normalisedFrequency);
    const float a = (2.0f - s) * s;

    BiquadCoefficients c;
    c.a1 = (2.0f - s * s) - a;
    c.a2 = a - 1.0f;
    c.b0 = s * s * 0.25f;
    c.b1 = 2.0f * c.b0;
    c.b2 = c.b0;
    return c;
}

BiquadCoefficients BiquadCoefficients::makeHighPass (float normalisedFrequency, float damping) noexcept
{
    const double undamped = 0.95 - 2.0 * static_cast<double> (normalisedFrequency);
    const float d = std::min (static_cast<float> (std::max (undamped, 0.0)), damping);
    const float s = frequencyTerm (normalisedFrequency);
    const float a = (1.0f - d) * (2.0f - s) * s;

    BiquadCoefficients c;
    c.a1 = (2.0f - s * s) - a;
    c.a2 = a - 1.0f;
    const float g = ((c.a1 + 1.0f) - c.a2) * 0.25f;
    c.b0 = g;
    c.b1 = -2.0f * g;
    c.b2 = g;
    return c;
}
