/*
 * Builds a tempo box from an image, a label and a rotary slider that sits over the label. The
 * label shows the tempo as a whole number, and the slider runs from 1 to 960. The slider draws
 * with a QVRLookAndFeel made with zero frames, so it gets JUCE's knob. Each value change updates
 * the label, then reports the tempo to the listener and to onTempoChanged when they are set.
 * Double-clicks on the box are forwarded to the slider.
 */
#include "framework/overlays/QVRTempoBoxComponent.h"

namespace juce
{

QVRTempoBoxComponent::QVRTempoBoxComponent()
{
    addAndMakeVisible (image);
    // The image ignores clicks, so they fall through to this component.
    image.setInterceptsMouseClicks (false, false);
    image.addMouseListener (this, false);

    tempoLabel.setText ("120", dontSendNotification);
    tempoLabel.setJustificationType (Justification::centred);
    addAndMakeVisible (tempoLabel);

    sliderLookAndFeel = std::make_unique<QVRLookAndFeel> (String(), 0);

    addAndMakeVisible (slider);
    slider.setLookAndFeel (sliderLookAndFeel.get());
    slider.setSliderStyle (Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (Slider::NoTextBox, true, 0, 0);

    // The slider's value entry editor moves to this component as a hidden child and keeps the
    // slider's look-and-feel.
    if (slider.valueEntryEditor != nullptr)
    {
        slider.removeChildComponent (slider.valueEntryEditor.get());
        addChildComponent (*slider.valueEntryEditor);
        slider.valueEntryEditor->setLookAndFeel (&slider.getLookAndFeel());
    }

    slider.setPopupDisplayEnabled (false, false, nullptr);
    slider.setRange (1.0, 960.0, 1.0);
    slider.setValue (120.0, sendNotificationAsync);
    // A 60 px drag sweeps the whole 1 to 960 range, about 16 BPM per pixel.
    slider.setMouseDragSensitivity (60);
    slider.onValueChange = [this] { tempoSliderChanged(); };
}

QVRTempoBoxComponent::~QVRTempoBoxComponent()
{
    image.removeMouseListener (this);

    // Both look-and-feel pointers are cleared, so nothing refers to sliderLookAndFeel when it is
    // destroyed.
    if (slider.valueEntryEditor != nullptr)
        slider.valueEntryEditor->setLookAndFeel (nullptr);

    slider.setLookAndFeel (nullptr);
}

void QVRTempoBoxComponent::resized()
{
    const auto s = scale;
    const auto picture = image.getImage();
    const auto iw = (float) picture.getWidth();
    const auto ih = (float) picture.getHeight();

    // Example with scale 2 and a 40x30 image: the image takes (0, -2, 80, 60), and the label and
    // slider share (80, 34, 100, 60).
    image.setBounds (0, roundToInt (-s), roundToInt (iw * s), roundToInt (ih * s));

    const Rectangle<int> field (roundToInt (iw * s), roundToInt (17.0f * s), roundToInt (50.0f * s), roundToInt (30.0f * s));
    tempoLabel.setBounds (field);
    slider.setBounds (field);

    tempoLabel.setFont (tempoLabel.getFont().withHeight (0.15f * (float) getWidth()));
}

void QVRTempoBoxComponent::mouseDoubleClick (const MouseEvent& e)
{
    // Only events on the box itself pass, with their positions converted to the slider's
    // coordinates.
    if (e.eventComponent == this)
        slider.mouseDoubleClick (e.getEventRelativeTo (&slider));
}

void QVRTempoBoxComponent::tempoSliderChanged()
{
    const auto value = slider.getValue();

    // The label shows the value truncated to an integer.
    tempoLabel.setText (String ((int) value), sendNotification);

    if (listener != nullptr)
        listener->tempoChanged ((float) value);

    if (onTempoChanged)
        onTempoChanged ((float) value);
}

} // namespace juce
