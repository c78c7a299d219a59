#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** A push button that draws a rounded background and a chevron with a soft shadow. */
class QVRArrowButton : public Button
{
public:
    /** The chevron points left, turned by `rotation` radians about its centre. */
    QVRArrowButton (const String& name, float rotation, Colour arrowColour);

    void paintButton (Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** 0: a stroked chevron in a centred box; 1: a filled shape with a margin of 6. */
    int arrowStyle = 0;
    Colour arrowColour;
    Path arrowPath;
    bool drawBackground = true;

    /** Where the chevron goes for a button of this size, before its shadow and stroke. */
    Path getPlacedArrow (float width, float height) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRArrowButton)
};

} // namespace juce
