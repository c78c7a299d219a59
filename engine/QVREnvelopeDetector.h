#pragma once

namespace juce
{

/** A one-pole smoothing element whose speed is given as a time in milliseconds.
    It holds no signal state of its own: its owner keeps the value and asks for steps.
*/
class QVREnvelopeDetector
{
public:
    QVREnvelopeDetector (float initialTimeMs, double initialSampleRate, bool initiallyEnabled) noexcept;
    virtual ~QVREnvelopeDetector() = default;

    virtual void setTimeMs (float ms) noexcept;
    virtual float getTimeMs() const noexcept { return timeMs; }
    virtual void setSampleRate (double sr) noexcept;
    virtual double getSampleRate() const noexcept { return sampleRate; }
    virtual void setFlag (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    virtual void updateCoefficient() noexcept;

    bool isEnabled() const noexcept { return enabled; }
    float getCoefficient() const noexcept { return coefficient; }

    /** One step from `current` toward `target`; a disabled detector jumps straight there. */
    float step (float current, float target) const noexcept
    {
        return enabled ? target + (current - target) * coefficient : target;
    }

private:
    bool enabled = true;
    bool powerMode = false;   // false: exponential time constant; true: falls to 1 % within the time
    double sampleRate = 44100.0;
    float timeMs = 0.0f;
    float coefficient = 0.0f;
};

} // namespace juce
