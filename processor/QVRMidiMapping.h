#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** One MIDI mapping: which incoming message (kind and number) triggers which action on which target.
    A plain value, copied freely.
*/
struct QVRMidiMapping
{
    /** Values of `type`. */
    static constexpr int setParameter = 1;
    static constexpr int liveAction = 2;
    static constexpr int loadPreset = 3;

    /** Values of `signal`. */
    static constexpr int controller = 1;
    static constexpr int programChange = 2;
    static constexpr int noteOn = 3;

    /** Means "use the MIDI value" in `custom_value`, and "not learned yet" in `number`. */
    static constexpr int unset = -1;

    int type = 0;
    int signal = 0;
    String data1;           // parameter ID, live-set action name or full preset path, by `type`
    int custom_value = unset;
    int number = unset;     // controller, program or note number
    int lastValue = unset;  // velocity of the note-on that completed learning; never stored

    bool operator== (const QVRMidiMapping& other) const noexcept
    {
        return type == other.type && signal == other.signal && data1 == other.data1
            && custom_value == other.custom_value && number == other.number && lastValue == other.lastValue;
    }

    bool operator!= (const QVRMidiMapping& other) const noexcept { return ! operator== (other); }
};

} // namespace juce
