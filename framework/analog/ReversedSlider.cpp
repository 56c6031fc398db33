#include "analog/ReversedSlider.h"

namespace qx::analog
{
double ReversedSlider::proportionOfLengthToValue(double proportion)
{
    return juce::Slider::proportionOfLengthToValue(1.0 - proportion);
}

double ReversedSlider::valueToProportionOfLength(double value)
{
    return 1.0 - juce::Slider::valueToProportionOfLength(value);
}
} // namespace qx::analog
