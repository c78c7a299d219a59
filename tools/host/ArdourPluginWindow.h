#pragma once

#include <memory>

namespace ondrel
{

/** A plug-in window as Ardour 7.3 makes one on X11 for a VST3 editor, on the display in DISPLAY:
    a top-level window of the host's own, left to the window manager to decorate and focus, with
    a strip for the host's toolbar above a child window that the editor is attached to, and a
    1 x 1 focus window in the corner, as GTK keeps one. Like GTK, the window takes the window
    manager's offer of the keyboard focus (WM_TAKE_FOCUS) by giving the focus to that focus
    window, so the X focus stays on the host's window while the pointer is over the editor. The
    events of its X connection are handled by this program's message loop.
*/
class ArdourPluginWindow
{
public:
    /** Ardour's toolbar strip above the editor, in pixels. */
    static constexpr int toolbarHeight = 34;

    ArdourPluginWindow (int editorWidth, int editorHeight);
    ~ArdourPluginWindow();

    /** Whether the display could be opened and the windows made. */
    bool isOpen() const noexcept;

    /** The child window that an editor is attached to (kPlatformTypeX11EmbedWindowID). */
    unsigned long getEditorParent() const noexcept;

    /** The top-level window, which the window manager frames. */
    unsigned long getTopLevel() const noexcept;

    /** The 1 x 1 window that takes the keyboard focus offered to the top-level window. */
    unsigned long getFocusWindow() const noexcept;

    /** Resizes the editor's window and the top-level window around it. */
    void setEditorSize (int width, int height);

    /** Maps the windows; the window manager then frames and focuses the top-level window. */
    void show();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    ArdourPluginWindow (const ArdourPluginWindow&) = delete;
    ArdourPluginWindow& operator= (const ArdourPluginWindow&) = delete;
};

} // namespace ondrel
