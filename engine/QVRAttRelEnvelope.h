/*
 * Declares an attack/hold/release envelope base with three smoothing detectors: one for rising
 * values and two for falling ones, with releaseSelector recording which fall detector acted last.
 * Derived classes keep the signal value and step the detectors themselves. holdMs becomes
 * holdSamples only in setSampleRate, and holdCounter counts it down. The sample rate is read back
 * from the attack detector, so setSampleRate is the way to keep all three detectors at one rate.
 */
#pragma once

#include "engine/QVREnvelopeDetector.h"

#include <cstdint>

namespace juce
{

/** An attack / hold / release envelope built from three smoothing elements: one for rises,
    and two alternative ones for falls.
*/
class QVRAttRelEnvelope
{
public:
    QVRAttRelEnvelope() = default;
    virtual ~QVRAttRelEnvelope() = default;

    virtual void setAttackTime (float ms) noexcept { attack.setTimeMs (ms); }
    virtual float getAttackTime() const noexcept { return attack.getTimeMs(); }
    virtual void setReleaseTime (float ms) noexcept { release.setTimeMs (ms); }
    virtual void setSecondReleaseTime (float ms) noexcept { secondRelease.setTimeMs (ms); }
    virtual float getActiveReleaseTime() const noexcept;
    virtual float getSecondReleaseTime() const noexcept { return secondRelease.getTimeMs(); }
    virtual void setAttackFlag (bool shouldBeEnabled) noexcept { attack.setFlag (shouldBeEnabled); }
    virtual void setReleaseFlag (bool shouldBeEnabled) noexcept { release.setFlag (shouldBeEnabled); }
    virtual void setSecondReleaseFlag (bool shouldBeEnabled) noexcept { secondRelease.setFlag (shouldBeEnabled); }
    virtual void setSampleRate (double sr) noexcept;
    // The attack detector's rate stands for all three, which setSampleRate keeps equal.
    virtual double getSampleRate() const noexcept { return attack.getSampleRate(); }

    const QVREnvelopeDetector& getAttackDetector() const noexcept { return attack; }
    const QVREnvelopeDetector& getReleaseDetector() const noexcept { return release; }
    const QVREnvelopeDetector& getSecondReleaseDetector() const noexcept { return secondRelease; }
    std::uint8_t getReleaseSelector() const noexcept { return releaseSelector; }
    int getHoldSamples() const noexcept { return holdSamples; }

protected:
    // Turned into holdSamples only by setSampleRate; changing it alone leaves holdSamples as it
    // was.
    float holdMs = 0.0f;
    int holdSamples = 0;
    int holdCounter = 0;
    QVREnvelopeDetector attack { 1.0f, 44100.0, true };
    QVREnvelopeDetector release { 100.0f, 44100.0, true };
    // Starts disabled, so the second release is never chosen until its flag is set.
    QVREnvelopeDetector secondRelease { 1000.0f, 44100.0, false };
    std::uint8_t releaseSelector = 0;   // 0 while the first release acts, 1 while the second does
};

} // namespace juce
