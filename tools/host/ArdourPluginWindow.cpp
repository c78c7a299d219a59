/*
 * Creates an X11 top-level window for embedding a plug-in editor, arranging its windows and
 * answering the window manager as a GTK-based host does. Impl opens its own display connection and
 * creates three windows: the top-level, a 1 × 1 focus child, and an editor parent below the
 * toolbar strip. It also sets the properties a window manager reads. It registers the connection's
 * descriptor with JUCE's Linux event loop, so handleEvents runs whenever X has data. handleEvents
 * answers only the WM_PROTOCOLS focus offers and pings. show and setEditorSize return early when
 * the display did not open, and drain pending events after flushing.
 */
#include "tools/host/ArdourPluginWindow.h"

#include <juce_events/juce_events.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace ondrel
{

struct ArdourPluginWindow::Impl
{
    Impl (int editorWidth, int editorHeight)
    {
        display = XOpenDisplay (nullptr);

        // On failure the Impl keeps a null display and no windows; the destructor and the public
        // actions check for this.
        if (display == nullptr)
            return;

        const auto screen = DefaultScreen (display);
        const auto root = RootWindow (display, screen);
        // Interned once, so handleEvents can compare message types and protocols by value.
        wmProtocols = XInternAtom (display, "WM_PROTOCOLS", False);
        wmTakeFocus = XInternAtom (display, "WM_TAKE_FOCUS", False);
        wmDeleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
        netWmPing = XInternAtom (display, "_NET_WM_PING", False);

        XSetWindowAttributes attributes {};
        attributes.background_pixel = 0x3c3c3c;
        // ClientMessage events are delivered whatever the mask, so the protocol messages arrive
        // without a mask bit.
        attributes.event_mask = StructureNotifyMask | FocusChangeMask | KeyPressMask | KeyReleaseMask
                              | ButtonPressMask | ButtonReleaseMask | PropertyChangeMask;

        // The window is toolbarHeight taller than the editor; a 600 × 400 editor gives a 600 × 434
        // window at (40, 40).
        topLevel = XCreateWindow (display, root, 40, 40, (unsigned int) editorWidth,
                                  (unsigned int) (editorHeight + toolbarHeight), 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWBackPixel | CWEventMask, &attributes);

        // GTK's focus window: it sits just outside the window, so the pointer is never in it, and
        // the keys it gets while it holds the focus are the host's to handle.
        attributes.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask;
        focusWindow = XCreateWindow (display, topLevel, -1, -1, 1, 1, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWEventMask, &attributes);

        attributes.event_mask = StructureNotifyMask | SubstructureNotifyMask;
        // Placed at y = toolbarHeight with the editor's size; its mask reports structure changes
        // of the editor attached inside it.
        editorParent = XCreateWindow (display, topLevel, 0, toolbarHeight, (unsigned int) editorWidth,
                                      (unsigned int) editorHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWBackPixel | CWEventMask, &attributes);

        // The title and class hint copy what such a host sets; window managers can match rules on
        // them.
        XStoreName (display, topLevel, "Chorus: Norvessa Ondrel (by Norvessa) [VST3]");

        XClassHint classHint {};
        char name[] = "ardour-7.3.0~ds0", className[] = "Ardour-7.3.0~ds0";
        classHint.res_name = name;
        classHint.res_class = className;
        XSetClassHint (display, topLevel, &classHint);

        XWMHints hints {};
        // An input hint of True together with WM_TAKE_FOCUS in the protocols is ICCCM's locally
        // active focus model.
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints (display, topLevel, &hints);

        Atom protocols[] = { wmDeleteWindow, wmTakeFocus, netWmPing };
        // The count 3 must match the array's length.
        XSetWMProtocols (display, topLevel, protocols, 3);

        const auto type = XInternAtom (display, "_NET_WM_WINDOW_TYPE", False);
        const auto utility = XInternAtom (display, "_NET_WM_WINDOW_TYPE_UTILITY", False);
        // A utility window type, which window managers often decorate and place differently.
        XChangeProperty (display, topLevel, type, XA_ATOM, 32, PropModeReplace, (unsigned char*) &utility, 1);

        const auto userTimeWindow = XInternAtom (display, "_NET_WM_USER_TIME_WINDOW", False);
        // Under EWMH the window manager reads the user time from this window instead of the
        // top-level.
        XChangeProperty (display, topLevel, userTimeWindow, XA_WINDOW, 32, PropModeReplace, (unsigned char*) &focusWindow, 1);

        // Only the children are mapped here; the top-level waits for show().
        XMapWindow (display, focusWindow);
        XMapWindow (display, editorParent);
        XFlush (display);

        // The callback captures this, so the destructor must unregister it before the Impl goes
        // away.
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { handleEvents(); });
    }

    ~Impl()
    {
        if (display == nullptr)
            return;

        // Unregistering first keeps the callback from running on a closed display; destroying the
        // top-level also destroys its children.
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        XDestroyWindow (display, topLevel);
        XCloseDisplay (display);
    }

    void handleEvents()
    {
        // Loops while events are queued, so one wakeup of the descriptor drains everything Xlib
        // has read.
        while (XPending (display) > 0)
        {
            XEvent event {};
            XNextEvent (display, &event);

            // Every event other than a WM_PROTOCOLS client message is dropped.
            if (event.type != ClientMessage || event.xclient.message_type != wmProtocols)
                continue;

            const auto protocol = (Atom) event.xclient.data.l[0];

            if (protocol == wmTakeFocus)
            {
                // What GTK does with the offer: the focus goes to its focus window, at the time
                // the window manager gave.
                XSetInputFocus (display, focusWindow, RevertToParent, (Time) event.xclient.data.l[1]);
                XFlush (display);
            }
            else if (protocol == netWmPing)
            {
                // EWMH's ping reply: the same message, with its window set to the root, sent back
                // to the root.
                event.xclient.window = DefaultRootWindow (display);
                XSendEvent (display, event.xclient.window, False,
                            SubstructureNotifyMask | SubstructureRedirectMask, &event);
                XFlush (display);
            }
        }
    }

    Display* display = nullptr;
    ::Window topLevel = 0, focusWindow = 0, editorParent = 0;
    Atom wmProtocols = 0, wmTakeFocus = 0, wmDeleteWindow = 0, netWmPing = 0;
};

ArdourPluginWindow::ArdourPluginWindow (int editorWidth, int editorHeight)
    : impl (std::make_unique<Impl> (editorWidth, editorHeight))
{
}

ArdourPluginWindow::~ArdourPluginWindow() = default;

// The window getters return 0 when the display never opened, because the fields keep their
// defaults.
bool ArdourPluginWindow::isOpen() const noexcept          { return impl->display != nullptr; }
unsigned long ArdourPluginWindow::getEditorParent() const noexcept { return impl->editorParent; }
unsigned long ArdourPluginWindow::getTopLevel() const noexcept     { return impl->topLevel; }
unsigned long ArdourPluginWindow::getFocusWindow() const noexcept  { return impl->focusWindow; }

void ArdourPluginWindow::setEditorSize (int width, int height)
{
    if (impl->display == nullptr)
        return;

    // The top-level keeps the toolbar strip above the editor; a 500 × 300 editor makes a 500 × 334
    // top-level.
    XResizeWindow (impl->display, impl->editorParent, (unsigned int) width, (unsigned int) height);
    XResizeWindow (impl->display, impl->topLevel, (unsigned int) width, (unsigned int) (height + toolbarHeight));
    XFlush (impl->display);
    // Drains whatever the resize produced, including focus offers and pings.
    impl->handleEvents();
}

void ArdourPluginWindow::show()
{
    if (impl->display == nullptr)
        return;

    // Maps the top-level and raises it; its children were already mapped, so they appear with it.
    XMapRaised (impl->display, impl->topLevel);
    XFlush (impl->display);
    impl->handleEvents();
}

} // namespace ondrel
