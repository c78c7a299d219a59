/*
 * Shows the MIDI learn overlay, which reads "Listening..." until showDetection records a learned
 * message. showDetection stores the message's type, number and note name, repaints, and starts a
 * 1500 ms timer. The timer's first tick stops it and hides the overlay. The cancel button runs the
 * optional onCancel callback and hides the overlay, and other clicks on the overlay are swallowed.
 */
#include "framework/overlays/QVRMidiLearnComponent.h"

namespace juce
{

QVRMidiLearnComponent::QVRMidiLearnComponent()
{
    cancelButton.setColour (TextButton::buttonColourId, Colours::black);
    cancelButton.setColour (TextButton::buttonOnColourId, Colours::silver);
    cancelButton.addListener (this);
    addAndMakeVisible (cancelButton);
}

QVRMidiLearnComponent::~QVRMidiLearnComponent()
{
    cancelButton.removeListener (this);
}

String QVRMidiLearnComponent::getPromptText() const
{
    if (! detected)
        return "Listening...";

    // An empty detailText leaves two spaces, as in "CC #7  detected".
    return typeText + " #" + String (number) + " " + detailText + " detected";
}

void QVRMidiLearnComponent::showDetection (const QVRMidiMapping& mapping)
{
    const auto noteText = getNoteText (mapping.signal, mapping.number);

    typeText = getTypeText (mapping.signal);
    number = mapping.number;
    detailText = noteText.isEmpty() ? String() : "(" + noteText + ")";
    // Nothing in this class clears detected. After hiding, the prompt keeps naming this message
    // until the field is reset from outside.
    detected = true;
    repaint();
    startTimer (1500);
}

String QVRMidiLearnComponent::getTypeText (int signal)
{
    switch (signal)
    {
        case QVRMidiMapping::controller:    return "CC";
        case QVRMidiMapping::programChange: return "PC";
        case QVRMidiMapping::noteOn:        return "Note";
        default:                            return {};
    }
}

String QVRMidiLearnComponent::getNoteText (int signal, int number)
{
    // Only note-on numbers from 0 to 127 get a name. Other signals and out-of-range numbers return
    // empty, which showDetection turns into no bracketed detail.
    if (signal != QVRMidiMapping::noteOn || ! isPositiveAndNotGreaterThan (number, 127))
        return {};

    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The octave is number/12 - 2, so 60 gives "C3", 0 gives "C-2" and 127 gives "G8".
    return String (names[number % 12]) + String (number / 12 - 2);
}

void QVRMidiLearnComponent::paint (Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (Colours::black.withAlpha (0.8f));
    g.setColour (Colours::white);
    g.setFont (Font (0.05f * (float) h));
    g.drawText (getPromptText(),
                Rectangle<float> (0.0f, (float) (int) (0.36 * h), (float) w, (float) (int) (0.1 * h)),
                Justification::centred, true);
}

void QVRMidiLearnComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    cancelButton.centreWithSize ((int) (0.1 * w), (int) (0.07 * h));
    cancelButton.setTopLeftPosition (cancelButton.getX(), (int) (0.13 * 5.6 * h));
}

void QVRMidiLearnComponent::mouseDown (const MouseEvent&)
{
    // Swallows clicks, so nothing under the prompt reacts while it listens.
}

void QVRMidiLearnComponent::timerCallback()
{
    stopTimer();
    setVisible (false);
}

void QVRMidiLearnComponent::buttonClicked (Button* button)
{
    if (button != &cancelButton)
        return;

    // onCancel is optional, and the overlay hides either way.
    if (onCancel)
        onCancel();

    setVisible (false);
}

} // namespace juce
