#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace qx::pack
{
/** The image held by a deciphered pack payload: either an image file (PNG, JPEG or GIF) or a masked image
    "QXJ1" (an opaque colour image with premultiplied colour plus a zlib stream of alpha bytes, which keeps
    large translucent strips far smaller than PNG). A null image when the payload cannot be decoded, when an
    image is larger than the pack's limits (ImageHeader.h) or when a masked image's colour file declares
    another size than the masked header; all of that is checked before any pixel is allocated. A masked image
    that breaks its limits is never retried as a plain file. */
juce::Image decodeImage(const std::vector<std::uint8_t>& payload);
} // namespace qx::pack
