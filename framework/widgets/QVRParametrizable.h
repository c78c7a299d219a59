#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{

/** A control's link to the plug-in parameter it drives, so the editor can find the parameter
    behind a control for its right-click menu and for MIDI learn.
*/
class QVRParametrizable
{
public:
    virtual ~QVRParametrizable() = default;

    /** The bound parameter, or null while the control is unbound. */
    virtual AudioProcessorParameter* getParameter() = 0;

    /** Binds the control to a parameter (null unbinds it); the parameter is not owned. */
    virtual void setParameter (AudioProcessorParameter* newParameter) = 0;
};

} // namespace juce
