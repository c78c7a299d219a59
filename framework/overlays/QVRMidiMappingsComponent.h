#pragma once

#include "framework/base/QVRComponentBase.h"
#include "processor/QVRMidiMappingsModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The list of MIDI mappings as rows, or its empty text when there are none. */
class QVRMidiMappingGrid : public QVRComponentBase
{
public:
    QVRMidiMappingGrid();
    ~QVRMidiMappingGrid() override;

    void paint (Graphics& g) override;
    void resized() override;

    /** The height of each row for a grid of the given width. */
    static int getRowHeight (int gridWidth) noexcept { return (int) (0.02 * gridWidth); }

    /** The grid's height for its rows: their stack, and never less than 200. */
    static int getGridHeight (int numRows, int gridWidth) noexcept;

    /** Places each row under the one before, the grid's width wide. */
    void layOutRows();

    QVRMidiMappingsModel* mappingsModel = nullptr;
    OwnedArray<Component> rows;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRMidiMappingGrid)
};

/** The MIDI-mapping list overlay: covers the editor with a title and the scrolling grid; a
    click beside the grid hides it.
*/
class QVRMidiMappingsComponent : public QVRComponentBase
{
public:
    /** The viewport of the grid, tinted so the list stands out from the layer behind it. */
    class GridViewport : public Viewport
    {
    public:
        GridViewport() = default;
        void paint (Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridViewport)
    };

    QVRMidiMappingsComponent();
    ~QVRMidiMappingsComponent() override;

    void paint (Graphics& g) override;
    void resized() override;
    void mouseDown (const MouseEvent&) override;

    GridViewport viewport;
    QVRMidiMappingGrid grid;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRMidiMappingsComponent)
};

} // namespace juce
