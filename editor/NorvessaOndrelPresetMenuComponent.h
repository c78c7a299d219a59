#pragma once

#include "editor/NorvessaPresetMenuComponent.h"

/** The product's preset bar: the brand bar laid out for the 300 × 40 strip of the main panel. */
class NorvessaOndrelPresetMenuComponent : public juce::NorvessaPresetMenuComponent
{
public:
    using juce::NorvessaPresetMenuComponent::NorvessaPresetMenuComponent;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorvessaOndrelPresetMenuComponent)
};
