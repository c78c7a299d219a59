/*
 * Derives the one-pole coefficient from the time in milliseconds and the sample rate, recomputing
 * it whenever either changes.
 */
#include "engine/QVREnvelopeDetector.h"

#include <cmath>

namespace juce
{

QVREnvelopeDetector::QVREnvelopeDetector (float initialTimeMs, double initialSampleRate, bool initiallyEnabled) noexcept
    : enabled (initiallyEnabled), sampleRate (initialSampleRate), timeMs (initialTimeMs)
{
    updateCoefficient();
}

void QVREnvelopeDetector::setTimeMs (float ms) noexcept
{
    timeMs = ms;
    updateCoefficient();
}

void QVREnvelopeDetector::setSampleRate (double sr) noexcept
{
    sampleRate = sr;
    updateCoefficient();
}

void QVREnvelopeDetector::updateCoefficient() noexcept
{
    // Example: 100 ms at 44100 Hz gives 4410000 and an exponent of 1/4410, so the exponential
    // coefficient is about 0.99977; 0 ms makes it 0, a jump.
    const double timeInSamplesTimesThousand = static_cast<double> (timeMs) * sampleRate;
    const double exponent = 1000.0 / timeInSamplesTimesThousand;

    // The 1 % base is the single-precision constant, widened.
    coefficient = powerMode ? static_cast<float> (std::pow (static_cast<double> (0.01f), exponent))
                            : static_cast<float> (std::exp (-exponent));
}

} // namespace juce
