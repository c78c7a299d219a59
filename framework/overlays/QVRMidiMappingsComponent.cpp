/*
 * Lays out the MIDI mapping overlay: a title, then a viewport that scrolls a grid of owned row
 * components stacked with a 3 px gap. Row height is 2% of the grid's width. The grid's height is
 * the stack's height but at least 200, so getGridHeight and layOutRows share the same spacing. The
 * grid paints only its empty message, and a click on the overlay outside the viewport hides it.
 */
#include "framework/overlays/QVRMidiMappingsComponent.h"

namespace juce
{

QVRMidiMappingGrid::QVRMidiMappingGrid() = default;
QVRMidiMappingGrid::~QVRMidiMappingGrid() = default;

int QVRMidiMappingGrid::getGridHeight (int numRows, int gridWidth) noexcept
{
    // Example: width 500 gives rows of 10 px plus a 3 px gap. So 5 rows need 65 px and get 200,
    // while 30 rows get 390.
    return jmax (numRows * (getRowHeight (gridWidth) + 3), 200);
}

void QVRMidiMappingGrid::paint (Graphics& g)
{
    // Rows draw themselves, so text is painted only in the empty state.
    if (! rows.isEmpty())
        return;

    g.setColour (Colours::white);
    g.setFont (Font (0.1f * (float) getHeight()));
    g.drawText ("No MIDI mappings", Rectangle<float> (0.0f, 100.0f, (float) getWidth(), 50.0f),
                Justification::centred, true);
}

void QVRMidiMappingGrid::resized()
{
    // Changing the own height calls resized() again, which then finds the height right.
    setSize (getWidth(), getGridHeight (rows.size(), getWidth()));
    layOutRows();
}

void QVRMidiMappingGrid::layOutRows()
{
    const auto rowHeight = getRowHeight (getWidth());

    for (int i = 0; i < rows.size(); ++i)
        rows.getUnchecked (i)->setBounds (0, i * (rowHeight + 3), getWidth(), rowHeight);
}

//==============================================================================
void QVRMidiMappingsComponent::GridViewport::paint (Graphics& g)
{
    g.fillAll (Colours::darkgrey.withAlpha (0.2f));
}

QVRMidiMappingsComponent::QVRMidiMappingsComponent()
{
    grid.setVisible (true);
    // The false argument means the viewport does not delete the grid, which is a member. The
    // destructor detaches it before members are destroyed.
    viewport.setViewedComponent (&grid, false);
    // Only the vertical scrollbar shows, since the grid is given the viewport's width.
    viewport.setScrollBarsShown (true, false);
    viewport.getVerticalScrollBar().setColour (ScrollBar::thumbColourId, Colours::silver);
    addAndMakeVisible (viewport);
}

QVRMidiMappingsComponent::~QVRMidiMappingsComponent()
{
    viewport.setViewedComponent (nullptr, false);
}

void QVRMidiMappingsComponent::paint (Graphics& g)
{
    g.fillAll (Colours::black.withAlpha (0.8f));
    g.setColour (Colours::white);
    g.setFont (Font (0.05f * (float) getHeight()));
    g.drawText ("MIDI Mappings", Rectangle<float> (0.0f, 20.0f, (float) getWidth(), 50.0f),
                Justification::centred, true);
}

void QVRMidiMappingsComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The viewport is inset 50 px left and right and 70 px top and bottom.
    viewport.setBounds (50, 70, w - 100, h - 140);

    grid.setTopLeftPosition (50, 70);
    // The grid's width matches the viewport's and its height comes from the row count, and rows
    // are placed again on each resize of the overlay.
    grid.setSize (w - 100, QVRMidiMappingGrid::getGridHeight (grid.rows.size(), w - 100));
    grid.layOutRows();
}

void QVRMidiMappingsComponent::mouseDown (const MouseEvent&)
{
    setVisible (false);
}

} // namespace juce
