#pragma once

#include "framework/overlays/InputCalibrationListener.h"
#include "framework/widgets/QVRTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The input-calibration prompt: covers the editor with an instruction, a progress bar and a
    button that hands the calibration request to its listener.
*/
class InputCalibrationComponent : public Component,
                                  public Button::Listener,
                                  public Timer
{
public:
    InputCalibrationComponent();
    ~InputCalibrationComponent() override;

    void paint (Graphics& g) override;
    void resized() override;
    void mouseDown (const MouseEvent&) override;
    void timerCallback() override;
    void buttonClicked (Button* button) override;

    float buttonWidthScale = 1.0f;
    double progress = 0.0;
    ProgressBar progressBar { progress };
    bool calibrationDone = false;
    InputCalibrationListener* listener = nullptr;
    QVRTextButton cancelButton { "Cancel" };
    String instructionText { "Play instrument, strum chords..." };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputCalibrationComponent)
};

} // namespace juce
