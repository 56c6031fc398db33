#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::analog
{
/** A slider whose value runs against its travel: turned clockwise (towards the end angle) it lowers its value,
    and its strip is drawn from the reversed proportion, so frame 0 shows the highest value. For hardware
    whose scale is printed backwards. */
class ReversedSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;
};
} // namespace qx::analog
