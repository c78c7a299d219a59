/*
 * Checks the MIDI mappings list: a viewport showing a grid of stacked rows with a minimum height,
 * and that any press hides the list.
 */
#include "framework/overlays/QVRMidiMappingsComponent.h"

#include <gtest/gtest.h>

namespace
{
TEST (QVRMidiMappingsComponent, EmptyListLeavesTheGridAtLeast200High)
{
    juce::QVRMidiMappingsComponent list;
    list.setSize (700, 700);

    // At 700 by 700 the viewport is inset 50 at the sides and 70 at the top and bottom. The
    // vertical scroll bar shows even though the 200-high grid fits in 560.
    EXPECT_EQ (list.viewport.getBounds(), juce::Rectangle<int> (50, 70, 600, 560));
    EXPECT_EQ (list.viewport.getViewedComponent(), &list.grid);
    EXPECT_TRUE (list.grid.isVisible());
    EXPECT_EQ (list.grid.getWidth(), 600);
    EXPECT_EQ (list.grid.getHeight(), 200);
    EXPECT_TRUE (list.viewport.isVerticalScrollBarShown());
    EXPECT_FALSE (list.viewport.isHorizontalScrollBarShown());
    EXPECT_EQ (list.viewport.getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), juce::Colours::silver);
}

TEST (QVRMidiMappingsComponent, RowsStackUnderEachOther)
{
    struct Case
    {
        int rows;
        int gridWidth;
        int rowHeight;   // 2 % of the width, truncated
        int gridHeight;  // rows x (row height + 3 gap), at least 200
    };

    // For example, 30 rows at width 700 give rows 14 high and a grid of 30 x 17 = 510. Three rows
    // need only 45, so the grid stays at 200.
    const Case cases[] = {
        { 0, 600, 12, 200 },
        { 3, 600, 12, 200 },
        { 20, 600, 12, 300 },
        { 20, 649, 12, 300 },
        { 30, 700, 14, 510 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rows) + " rows at " + juce::String (c.gridWidth));
        juce::QVRMidiMappingGrid grid;

        for (int i = 0; i < c.rows; ++i)
            grid.addAndMakeVisible (grid.rows.add (std::make_unique<juce::Component>()));

        // The height passed here is replaced by the grid's own.
        grid.setSize (c.gridWidth, 10);

        EXPECT_EQ (grid.getHeight(), c.gridHeight);

        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ (grid.rows[i]->getBounds(), juce::Rectangle<int> (0, i * (c.rowHeight + 3), c.gridWidth, c.rowHeight));
    }
}

TEST (QVRMidiMappingsComponent, ClickHidesTheList)
{
    juce::QVRMidiMappingsComponent list;
    list.setSize (700, 700);
    list.setVisible (true);

    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f },
                                  {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list, juce::Time::getCurrentTime(),
                                  { 10.0f, 10.0f }, juce::Time::getCurrentTime(), 1, false);
    // A plain press with no mouse button held still hides the list.
    list.mouseDown (click);

    EXPECT_FALSE (list.isVisible());
}
} // namespace
