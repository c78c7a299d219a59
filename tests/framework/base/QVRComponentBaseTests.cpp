/*
 * Checks the layout and scaling pieces beneath the editor: how the main container stacks its top
 * bar, view slot and bottom bar from base sizes times a scale, the children and debug colours it
 * starts with, the defaults of QVRComponentBase, how the view slot stretches panels, and how
 * setScale and paint behave on a panel. Scale and layout are separate steps. setScale walks down
 * through panel children and only sets their scale, while the container's resized turns base sizes
 * and the scale into bounds.
 */
#include "framework/base/QVRComponentBase.h"
#include "framework/base/QVRMainContainerComponent.h"

#include <gtest/gtest.h>

namespace
{

using Rect = juce::Rectangle<int>;

struct LayoutCase
{
    const char* name;
    // Base sizes fed to the container, then the scale and the three bounds expected from them.
    int width, topBar, mainView, bottomBarWidth, bottomBar;
    float scale;
    Rect top, view, bottom;
};

TEST (MainContainerLayout, StacksTheBarsAtBaseSizesTimesScale)
{
    // Each edge is the base size times the scale, to the nearest integer with halves to even.
    const LayoutCase cases[] {
        { "product at Medium", 700, 0, 700, 0, 0, 0.9f, { 0, 0, 630, 0 }, { 0, 0, 630, 630 }, { 0, 630, 0, 0 } },
        { "product at Large", 700, 0, 700, 0, 0, 1.0f, { 0, 0, 700, 0 }, { 0, 0, 700, 700 }, { 0, 700, 0, 0 } },
        { "product at Small", 700, 0, 700, 0, 0, 0.8f, { 0, 0, 560, 0 }, { 0, 0, 560, 560 }, { 0, 560, 0, 0 } },
        // 701 × 0.85 = 595.85
        { "rounds to nearest", 701, 0, 100, 0, 0, 0.85f, { 0, 0, 596, 0 }, { 0, 0, 596, 85 }, { 0, 85, 0, 0 } },
        // 5 × 0.5 = 2.5 goes down to 2, 7 × 0.5 = 3.5 up to 4, 3 × 0.5 = 1.5 up to 2.
        { "halves to even", 5, 3, 7, 7, 5, 0.5f, { 0, 0, 2, 2 }, { 0, 2, 2, 4 }, { 0, 5, 4, 2 } },
        // The heights are summed before scaling: (3 + 3) × 0.5 = 3, not 2 + 2.
        { "sums before scaling", 7, 3, 3, 5, 1, 0.5f, { 0, 0, 4, 2 }, { 0, 2, 4, 2 }, { 0, 3, 2, 0 } },
        { "bars of their own", 100, 20, 50, 60, 30, 2.0f, { 0, 0, 200, 40 }, { 0, 40, 200, 100 }, { 0, 140, 120, 60 } },
    };

    // In the last case each bar takes its own size: the top bar 100×2 by 20×2 = 200 by 40, the
    // view from y 40 at 50×2 = 100 high, and the bottom bar from y 140 at 60×2 by 30×2 = 120 by
    // 60.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QVRMainContainerComponent container;
        container.baseWidth = c.width;
        container.topBarHeight = c.topBar;
        container.mainViewHeight = c.mainView;
        container.bottomBarWidth = c.bottomBarWidth;
        container.bottomBarHeight = c.bottomBar;
        container.scale = c.scale;

        // resized is called directly on a container with no parent or bounds, so every edge comes
        // from the fields alone.
        container.resized();

        EXPECT_EQ (container.topBar.getBounds(), c.top);
        EXPECT_EQ (container.viewContainer.getBounds(), c.view);
        EXPECT_EQ (container.bottomBar.getBounds(), c.bottom);
    }
}

TEST (MainContainer, BuildsItsChildrenInOrderWithTheBottomBarHidden)
{
    QVRMainContainerComponent container;

    EXPECT_TRUE (container.isOpaque());
    ASSERT_EQ (container.getNumChildComponents(), 3);
    EXPECT_EQ (container.getChildComponent (0), &container.topBar);
    EXPECT_EQ (container.getChildComponent (1), &container.viewContainer);
    EXPECT_EQ (container.getChildComponent (2), &container.bottomBar);
    EXPECT_TRUE (container.topBar.isVisible());
    EXPECT_TRUE (container.viewContainer.isVisible());
    EXPECT_FALSE (container.bottomBar.isVisible());
    EXPECT_TRUE (container.viewContainer.isOpaque());
    EXPECT_FALSE (container.bottomBar.isOpaque());

    // All base sizes start at 0, so an unconfigured container lays each section out empty.
    for (auto size : { container.baseWidth, container.mainViewHeight, container.topBarHeight,
                       container.bottomBarWidth, container.bottomBarHeight })
        EXPECT_EQ (size, 0);

    struct DebugColour
    {
        const char* name;
        const juce::QVRComponentBase& bar;
        juce::uint32 argb;
    };

    // Each section fills its background with a fixed debug colour but starts with the outline off,
    // and since paint draws only when both are on, nothing shows until debugOutline is set.
    for (const auto& c : { DebugColour { "top bar", container.topBar, 0xFF008000 },
                           DebugColour { "view container", container.viewContainer, 0xFFFF0000 },
                           DebugColour { "bottom bar", container.bottomBar, 0xFFFFFF00 } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (c.bar.fillBackground);
        EXPECT_FALSE (c.bar.debugOutline);
        EXPECT_EQ (c.bar.backgroundColour.getARGB(), c.argb);
    }
}

TEST (ComponentBase, StartsWithItsDefaults)
{
    juce::QVRComponentBase panel;

    EXPECT_FALSE (panel.debugOutline);
    EXPECT_EQ (panel.scale, 1.0f);
    EXPECT_FALSE (panel.fillBackground);
    EXPECT_EQ (panel.backgroundColour, juce::Colours::black);
    // Panels want keyboard focus unless told otherwise.
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
}

TEST (ViewContainer, StretchesPanelsOverTheSlotAndLeavesOtherChildren)
{
    QVRViewContainerComponent slot;
    juce::QVRComponentBase panel;
    juce::Component plain;
    plain.setBounds (5, 6, 7, 8);
    panel.setBounds (1, 2, 3, 4);
    slot.addAndMakeVisible (plain);
    slot.addAndMakeVisible (panel);

    // Setting the slot's bounds runs its resized, which stretches each QVRComponentBase child over
    // the whole slot from (0, 0) and leaves plain components where they were.
    slot.setBounds (10, 20, 300, 200);

    EXPECT_EQ (panel.getBounds(), Rect (0, 0, 300, 200));
    EXPECT_EQ (plain.getBounds(), Rect (5, 6, 7, 8));
}

/** Records each call of setScale. */
struct CountingPanel : juce::QVRComponentBase
{
    void setScale (float newScale) override
    {
        // Counting before delegating keeps the base walk running, so it still reaches this panel's
        // own children.
        ++calls;
        juce::QVRComponentBase::setScale (newScale);
    }

    int calls = 0;
};

TEST (ComponentBaseScale, HandsTheScaleDownThroughPanelsOnly)
{
    CountingPanel root, child, grandChild, settledChild, hiddenBelowSettled, belowPlain;
    juce::Component plain;

    root.addAndMakeVisible (child);
    child.addAndMakeVisible (grandChild);
    root.addAndMakeVisible (settledChild);
    settledChild.addAndMakeVisible (hiddenBelowSettled);
    root.addAndMakeVisible (plain);
    plain.addAndMakeVisible (belowPlain);

    // settledChild already matches the coming 0.8, which makes the walk skip it and its 0.5 child.
    settledChild.scale = 0.8f;
    hiddenBelowSettled.scale = 0.5f;

    // Both the field and the call carry 0.8; the checks that follow concern only what lies below
    // the root.
    root.scale = 0.8f;
    root.setScale (0.8f);

    EXPECT_EQ (child.scale, 0.8f);
    EXPECT_EQ (child.calls, 1);
    EXPECT_EQ (grandChild.scale, 0.8f);
    EXPECT_EQ (grandChild.calls, 1);

    // A child already at the scale is skipped, and so is everything below it.
    EXPECT_EQ (settledChild.calls, 0);
    EXPECT_EQ (hiddenBelowSettled.scale, 0.5f);
    EXPECT_EQ (hiddenBelowSettled.calls, 0);

    // A panel inside a plain component is out of the walk's reach.
    EXPECT_EQ (belowPlain.scale, 1.0f);
    EXPECT_EQ (belowPlain.calls, 0);
}

TEST (ComponentBaseScale, NeitherLaysOutNorRepaints)
{
    struct LayoutCounter : juce::QVRComponentBase
    {
        void resized() override { ++layouts; }
        int layouts = 0;
    };

    juce::QVRComponentBase root;
    LayoutCounter child;
    root.setBounds (0, 0, 50, 50);
    child.setBounds (0, 0, 50, 50);
    root.addAndMakeVisible (child);
    // setBounds on the child already ran resized once, so the counter is cleared after setup and
    // only counts what setScale causes.
    child.layouts = 0;

    // setScale only stores the scale: the child's bounds stay and its layout is not run.
    root.setScale (2.0f);

    EXPECT_EQ (child.scale, 2.0f);
    EXPECT_EQ (child.layouts, 0);
    EXPECT_EQ (child.getBounds(), Rect (0, 0, 50, 50));
}

TEST (ComponentBasePaint, DrawsOnlyWithDebugOutlineAndFill)
{
    struct Case
    {
        const char* name;
        bool debugOutline, fillBackground, paints;
    };

    // A colour the panel never draws, so any pixel still holding it was left untouched.
    const juce::Colour untouched (0xFF123456);
    const juce::Colour fill (0xFF0000FF);

    for (const auto& c : { Case { "neither", false, false, false },
                           Case { "fill without outline", false, true, false },
                           Case { "outline without fill", true, false, false },
                           Case { "both", true, true, true } })
    {
        SCOPED_TRACE (c.name);
        juce::QVRComponentBase panel;
        panel.setBounds (0, 0, 10, 8);
        panel.debugOutline = c.debugOutline;
        panel.fillBackground = c.fillBackground;
        panel.backgroundColour = fill;

        juce::Image image (juce::Image::ARGB, 10, 8, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), untouched);
        {
            // Graphics is scoped so drawing is finished before the pixels are read.
            juce::Graphics g (image);
            panel.paint (g);
        }

        const auto corner = image.getPixelAt (0, 0);
        const auto inside = image.getPixelAt (5, 4);

        // With both flags on, the fill covers the interior and a yellow outline covers the edge
        // pixels, checked at the opposite corners (0, 0) and (9, 7).
        if (c.paints)
        {
            EXPECT_EQ (corner, juce::Colours::yellow);
            EXPECT_EQ (inside, fill);
            EXPECT_EQ (image.getPixelAt (9, 7), juce::Colours::yellow);
        }
        else
        {
            EXPECT_EQ (corner, untouched);
            EXPECT_EQ (inside, untouched);
        }
    }
}

} // namespace
