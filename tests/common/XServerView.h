#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

/** Keys pressed on the X server's own keyboard, through a connection of our own: the server
    hands each to whichever window holds its input focus, exactly as it does a user's keys. A key
    typed while no window of ours has the focus reaches none of them.
*/
class XKeyboard
{
public:
    XKeyboard();
    ~XKeyboard();

    /** Whether the server could be reached and fakes keys (its XTEST extension). */
    bool isOpen() const noexcept;

    /** Types lower-case letters, digits and spaces. */
    void type (const juce::String& text) const;

    void pressReturn() const;
    void pressEscape() const;

private:
    void press (unsigned long keySym) const;

    void* display = nullptr;

    XKeyboard (const XKeyboard&) = delete;
    XKeyboard& operator= (const XKeyboard&) = delete;
};

/** Where the X server has a window of ours, and where the window asked to be put (the position
    in its size hints, which a window manager places it by).
*/
struct XWindowPlacement
{
    /** The window's area on the screen; empty when the server does not know the window. */
    static juce::Rectangle<int> onScreen (juce::ComponentPeer& peer);

    /** The position the window asked for; nullopt when it asked for none. */
    static std::optional<juce::Point<int>> askedFor (juce::ComponentPeer& peer);
};
