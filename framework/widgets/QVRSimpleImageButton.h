#pragma once

#include "framework/widgets/QVRImageButton.h"
#include "framework/widgets/QVRParameterMenu.h"
#include "framework/widgets/QVRParametrizable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{

/** An image button bound to a parameter, usually a toggle. The right button never clicks it;
    with MIDI learn on it opens the parameter menu. Control+Alt presses are ignored.
*/
class QVRSimpleImageButton : public QVRImageButton,
                             public QVRParametrizable
{
public:
    class ButtonAttachment;

    QVRSimpleImageButton();
    ~QVRSimpleImageButton() override;

    void mouseDown (const MouseEvent&) override;
    void mouseDrag (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;

    AudioProcessorParameter* getParameter() override;
    void setParameter (AudioProcessorParameter*) override;

    AudioProcessorParameter* parameter = nullptr;
    QVRParameterMenu parameterMenu { this };
    bool midiLearnEnabled = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRSimpleImageButton)
};

/** Binds a QVRSimpleImageButton's toggle state to a parameter of the tree. */
class QVRSimpleImageButton::ButtonAttachment : public AudioProcessorValueTreeState::ButtonAttachment
{
public:
    ButtonAttachment (AudioProcessorValueTreeState& state, const String& parameterID, QVRSimpleImageButton& button);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonAttachment)
};

} // namespace juce
