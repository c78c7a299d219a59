#pragma once

#include "engine/QVRAttRelEnvelope.h"

namespace juce
{

/** A gate: the attack/release envelope of a gain that opens fully above a threshold and,
    below it, falls by (1 - ratio) dB per dB of level. The gain never reaches exactly 0.
*/
class QVRGate : public QVRAttRelEnvelope
{
public:
    /** The smallest gain the gate produces; it keeps the level arithmetic free of log(0). */
    static constexpr float gainFloor = 1.0e-25f;

    QVRGate() = default;

    virtual void setThresholdDb (float db) noexcept;
    virtual float getThresholdDb() const noexcept { return thresholdDb; }
    virtual void reset() noexcept { state = gainFloor; }

    void setRatio (float newRatio) noexcept { ratio = newRatio; }
    float getThresholdGain() const noexcept { return thresholdGain; }
    float getState() const noexcept { return state; }

    /** Moves the gain one evaluation toward the target that `sample`'s level asks for and returns it. */
    float computeGain (float sample) noexcept;

private:
    float targetGainFor (float sample) const noexcept;
    bool prefersSecondRelease (float target) const noexcept;

    float thresholdDb = 0.0f;
    float thresholdGain = 1.0f;
    float state = gainFloor;
    float ratio = 1.0f;
};

} // namespace juce
