#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's look-and-feel unchanged; the product editor fills its colour table and installs it
    as the default for everything it does not style itself. */
class DefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DefaultLookAndFeel() = default;
    ~DefaultLookAndFeel() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookAndFeel)
};
