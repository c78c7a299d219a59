/*
 * Draws nothing, and with inverted set mirrors the mapping between drag position and value.
 */
#include "framework/widgets/InvisibleSlider.h"

namespace juce
{

void InvisibleSlider::paint (Graphics&) {}

double InvisibleSlider::proportionOfLengthToValue (double proportion)
{
    // Both mappings flip the proportion the same way, so they stay inverses: 0.25 maps as 0.75 and
    // back.
    return QVRSlider::proportionOfLengthToValue (inverted ? 1.0 - proportion : proportion);
}

double InvisibleSlider::valueToProportionOfLength (double value)
{
    const auto proportion = QVRSlider::valueToProportionOfLength (value);
    return inverted ? 1.0 - proportion : proportion;
}

} // namespace juce
