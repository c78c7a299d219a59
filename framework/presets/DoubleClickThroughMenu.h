#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The press on a name that opened a menu, kept with the menu's answer. An open menu takes the
    next press for itself and closes, so the name never hears the second press of a double click;
    the answer hands that press on to the name, whose editor opens as on any double click.
*/
class DoubleClickThroughMenu
{
public:
    /** A menu opened without a press: its answer opens no editor. */
    DoubleClickThroughMenu() = default;

    explicit DoubleClickThroughMenu (const MouseEvent& press);

    /** Opens the name's editor when the menu closed with nothing chosen because a later press of
        the same click sequence landed on the name, and the name is editable on a double click.
    */
    void menuClosed (int result, Label& name) const;

private:
    int sourceIndex = -1;
    Time pressTime;
};

} // namespace juce
