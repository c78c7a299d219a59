/*
 * Drives and inspects the X server through Xlib connections kept apart from JUCE's. XKeyboard
 * holds one connection for its whole lifetime and sends each key as a faked press and release.
 * XWindowPlacement opens a fresh connection for each question about a window and closes it on
 * return. It finds the window through the X window id in the JUCE peer's native handle.
 */
#include "XServerView.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace
{
// The header keeps the connection as void* so Xlib's types stay out of it, and each use casts it
// back here.
Display* asDisplay (void* display) { return static_cast<Display*> (display); }
}

XKeyboard::XKeyboard() : display (XOpenDisplay (nullptr)) {}

XKeyboard::~XKeyboard()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

bool XKeyboard::isOpen() const noexcept
{
    int unused = 0;
    // The extension's version and event numbers are not needed, so all four outputs are written
    // into one variable.
    return display != nullptr && XTestQueryExtension (asDisplay (display), &unused, &unused, &unused, &unused);
}

void XKeyboard::type (const juce::String& text) const
{
    // A lower-case Latin letter or digit has a keysym equal to its character code, so it is passed
    // on as it is.
    for (auto c : text)
        press (c == ' ' ? (unsigned long) XK_space : (unsigned long) c);
}

void XKeyboard::pressReturn() const { press (XK_Return); }
void XKeyboard::pressEscape() const { press (XK_Escape); }

void XKeyboard::press (unsigned long keySym) const
{
    if (display == nullptr)
        return;

    const auto code = XKeysymToKeycode (asDisplay (display), (KeySym) keySym);
    XTestFakeKeyEvent (asDisplay (display), code, True, CurrentTime);
    XTestFakeKeyEvent (asDisplay (display), code, False, CurrentTime);
    // XSync waits until the server has processed both fake events, so the key has been handled
    // before press returns.
    XSync (asDisplay (display), False);
}

namespace
{
/** A connection of its own for one question, closed when it goes. */
struct XConnection
{
    XConnection() : display (XOpenDisplay (nullptr)) {}
    ~XConnection() { if (display != nullptr) XCloseDisplay (display); }

    Display* display;
};

::Window windowOf (juce::ComponentPeer& peer) { return (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle()); }
} // namespace

juce::Rectangle<int> XWindowPlacement::onScreen (juce::ComponentPeer& peer)
{
    const XConnection x;
    ::Window root {}, child {};
    int localX = 0, localY = 0, screenX = 0, screenY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    // XGetGeometry gives the size, and the window's origin translated into root coordinates gives
    // its place on the screen; either call failing gives the empty rectangle.
    if (x.display == nullptr
        || XGetGeometry (x.display, windowOf (peer), &root, &localX, &localY, &width, &height, &border, &depth) == 0
        || XTranslateCoordinates (x.display, windowOf (peer), root, 0, 0, &screenX, &screenY, &child) == 0)
        return {};

    return { screenX, screenY, (int) width, (int) height };
}

std::optional<juce::Point<int>> XWindowPlacement::askedFor (juce::ComponentPeer& peer)
{
    const XConnection x;
    XSizeHints hints {};
    long supplied = 0;

    if (x.display == nullptr || XGetWMNormalHints (x.display, windowOf (peer), &hints, &supplied) == 0
        || (hints.flags & (USPosition | PPosition)) == 0)
        return std::nullopt;

    return juce::Point<int> (hints.x, hints.y);
}
