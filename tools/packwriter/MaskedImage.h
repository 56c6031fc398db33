#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace qx::packwriter
{
/** A "QXJ1" masked image of `image`: its premultiplied colour as a JPEG of `quality` (0..1), then its alpha
    values as one zlib stream. Translucent film strips of shaded knobs shrink to a fraction of their PNG size
    this way; the reader clamps any colour the JPEG pushed above its alpha. */
std::vector<std::uint8_t> encodeMasked(const juce::Image& image, float quality);

/** Whether the image has any pixel that is not fully opaque. */
bool hasTransparency(const juce::Image& image);
} // namespace qx::packwriter
