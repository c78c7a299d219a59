/*
 * Reports the release time of whichever release acts now, and retunes the three detectors and the
 * hold length to a new sample rate.
 */
#include "engine/QVRAttRelEnvelope.h"

namespace juce
{

float QVRAttRelEnvelope::getActiveReleaseTime() const noexcept
{
    return releaseSelector == 0 ? release.getTimeMs() : secondRelease.getTimeMs();
}

void QVRAttRelEnvelope::setSampleRate (double sr) noexcept
{
    attack.setSampleRate (sr);
    release.setSampleRate (sr);
    secondRelease.setSampleRate (sr);
    holdSamples = static_cast<int> (getSampleRate() * static_cast<double> (holdMs) / 1000.0);
    holdCounter = 0;
}

} // namespace juce
