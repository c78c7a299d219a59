/*
 * Reads window pixels directly from the X server through a short-lived Xlib connection opened on
 * each call. grab finds the component's native window, translates its origin to root coordinates
 * and copies that screen rectangle from the root window. It then converts each pixel to 8-bit RGB
 * using the image's channel masks. movePointerAway warps the pointer to the bottom-right corner
 * and syncs before returning.
 */
#include "tools/screenshot/WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace ondrel
{
namespace
{
/** A connection of our own to the X server, closed when it goes out of scope. */
struct DisplayConnection
{
    // XOpenDisplay with a null name uses the DISPLAY environment variable. Each caller checks for
    // a null display and returns early.
    DisplayConnection() : display (XOpenDisplay (nullptr)) {}
    ~DisplayConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display;

    JUCE_DECLARE_NON_COPYABLE (DisplayConnection)
};

struct ImageDeleter
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};

/** Shift that brings a channel's mask down to its lowest bit. */
int maskShift (unsigned long mask)
{
    // A mask of 0xff00 shifts eight times. A zero mask returns 0 instead of looping forever.
    int shift = 0;

    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }

    return shift;
}

juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    // Scales the channel to 0–255 whatever its bit width. For a 5-bit mask, a value of 31 gives
    // 31*255/31 = 255, and 16 gives 131.
    const auto value = (pixel & mask) >> maskShift (mask);
    const auto maximum = mask >> maskShift (mask);
    return maximum == 0 ? 0 : (juce::uint8) ((value * 255) / maximum);
}

::Window windowOf (juce::Component& onDesktop)
{
    // A JUCE window's native handle on Linux is the X window id, carried in a pointer.
    return (::Window) reinterpret_cast<juce::pointer_sized_uint> (onDesktop.getWindowHandle());
}
} // namespace

juce::Point<int> WindowCapture::getWindowSize (juce::Component& onDesktop)
{
    DisplayConnection connection;
    const auto window = windowOf (onDesktop);

    if (connection.display == nullptr || window == 0)
        return {};

    XWindowAttributes attributes {};

    if (XGetWindowAttributes (connection.display, window, &attributes) == 0)
        return {};

    return { attributes.width, attributes.height };
}

juce::Image WindowCapture::grab (juce::Component& onDesktop)
{
    DisplayConnection connection;
    const auto window = windowOf (onDesktop);

    if (connection.display == nullptr || window == 0)
        return {};

    XWindowAttributes attributes {};

    if (XGetWindowAttributes (connection.display, window, &attributes) == 0
        || attributes.width <= 0 || attributes.height <= 0)
        return {};

    // Read from the root window, so that the child windows of an embedded plug-in are included.
    const auto root = DefaultRootWindow (connection.display);
    int screenX = 0, screenY = 0;
    ::Window child = 0;
    // The window's origin in root coordinates gives the screen rectangle to read; the child output
    // is not needed.
    XTranslateCoordinates (connection.display, window, root, 0, 0, &screenX, &screenY, &child);

    std::unique_ptr<XImage, ImageDeleter> pixels (XGetImage (connection.display, root, screenX, screenY,
                                                             (unsigned int) attributes.width,
                                                             (unsigned int) attributes.height,
                                                             AllPlanes, ZPixmap));
    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    // XGetPixel handles any depth and byte order the server uses, at the cost of one call per
    // pixel.
    for (int y = 0; y < attributes.height; ++y)
    {
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (pixels.get(), x, y);
            data.setPixelColour (x, y, juce::Colour (channel (pixel, pixels->red_mask),
                                                     channel (pixel, pixels->green_mask),
                                                     channel (pixel, pixels->blue_mask)));
        }
    }

    return image;
}

void WindowCapture::movePointerAway()
{
    DisplayConnection connection;

    if (connection.display == nullptr)
        return;

    const auto root = DefaultRootWindow (connection.display);
    const auto* screen = DefaultScreenOfDisplay (connection.display);
    XWarpPointer (connection.display, 0, root, 0, 0, 0, 0, WidthOfScreen (screen) - 1, HeightOfScreen (screen) - 1);
    // XSync waits until the server has carried out the warp, before the connection closes.
    XSync (connection.display, False);
}

} // namespace ondrel
