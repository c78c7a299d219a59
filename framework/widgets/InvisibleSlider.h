#pragma once

#include "framework/widgets/QVRSlider.h"

namespace juce
{

/** A QVRSlider that draws nothing: an invisible drag area over something else that shows the
    value. With `inverted` the value runs against the direction of the drag.
*/
class InvisibleSlider : public QVRSlider
{
public:
    InvisibleSlider() = default;

    void paint (Graphics&) override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    bool inverted = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InvisibleSlider)
};

} // namespace juce
