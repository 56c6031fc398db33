#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qx::pack
{
/** Width and height of an image in pixels. */
struct ImageSize
{
    std::uint32_t width = 0, height = 0;

    bool operator==(const ImageSize& other) const { return width == other.width && height == other.height; }
    bool operator!=(const ImageSize& other) const { return !(*this == other); }
};

/** The largest image a pack holds, plain or masked. The sides bound film strips (tall) and plates (wide); the
    area, 32 Mi pixels (128 MiB as ARGB), is some fifteen times the largest panel image and keeps every byte
    count of JUCE's images, which are ints, far from overflowing. */
constexpr std::uint32_t maxImageWidth = 16384;
constexpr std::uint32_t maxImageHeight = 65536;
constexpr std::uint64_t maxImagePixels = std::uint64_t(1) << 25;

/** Whether an image of this size may be decoded at all: no side 0 or past its limit, no more pixels than the
    area allows. */
bool withinImageLimits(ImageSize size);

/** The size an image file declares in its own header, read without decoding anything: the IHDR of a PNG, the
    first start of frame of a JPEG, the descriptor of the first image of a GIF (GifFile.h). Nothing for any other
    file, or when the header is cut short or malformed. The size is as declared: it may be 0 or huge. */
std::optional<ImageSize> declaredImageSize(const std::uint8_t* data, std::size_t size);
} // namespace qx::pack
