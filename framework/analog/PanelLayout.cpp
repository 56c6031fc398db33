#include "analog/PanelLayout.h"

#include <cmath>

namespace qx::analog
{
juce::Rectangle<int> scaledDesignRect(juce::Rectangle<float> design, float scale, bool square)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const auto r = [scale](float v) { return int(std::nearbyint(v * scale)); };
    const auto w = r(design.getWidth());
    return {r(design.getX()), r(design.getY()), w, square ? w : r(design.getHeight())};
}
} // namespace qx::analog
