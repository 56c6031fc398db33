#pragma once

#include "pack/ImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qx::pack
{
/** The first image of a GIF file, as far as the blocks before its pixel data tell.

    Only the first image counts, at its own size (the logical screen's size and the image's position on it are
    ignored), as JUCE's GIF loader does; the pixels are read here rather than by that loader, which trusts its
    input (an LZW code size or a chain of codes from a damaged file sends it past its tables). */
struct GifLayout
{
    ImageSize size;                    ///< the image descriptor's width and height
    std::uint8_t palette[256][3] = {}; ///< the global colour table overlaid by the image's own, RGB
    int transparent = -1;              ///< index of the transparent colour, from the last graphic control
                                       ///< extension before the image; -1 for none
    bool interlaced = false;           ///< rows in the four passes of an interlaced image
    int minCodeSize = 0;               ///< the LZW minimum code size, 2 to 8
    std::size_t dataStart = 0;         ///< offset of the first data sub-block
};

/** The layout of the first image of a GIF file (signature "GIF87a" or "GIF89a"): the header and the logical
    screen with its colour table, then any extensions, then the image descriptor, its colour table and its LZW
    minimum code size. Nothing when the file is cut short before the pixel data or holds anything else on the
    way: a trailer, an unknown block, a code size the format does not allow. */
std::optional<GifLayout> readGifLayout(const std::uint8_t* data, std::size_t size);

/** Decodes the LZW data of `layout` into `count` palette indices at `out`, in the order they are stored (for an
    interlaced image, pass by pass). False, with `out` partly written, when the data ends before `count`
    indices, or holds a code the table cannot have; codes after the `count`th are not read. */
bool readGifIndices(const std::uint8_t* data, std::size_t size, const GifLayout& layout, std::uint8_t* out,
                    std::size_t count);
} // namespace qx::pack
