#include "editor/NorvessaOndrelPresetMenuComponent.h"

void NorvessaOndrelPresetMenuComponent::resized()
{
    const auto s = scale;
    const auto w = (float) getWidth();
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

    place (nameLabel, 10.0f, 0.0f, w - 80.0f, h);
    placeButton (*previousButton, 224.0f);
    placeButton (*nextButton, 247.0f);
    placeButton (*saveButton, 270.0f);
}
