#include "pack/ImageHeader.h"

#include "pack/GifFile.h"

#include <cstring>

namespace qx::pack
{
namespace
{
std::uint32_t loadBE32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

std::uint32_t loadBE16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]);
}

/** Signature, then the first chunk, which must be IHDR with its 13 bytes. */
std::optional<ImageSize> pngSize(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || std::memcmp(data, signature, 8) != 0 || loadBE32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return ImageSize{loadBE32(data + 16), loadBE32(data + 20)};
}

bool isStartOfFrame(std::uint8_t marker)
{
    // C0..CF, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

/** SOI, then marker segments up to the first start of frame. Only what a well-formed file holds is walked:
    stray bytes between segments, which libjpeg skips, end the walk here. */
std::optional<ImageSize> jpegSize(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || data[0] != 0xff || data[1] != 0xd8)
        return std::nullopt;

    std::size_t at = 2;
    for (;;)
    {
        if (at >= size || data[at] != 0xff)
            return std::nullopt;
        while (at < size && data[at] == 0xff) // fill bytes
            ++at;
        if (at >= size)
            return std::nullopt;
        const auto marker = data[at++];

        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) // TEM and RSTn stand alone
            continue;
        if (marker == 0x00 || marker == 0xd8 || marker == 0xd9 || marker == 0xda) // no frame before these
            return std::nullopt;

        if (size - at < 2)
            return std::nullopt;
        const auto length = loadBE16(data + at);
        if (length < 2 || size - at < length)
            return std::nullopt;

        if (isStartOfFrame(marker))
        {
            // length, precision, height, width, component count
            if (length < 8)
                return std::nullopt;
            return ImageSize{loadBE16(data + at + 5), loadBE16(data + at + 3)};
        }
        at += length;
    }
}
} // namespace

bool withinImageLimits(ImageSize size)
{
    return size.width >= 1 && size.height >= 1 && size.width <= maxImageWidth && size.height <= maxImageHeight &&
           std::uint64_t(size.width) * size.height <= maxImagePixels;
}

std::optional<ImageSize> declaredImageSize(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    if (size >= 8 && data[0] == 0x89)
        return pngSize(data, size);
    if (size >= 2 && data[0] == 0xff)
        return jpegSize(data, size);
    if (size >= 3 && std::memcmp(data, "GIF", 3) == 0)
    {
        const auto layout = readGifLayout(data, size);
        return layout ? std::optional<ImageSize>(layout->size) : std::nullopt;
    }
    return std::nullopt;
}
} // namespace qx::pack
