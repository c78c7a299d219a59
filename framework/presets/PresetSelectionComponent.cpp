/*
 * A preset strip made of a previous arrow, an editable name label and a next arrow. Arrow clicks
 * and presses on the label are passed to the onPrevious, onNext and onLabelMouseDown callbacks.
 * Edits are reported through onTextEdited only when the editor was closed after Return was seen.
 * resized lays the three parts out on a grid and scales the label's font to the width.
 */
#include "framework/presets/PresetSelectionComponent.h"

#include <utility>

namespace juce
{

namespace
{
    // These give the starting bounds before any resize: 40 + 390 + 40 = 480 wide, 56 high.
    constexpr int arrowWidth = 40;
    constexpr int stripHeight = 56;
    constexpr int labelWidth = 390;
} // namespace

PresetSelectionComponent::PresetSelectionComponent()
{
    previousButton = std::make_unique<QVRArrowButton> ("previous", 0.0f, Colours::white);
    addArrow (*previousButton, 0, Button::ConnectedOnRight);

    nameLabel.setFont (Font (32.0f, Font::plain));
    nameLabel.setBounds (arrowWidth, 0, labelWidth, stripHeight);
    nameLabel.setText ("Default", dontSendNotification);
    // Edits start on a double click only, and losing focus discards the typed text.
    nameLabel.setEditable (false, true, true);
    nameLabel.addListener (this);
    // Presses on the label reach mouseDown through this listener, which the destructor removes so
    // the label keeps no pointer to this strip.
    nameLabel.addMouseListener (this, true);
    nameLabel.setJustificationType (Justification::centred);
    nameLabel.setColour (Label::backgroundColourId, findColour (ResizableWindow::backgroundColourId));
    nameLabel.setColour (Label::outlineColourId, Colours::lightgrey.darker (0.4f));
    addAndMakeVisible (nameLabel);

    nextButton = std::make_unique<QVRArrowButton> ("next", MathConstants<float>::pi, Colours::white);
    addArrow (*nextButton, arrowWidth + labelWidth, Button::ConnectedOnLeft);
}

PresetSelectionComponent::~PresetSelectionComponent()
{
    nameLabel.removeMouseListener (this);
}

void PresetSelectionComponent::addArrow (QVRArrowButton& arrow, int x, int connectedEdge)
{
    arrow.setBounds (x, 0, arrowWidth, stripHeight);
    arrow.setClickingTogglesState (false);
    arrow.addListener (this);
    arrow.setLookAndFeel (&arrowLookAndFeel);
    arrow.setConnectedEdges (connectedEdge);
    addAndMakeVisible (arrow);
}

void PresetSelectionComponent::mouseDown (const MouseEvent& e)
{
    // The listener also gets events from the label's children, so only presses on the label itself
    // are forwarded.
    if (e.eventComponent == &nameLabel && onLabelMouseDown != nullptr)
        onLabelMouseDown (e);
}

void PresetSelectionComponent::editorShown (Label* label, TextEditor& editor)
{
    if (label != &nameLabel)
        return;

    // The flag is cleared at the start of each edit so a Return from an earlier edit cannot
    // confirm this one.
    returnKeyWatcher.pressed = false;
    editor.addListener (&returnKeyWatcher);
}

void PresetSelectionComponent::editorHidden (Label* label, TextEditor& editor)
{
    if (label != &nameLabel)
        return;

    editor.removeListener (&returnKeyWatcher);
    // The flag is read and cleared together, so an edit that ended without Return, such as through
    // Escape or lost focus, renames nothing.
    const auto confirmed = std::exchange (returnKeyWatcher.pressed, false);

    if (confirmed && onTextEdited != nullptr)
        onTextEdited (editor.getText());
}

void PresetSelectionComponent::buttonClicked (Button* button)
{
    if (button == previousButton.get() && onPrevious != nullptr)
        onPrevious();
    else if (button == nextButton.get() && onNext != nullptr)
        onNext();
}

void PresetSelectionComponent::resized()
{
    const auto width = getWidth();
    // Each arrow column is 10% of the width, and the label takes what is left: at 480 wide, the
    // arrows are 48 px each and the label is 480 − 96 − 2 gaps = 382 px.
    const auto arrowColumn = Grid::Px ((int) ((float) width * 0.1f));

    Grid grid;
    grid.justifyItems = Grid::JustifyItems::stretch;
    grid.alignItems = Grid::AlignItems::stretch;
    grid.justifyContent = Grid::JustifyContent::stretch;
    grid.alignContent = Grid::AlignContent::stretch;
    grid.autoFlow = Grid::AutoFlow::row;
    grid.templateRows = { Grid::TrackInfo (Grid::Fr (1)) };
    grid.templateColumns = { Grid::TrackInfo (arrowColumn), Grid::TrackInfo (Grid::Fr (4)), Grid::TrackInfo (arrowColumn) };
    grid.columnGap = Grid::Px (1);
    grid.rowGap = Grid::Px (0);
    grid.items = { GridItem (*previousButton), GridItem (nameLabel), GridItem (*nextButton) };
    grid.performLayout (getLocalBounds());

    // The font height follows the width at 20 px per 300: a 480-wide strip gives 32 px.
    nameLabel.setFont (nameLabel.getFont().withHeight ((float) width * 20.0f / 300.0f));
}

} // namespace juce
