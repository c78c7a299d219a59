#pragma once

namespace juce
{

/** Told when the user asks to calibrate the input level. */
class InputCalibrationListener
{
public:
    virtual ~InputCalibrationListener() = default;

    virtual void inputCalibrationRequested() = 0;
};

} // namespace juce
