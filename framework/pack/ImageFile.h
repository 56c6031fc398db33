#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace qx::pack
{
/** The image in an image file held in memory (PNG, JPEG or GIF, recognised by content), or a null image.

    Each format is decoded here rather than through juce::ImageFileFormat, so one damaged file cannot take the
    whole host down: built against the system's libpng and libjpeg, JUCE's loaders return from the libraries'
    fatal-error callbacks, which must never return, so PNG and JPEG go to the libraries with their own error
    recovery; JUCE's GIF loader trusts the file's LZW data, so GIF is decoded here (GifFile.h). The result
    matches JUCE's: PNG with alpha and GIF with a transparent colour as premultiplied ARGB, everything else
    RGB. A file whose header declares a size beyond the pack's limits (ImageHeader.h) is refused before
    anything is allocated for its pixels. */
juce::Image loadImageFile(const std::uint8_t* data, std::size_t size);
} // namespace qx::pack
