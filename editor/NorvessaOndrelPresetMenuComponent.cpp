#include "editor/NorvessaOndrelPresetMenuComponent.h"

void NorvessaOndrelPresetMenuComponent::resized()
{
    const auto s = scale;
    const auto h = (float) getHeight();

    const auto place = [s] (juce::Component& child, float x, float y, float width, float height)
    {
        child.setBounds (juce::roundToInt (x * s), juce::roundToInt (y * s),
                         juce::roundToInt (width * s), juce::roundToInt (height * s));
    };

    // Each button takes the size of its normal picture, recorded when the pictures were set.
    const auto placeButton = [&place] (juce::QVRImageButton& button, float x)
    {
        place (button, x, 13.0f, (float) button.imageWidth, (float) button.imageHeight);
    };

    constexpr auto nameX = 10.0f, previousX = 224.0f, gapBeforeArrows = 4.0f;

    // The rename box fills the name's label and draws its outline along the edges: the label
    // ends short of the arrows, lest the outline run through the "◁" button, and keeps within
    // the dark strip that the panel's picture draws from 3 to 37 of the bar's height.
    constexpr auto stripInset = 3.0f;
    place (nameLabel, nameX, stripInset, previousX - gapBeforeArrows - nameX, h - 2.0f * stripInset);
    placeButton (*previousButton, previousX);
    placeButton (*nextButton, 247.0f);
    placeButton (*saveButton, 270.0f);
}
