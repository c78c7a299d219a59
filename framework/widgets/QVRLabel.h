#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The framework's label: JUCE's, under the framework's name, for captions and hint lines. */
class QVRLabel : public Label
{
public:
    using Label::Label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRLabel)
};

} // namespace juce
