#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::analog
{
/** The drawing helpers every painted part of the products goes through: named images, the panel typeface and
    single frames of film strips. Message thread only. A missing image or font never fails: the image is null
    (and draws nothing), the font falls back to the system's bold typeface. */

/** The image with this asset name ("korrin_plate.jpg"): from the bundle's asset pack, else from the
    binary's named resources under resourceName(name); cached in juce::ImageCache. Null when neither holds it. */
juce::Image panelImage(const char* name);

/** Barlow Condensed at `height` pixels; weight 0 is Medium, 1 SemiBold. */
juce::Font panelFont(float height, int weight);

/** Draws frame `index` (clamped to the strip) of a film strip of `frames` vertically stacked frames, stretched
    to `area`, at `opacity`. Leaves the context's opacity at 1 and its resampling quality high. */
void drawStripFrame(juce::Graphics& g, const juce::Image& strip, int frames, int index, juce::Rectangle<float> area,
                    float opacity);

//==============================================================================
/** Name of the generated resource that stands in for an asset: every "." and "-" becomes "_". */
juce::String resourceName(const char* name);

/** Source rows of one strip frame in a strip of the given size: frame height = height / frames (rounded down),
    index clamped to 0..frames - 1. An empty rectangle when the frame has no rows. */
juce::Rectangle<int> stripFrameBounds(int stripWidth, int stripHeight, int frames, int index);
} // namespace qx::analog
