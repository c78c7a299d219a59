#pragma once

#include "processor/QVRMidiMappingsModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{

/** The prompt that covers the editor while MIDI learn listens, and then names the message that
    was learned until its one-shot timer hides it. The editor base fills the fields.
*/
class QVRMidiLearnComponent : public Component,
                              public Button::Listener,
                              public Timer
{
public:
    QVRMidiLearnComponent();
    ~QVRMidiLearnComponent() override;

    /** "Listening..." until detected, then e.g. "CC #7  detected" or "Note #60 (C3) detected". */
    String getPromptText() const;

    void paint (Graphics& g) override;
    void resized() override;
    void mouseDown (const MouseEvent&) override;
    void timerCallback() override;
    void buttonClicked (Button* button) override;

    std::function<void()> onCancel;
    String typeText;
    int number = -1;
    String detailText;
    bool detected = false;
    QVRMidiMappingsModel* mappingsModel = nullptr;
    TextButton cancelButton { "Cancel" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRMidiLearnComponent)
};

} // namespace juce
