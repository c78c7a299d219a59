#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** Receives the hints of the controls under the mouse and shows them as contextual help. */
class ContextualHelpManager
{
public:
    virtual ~ContextualHelpManager() = default;

    /** Shows hint for component; an empty hint shows nothing. Message thread only. */
    virtual void showHint (Component* component, const String& hint) = 0;
};

} // namespace juce
