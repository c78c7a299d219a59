#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

/** Reads what the X server shows of a window: the screen pixels that a component's desktop
    window covers, child windows included (a hosted plug-in draws into its own child window).
*/
class WindowCapture
{
public:
    /** The pixels under the window of a component that is on the desktop, as an opaque RGB
        image of the window's size; null when the component has no window or no display is open.
    */
    static juce::Image grab (juce::Component& onDesktop);

    /** The window's size as the X server has it, or an empty point without a window. */
    static juce::Point<int> getWindowSize (juce::Component& onDesktop);

    /** Puts the pointer into the screen's bottom-right corner, away from any window at the origin. */
    static void movePointerAway();
};

} // namespace ondrel
