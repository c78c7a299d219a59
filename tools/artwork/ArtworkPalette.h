#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the panel's pictures. The accents and text colours are those the editor
// draws with, so that everything painted over the pictures later reads well.
namespace ondrel::artwork::palette
{
    // Accents of the product look-and-feel.
    inline const juce::Colour teal              { 0xFF00FED5 };
    inline const juce::Colour tealHighlight     { 0xFFCEFFFF };
    inline const juce::Colour tealGlow          { 0x8201FEBE };
    inline const juce::Colour purple            { 0xFF6F26FF };
    inline const juce::Colour purpleHighlight   { 0xFFFED2FE };
    inline const juce::Colour purpleGlow        { 0x826F26FF };

    // Texts and frames the editor draws over the pictures.
    inline const juce::Colour textDark          { 0xFF2D2D31 };
    inline const juce::Colour textLight         { 0xFFA09EA6 };
    inline const juce::Colour textMuted         { 0xFF83838C };
    inline const juce::Colour sliderFrame       { 0xFF5A595D };
    inline const juce::Colour hintText          { 0xFF2B2D34 };

    // Picture buttons of the preset bar.
    inline const juce::Colour iconNormal        { 0xFFA09EA6 };
    inline const juce::Colour presetIconOver    { 0xFF4A494B };
    inline const juce::Colour iconDown          { 0xFFF7F4FF };
    inline const juce::Colour iconOver          { 0xFFD6D4DC };

    // Surfaces.
    inline const juce::Colour chassis           { 0xFF141518 };
    inline const juce::Colour bandTop           { 0xFF2A2B30 };
    inline const juce::Colour bandBottom        { 0xFF1D1E22 };
    inline const juce::Colour lightPlateTop     { 0xFFDCDDE1 };
    inline const juce::Colour lightPlateBottom  { 0xFFC6C7CC };
    inline const juce::Colour darkPlateTop      { 0xFF2A2B30 };
    inline const juce::Colour darkPlateBottom   { 0xFF1F2024 };
    inline const juce::Colour recess            { 0xFF0F1013 };
    inline const juce::Colour displayGlass      { 0xFF09090C };
    inline const juce::Colour well              { 0xFF1E1F23 };
    inline const juce::Colour hintStripTop      { 0xFFDEDFE3 };
    inline const juce::Colour hintStripBottom   { 0xFFCBCCD1 };

    // Knob caps.
    inline const juce::Colour skirtTop          { 0xFF45464C };
    inline const juce::Colour skirtBottom       { 0xFF17181B };
    inline const juce::Colour metalBase         { 0xFFB9BBC1 };
    inline const juce::Colour pointerEngraving  { 0xFF232428 };
    inline const juce::Colour pointerMark       { 0xFFF7F4FF };
}
