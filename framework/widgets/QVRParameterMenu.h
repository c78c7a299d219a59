#pragma once

#include "processor/QVRMidiMapping.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The right-click menu of a parameter-bound control: names the parameter and offers MIDI
    learn for it. The menu shows asynchronously; its answer is dropped once the control is gone.
*/
class QVRParameterMenu
{
public:
    static constexpr int midiLearnItemId = 100;

    explicit QVRParameterMenu (juce::Component* ownerToUse);
    ~QVRParameterMenu();

    /** Fills the menu for p and shows it beside screenArea. */
    void show (juce::Rectangle<int> screenArea, juce::AudioProcessorParameter* p);

    /** Rebuilds the menu's items for p; show() calls it before it opens the menu. */
    void fill (juce::AudioProcessorParameter* p);

    /** The answer to the menu for p: asks for learning when the learn item was chosen, the
        owner still exists and p has an ID. The ID is captured now, as the menu opens. */
    std::function<void (int)> createResultHandler (juce::AudioProcessorParameter* p);

    std::function<void (juce::QVRMidiMapping)> onMidiLearn;
    juce::Component* owner = nullptr;
    bool offerMidiLearn = false;
    juce::LookAndFeel_V4 menuLookAndFeel;
    juce::PopupMenu menu;

private:
    bool menuShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRParameterMenu)
};
