#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::analog
{
/** Draws a named image as a single-colour mark: only its alpha counts, filled with `colour`,
    scaled to fit `area` and centred there. A missing image draws nothing. */
void drawMark(juce::Graphics& g, const char* name, juce::Rectangle<float> area, juce::Colour colour);

/** Where a mark of the given image size lands inside `area`. */
juce::Rectangle<float> markPlacement(float imageWidth, float imageHeight, juce::Rectangle<float> area);
} // namespace qx::analog

namespace qxt
{
/** An image of the program's generated resources (e.g. "banner_jpg"), decoded once through the
    image cache; null when the resource is absent. */
juce::Image resourceImage(const juce::String& resourceName);
} // namespace qxt
