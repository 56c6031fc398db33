#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::ui
{
/** The chrome's typeface at a height in pixels: weight 0 is the medium cut, 1 the semi-bold.
    Every text of the editor frame is set in it, so the frame and the panel read as one. */
juce::Font chromeFont(float height, int weight);

/** Multiplies a colour's alpha by a factor, rounded and capped at 255 (the chrome's dimming). */
juce::Colour withAlphaScaled(juce::Colour colour, float factor);
} // namespace qx::ui
