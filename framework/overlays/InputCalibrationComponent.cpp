/*
 * Builds the calibration overlay: a progress bar bound to the public progress field, and a button.
 * A click on the button calls the listener's inputCalibrationRequested and then hides the overlay.
 * paint shows instructionText, or a completion line once calibrationDone is set. Clicks on the
 * overlay itself are swallowed, and a started timer hides the overlay on its first tick.
 */
#include "framework/overlays/InputCalibrationComponent.h"

namespace juce
{

InputCalibrationComponent::InputCalibrationComponent()
{
    progressBar.setColour (ProgressBar::backgroundColourId, Colours::grey);
    progressBar.setColour (ProgressBar::foregroundColourId, Colours::darkgrey.darker (0.4f));
    addAndMakeVisible (progressBar);

    cancelButton.setButtonText ("Cancel");
    cancelButton.setColour (TextButton::buttonColourId, Colours::black);
    cancelButton.setColour (TextButton::buttonOnColourId, Colours::silver);
    cancelButton.addListener (this);
    addAndMakeVisible (cancelButton);
}

InputCalibrationComponent::~InputCalibrationComponent()
{
    cancelButton.removeListener (this);
}

void InputCalibrationComponent::paint (Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (Colours::black.withAlpha (0.8f));
    g.setColour (Colours::white);
    g.setFont (Font (0.05f * (float) h));
    // The text's top is at 0.26*h, above the progress bar that resized places at 0.416*h.
    g.drawText (calibrationDone ? String ("Process complete") : instructionText,
                Rectangle<float> (0.0f, (float) (int) (0.26 * h), (float) w, (float) (int) (0.1 * h)),
                Justification::centred, true);
}

void InputCalibrationComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    progressBar.centreWithSize ((int) (0.5 * w), (int) (0.07 * h));
    // buttonWidthScale stretches only the button's width, and its height stays 7% of the overlay.
    cancelButton.centreWithSize ((int) (0.1 * w * buttonWidthScale), (int) (0.07 * h));

    progressBar.setTopLeftPosition (progressBar.getX(), (int) (0.13 * 3.2 * h));
    cancelButton.setTopLeftPosition (cancelButton.getX(), (int) (0.13 * 5.6 * h));
}

void InputCalibrationComponent::mouseDown (const MouseEvent&)
{
    // Swallows clicks, so nothing under the prompt reacts while it shows.
}

void InputCalibrationComponent::timerCallback()
{
    // Stopping first makes the timer one-shot: whatever interval was started, the overlay hides
    // once.
    stopTimer();
    setVisible (false);
}

void InputCalibrationComponent::buttonClicked (Button* button)
{
    // Without a listener the click does nothing and the overlay stays up.
    if (button != &cancelButton || listener == nullptr)
        return;

    listener->inputCalibrationRequested();
    setVisible (false);
}

} // namespace juce
