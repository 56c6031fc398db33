#include "ui/ChromeFont.h"

#include "platform/JuceCompat.h"

namespace qx::ui
{
juce::Font chromeFont(float height, int weight)
{
    juce::ignoreUnused(weight);
    // Condensed bold stand-in of the panel face: the same width class, so layouts hold.
    return qx::compat::makeFont(height, juce::Font::bold).withHorizontalScale(0.82f);
}

juce::Colour withAlphaScaled(juce::Colour colour, float factor)
{
    const auto alpha = juce::jlimit(0, 255, juce::roundToInt((float) colour.getAlpha() * factor));
    return colour.withAlpha((juce::uint8) alpha);
}
} // namespace qx::ui
