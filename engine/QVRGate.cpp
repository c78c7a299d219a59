/*
 * Computes the gate's gain one evaluation at a time. Each sample's level sets a target gain. A
 * rise steps the attack detector and restarts the hold count. A fall waits out the hold, then
 * steps one of the two release detectors.
 */
#include "engine/QVRGate.h"

#include <algorithm>
#include <cmath>

namespace juce
{

void QVRGate::setThresholdDb (float db) noexcept
{
    thresholdDb = db;
    // Thresholds at or below -100 dB give gain 0, so any nonzero sample opens the gate fully.
    thresholdGain = db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
}

float QVRGate::targetGainFor (float sample) const noexcept
{
    const float magnitude = std::abs (sample);

    if (magnitude > thresholdGain)
        return 1.0f;

    const float levelDb = magnitude == 0.0f ? -100.0f
                                            : std::max (20.0f * std::log10 (magnitude), -100.0f);
    // Example: ratio 0, threshold -40 dB, a -50 dB sample gives -10 dB, a gain of about 0.316 plus
    // the floor.
    const float gainDb = (1.0f - ratio) * (levelDb - thresholdDb);

    return gainDb > -100.0f ? std::pow (10.0f, gainDb * 0.05f) + gainFloor : gainFloor;
}

bool QVRGate::prefersSecondRelease (float target) const noexcept
{
    if (! secondRelease.isEnabled())
        return false;

    const double targetDb = target > 0.0f ? 100.0 * std::max (20.0 * std::log10 (static_cast<double> (target)), -100.0)
                                          : -10000.0;
    const double stateDb = state > 0.0f ? std::max (20.0 * std::log10 (static_cast<double> (state)), -100.0)
                                        : -100.0;

    // At exactly 0 dB the quotient has no value; that case belongs to the second release,
    // decided here rather than by how a NaN or infinity happens to compare.
    if (stateDb == 0.0)
        return true;

    // targetDb carries a factor of 100, so the second release needs the target's dB to be at least
    // 0.002 times the state's.
    return targetDb / stateDb >= 0.2;
}

float QVRGate::computeGain (float sample) noexcept
{
    const float target = targetGainFor (sample);

    if (target > state)
    {
        state = attack.step (state, target);
        holdCounter = holdSamples;
    }
    else if (holdCounter > 0)
    {
        --holdCounter;
    }
    else if (prefersSecondRelease (target))
    {
        state = secondRelease.step (state, target);
        releaseSelector = 1;
    }
    else
    {
        state = release.step (state, target);
        releaseSelector = 0;
    }

    return state;
}

} // namespace juce
