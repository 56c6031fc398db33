#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace qx::pack
{
/** The image in an image file held in memory (PNG, JPEG or GIF, recognised by content), or a null image.

    PNG and JPEG are decoded here with the image libraries' own error recovery rather than through
    juce::ImageFileFormat: built against the system's libpng and libjpeg, JUCE's loaders return from the
    libraries' fatal-error callbacks, which must never return, so one damaged file would take the whole host
    down. The result matches JUCE's: PNG with alpha as premultiplied ARGB, everything else RGB; GIF goes
    to JUCE's own decoder. A file whose header declares a size beyond the pack's limits (ImageHeader.h) is
    refused before anything is allocated for its pixels. */
juce::Image loadImageFile(const std::uint8_t* data, std::size_t size);
} // namespace qx::pack
