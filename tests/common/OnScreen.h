#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Puts a component on the test's display as a window of its own, as a host shows an editor:
    only a component on screen can take the keyboard focus, which a label's text editor asks for.
*/
inline void putOnScreen (juce::Component& component)
{
    if (component.getWidth() == 0 || component.getHeight() == 0)
        component.setSize (470, 56);

    component.addToDesktop (0);
    component.setVisible (true);
}
