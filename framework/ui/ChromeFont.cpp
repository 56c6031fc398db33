/*
 * Fetches chrome fonts from the panel's drawing code and dims colours through their alpha.
 */
#include "ui/ChromeFont.h"

#include "analog/PanelDrawing.h"

namespace qx::ui
{
juce::Font chromeFont(float height, int weight)
{
    return qx::analog::panelFont(height, weight);
}

juce::Colour withAlphaScaled(juce::Colour colour, float factor)
{
    // Limited before the cast to uint8, where 300 would wrap to 44.
    const auto alpha = juce::jlimit(0, 255, juce::roundToInt((float)colour.getAlpha() * factor));
    return colour.withAlpha((juce::uint8)alpha);
}
} // namespace qx::ui
