#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace qx::pack
{
/** The image held by a deciphered pack payload: either an image file (PNG, JPEG or GIF) or a masked image
    "QXJ1" (an opaque colour image with premultiplied colour plus a zlib stream of alpha bytes, which keeps
    large translucent strips far smaller than PNG). A null image when the payload cannot be decoded; a masked
    image that breaks its limits is never retried as a plain file. */
juce::Image decodeImage(const std::vector<std::uint8_t>& payload);

/** Size limits of a masked image. */
constexpr std::uint32_t maxMaskedWidth = 16384;
constexpr std::uint32_t maxMaskedHeight = 65536;
} // namespace qx::pack
