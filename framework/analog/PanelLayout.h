#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::analog
{
/** A control's rectangle on a panel drawn at `scale` × its 1920-pixel design. Every edge value is scaled and
    rounded to the nearest integer on its own (halves to even), so controls keep their places on the plate at
    any width; a square control takes its rounded width as its height, so knobs never turn oval. */
juce::Rectangle<int> scaledDesignRect(juce::Rectangle<float> design, float scale, bool square);
} // namespace qx::analog
