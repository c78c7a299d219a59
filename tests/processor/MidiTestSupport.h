#pragma once

#include "processor/QVRMidiMapping.h"

#include <juce_core/juce_core.h>

using juce::File;
using juce::QVRMidiMapping;
using juce::String;

/** The names the MIDI and live-set tests give their models, as the product does. */
inline const String product { "Norvessa Ondrel" };
inline const String maker { "Norvessa" };

inline QVRMidiMapping makeMapping (int type, int signal, const String& data1, int customValue, int number,
                                   int lastValue = QVRMidiMapping::unset)
{
    QVRMidiMapping mapping;
    mapping.type = type;
    mapping.signal = signal;
    mapping.data1 = data1;
    mapping.custom_value = customValue;
    mapping.number = number;
    mapping.lastValue = lastValue;
    return mapping;
}

/** Writes text to a file, creating its folder first; returns the file. */
inline File writeText (const File& file, const String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}
