/*
 * Checks the editor end to end on a real X display. Its own Xlib connection reads the window's
 * size and pixels as the server has them, and a grab passes when the mean colour of each quarter
 * matches the matching quarter of the background picture. Mouse events sent through the peer check
 * the mapping from window to panel coordinates at scale 0.8 and that a double click reaches
 * componentSpecialClicked. The fixture sets scale-by-transform, puts the picture panel in the main
 * view and shows the editor on the desktop before each test.
 */
#include "EditorTestSupport.h"
#include "tools/host/HostXErrors.h"

#include <gtest/gtest.h>

#include <array>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

/** Our own connection to the X server, to see the editor's window as the server has it. */
class XServerView
{
public:
    // XOpenDisplay with nullptr uses the default display and returns null when none can be
    // reached, which SetUp reports through isOpen.
    XServerView() : display (XOpenDisplay (nullptr))
    {
        ondrel::ignoreXErrorsAsAHostDoes();
    }

    ~XServerView()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const noexcept { return display != nullptr; }

    juce::Rectangle<int> windowSize (juce::ComponentPeer& peer) const
    {
        ::Window root {};
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;

        // XGetGeometry returns zero on failure; the empty rectangle then never equals an expected
        // size, so a wait on it keeps polling.
        if (XGetGeometry (display, windowOf (peer), &root, &x, &y, &width, &height, &border, &depth) == 0)
            return {};

        return { (int) width, (int) height };
    }

    /** The window's pixels as the server has them. The window is raised first: other tests'
        windows may share the display, and what they cover is not kept.
    */
    juce::Image grab (juce::ComponentPeer& peer) const
    {
        XRaiseWindow (display, windowOf (peer));
        // XSync flushes the raise and waits until the server has handled it before the pixels are
        // read.
        XSync (display, False);
        const auto size = windowSize (peer);
        auto* image = XGetImage (display, windowOf (peer), 0, 0, (unsigned) size.getWidth(),
                                 (unsigned) size.getHeight(), AllPlanes, ZPixmap);

        // A failed grab gives an invalid Image, which showsScaled rejects.
        if (image == nullptr)
            return {};

        juce::Image result (juce::Image::RGB, size.getWidth(), size.getHeight(), false, juce::SoftwareImageType());

        for (int y = 0; y < size.getHeight(); ++y)
            for (int x = 0; x < size.getWidth(); ++x)
                result.setPixelAt (x, y, juce::Colour ((juce::uint32) XGetPixel (image, x, y)).withAlpha ((juce::uint8) 255));

        XDestroyImage (image);
        return result;
    }

private:
    // A JUCE peer on X keeps its window id in the native-handle pointer, hence the cast through an
    // integer of pointer size.
    static ::Window windowOf (juce::ComponentPeer& peer) { return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle(); }

    Display* display;
};

// Averages each channel over the area with rounding; the area must be non-empty, since its pixel
// count is the divisor.
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double sums[3] {};

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            sums[0] += colour.getRed();
            sums[1] += colour.getGreen();
            sums[2] += colour.getBlue();
        }

    const auto count = (double) area.getWidth() * area.getHeight();
    return juce::Colour ((juce::uint8) juce::roundToInt (sums[0] / count),
                         (juce::uint8) juce::roundToInt (sums[1] / count),
                         (juce::uint8) juce::roundToInt (sums[2] / count));
}

// Compares red, green and blue channel by channel; alpha is ignored.
bool closeTo (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Whether each quarter of `shown` has the mean colour of the same quarter of `picture`, as
    when the whole picture is drawn scaled into the window.
*/
bool showsScaled (const juce::Image& shown, const juce::Image& picture, juce::String& difference)
{
    if (! shown.isValid())
        return false;

    // The half is taken from the width alone, so the split assumes a square image: a 560 × 560
    // grab becomes four 280 × 280 squares.
    const auto quarters = [] (juce::Rectangle<int> whole)
    {
        const auto half = whole.getWidth() / 2;
        return std::array { whole.withSize (half, half), whole.withTrimmedLeft (half).withHeight (half),
                            whole.withTrimmedTop (half).withWidth (half), whole.withTrimmedLeft (half).withTrimmedTop (half) };
    };

    const auto shownQuarters = quarters (shown.getBounds());
    const auto pictureQuarters = quarters (picture.getBounds());
    difference.clear();

    for (size_t i = 0; i < shownQuarters.size(); ++i)
    {
        const auto a = meanColour (shown, shownQuarters[i]);
        const auto b = meanColour (picture, pictureQuarters[i]);

        // The tolerance of 4 per channel allows for the small colour shifts of drawing the picture
        // scaled.
        if (! closeTo (a, b, 4))
            difference << "quarter " << (int) i << ": " << a.toString() << " against " << b.toString() << "; ";
    }

    // difference gathers every failing quarter so the failure message names each one.
    return difference.isEmpty();
}

/** The editor base in a window of its own, scaled by transform like the product, with the
    picture panel in its main-view slot.
*/
class EditorWindowTest : public ::testing::Test, protected EditorFixture
{
protected:
    void SetUp() override
    {
        // Set before any scaling so the scale is applied as a transform, as in the product.
        editor->scaleByTransform = true;
        editor->mainContainer.viewContainer.addAndMakeVisible (panel);
        // The editor listens to the panel and its children, which is how a double click on the
        // panel reaches componentSpecialClicked.
        panel.addMouseListener (editor.get(), true);
        editor->setScale (false, 0.8f);
        editor->addToDesktop (0);
        editor->setVisible (true);

        // Checked after showing, so a missing display or peer stops the test before peer() is
        // dereferenced.
        ASSERT_TRUE (server.isOpen());
        ASSERT_NE (editor->getPeer(), nullptr);
    }

    // The panel is destroyed before the editor, so its listener entry for the editor is removed
    // first.
    void TearDown() override { panel.removeMouseListener (editor.get()); }

    juce::ComponentPeer& peer() const { return *editor->getPeer(); }

    // Timestamps are passed in so each test controls the gap between clicks and so whether they
    // count as a double click.
    void sendMouse (juce::Point<float> position, juce::ModifierKeys mods, juce::int64 time) const
    {
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                 position,
                                 mods,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation,
                                 time);
    }

    XServerView server;
    // Declared before the panel so the editor outlives it.
    std::unique_ptr<TestEditor> editor = makeEditor();
    PicturePanel panel;
};

TEST_F (EditorWindowTest, TheWindowTakesEachSizeAndShowsThePictureScaled)
{
    struct Case
    {
        const char* name;
        float scale;
        // For example 0.9 × 700 = 630.
        int window; // 700 base units times the scale
    };

    for (const auto& c : { Case { "Small", 0.8f, 560 }, Case { "Medium", 0.9f, 630 }, Case { "Large", 1.0f, 700 } })
    {
        SCOPED_TRACE (c.name);
        editor->setScale (false, c.scale);

        // Resizing reaches the server asynchronously, so the size is polled while messages are
        // pumped.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return server.windowSize (peer()) == juce::Rectangle<int> (c.window, c.window); }))
            << server.windowSize (peer()).toString();

        // The whole picture is drawn into the window, each quarter into its quarter.
        juce::String difference;
        // Repainting and reaching the server can take longer, hence the ten-second limit.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return showsScaled (server.grab (peer()), panel.picture, difference); }, 10000))
            << difference;
    }
}

TEST_F (EditorWindowTest, MouseEventsReachThePanelInItsBaseUnits)
{
    const auto start = juce::Time::currentTimeMillis();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // At 0.8, window point (400, 400) lies over the panel's (500, 500).
    sendMouse ({ 400.0f, 400.0f }, {}, start);
    // Move, press and release arrive 10 ms apart, forming one single click.
    sendMouse ({ 400.0f, 400.0f }, left, start + 10);
    sendMouse ({ 400.0f, 400.0f }, {}, start + 20);

    EXPECT_EQ (panel.mouseDowns, 1);
    EXPECT_EQ (panel.lastMouseDown, juce::Point<int> (500, 500));
    EXPECT_TRUE (editor->specialClicks.isEmpty());

    // A second click soon after is a double click, which the editor hears through the panel.
    sendMouse ({ 400.0f, 400.0f }, left, start + 60);
    sendMouse ({ 400.0f, 400.0f }, {}, start + 70);

    EXPECT_EQ (panel.mouseDowns, 2);
    ASSERT_EQ (editor->specialClicks.size(), 1);
    EXPECT_EQ (editor->specialClicks[0], &panel);
}

TEST_F (EditorWindowTest, RefreshTicksWhileShowing)
{
    // The processor is expected to report its editor as visible once the editor is on screen.
    EXPECT_TRUE (processor->editorVisible);

    const auto before = editor->refreshes;
    // Refresh runs repeatedly while the editor is shown; three more calls confirm it keeps running
    // rather than firing once.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->refreshes >= before + 3; }));
}

} // namespace
