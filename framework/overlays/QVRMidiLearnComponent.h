#pragma once

#include "processor/QVRMidiMapping.h"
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

    /** Shows the message that completed learning, then hides after 1500 ms. */
    void showDetection (const QVRMidiMapping& mapping);

    /** "CC", "PC" or "Note" for the signals 1 to 3, else empty. */
    static String getTypeText (int signal);

    /** A note's name and octave with middle C (60) as "C3", for signal 3 and a number from 0 to
        127; else empty. */
    static String getNoteText (int signal, int number);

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
