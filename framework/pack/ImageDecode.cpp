/*
 * Turns a pack payload into a JUCE image. A payload tagged QXJ1 holds a 16-byte header, a colour
 * file and a zlib stream of alpha, which are decoded apart and merged pixel by pixel; any other
 * goes whole to loadImageFile. The header's width and height govern both halves: the colour file
 * has to match them and the alpha stream has to fill them.
 */
#include "pack/ImageDecode.h"

#include "pack/ImageFile.h"
#include "pack/ImageHeader.h"

#include <algorithm>
#include <cstring>

namespace qx::pack
{
namespace
{
constexpr std::size_t maskedHeaderSize = 16;

// Little-endian whatever the host's byte order: 00 01 00 00 gives 256.
std::uint32_t load32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// The caller sizes alpha beforehand and the loop inflates until it is full. A stream that ends
// early fails; surplus output is ignored.
bool readAlpha(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& alpha)
{
    juce::MemoryInputStream compressed(data, size, false);
    juce::GZIPDecompressorInputStream inflater(&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);

    std::size_t got = 0;
    while (got < alpha.size())
    {
        const auto chunk = int(std::min<std::size_t>(alpha.size() - got, 1 << 20));
        const auto n = inflater.read(alpha.data() + got, chunk);
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

juce::Image decodeMasked(const std::vector<std::uint8_t>& payload)
{
    const auto width = load32(payload.data() + 4);
    const auto height = load32(payload.data() + 8);
    const auto colourLength = load32(payload.data() + 12);

    if (!withinImageLimits({width, height}))
        return {};
    // Added in 64 bits, so a length near 2^32 cannot wrap where size_t has 32.
    if (std::uint64_t(maskedHeaderSize) + colourLength > payload.size())
        return {};
    if (declaredImageSize(payload.data() + maskedHeaderSize, colourLength) != ImageSize{width, height})
        return {};

    auto colour = loadImageFile(payload.data() + maskedHeaderSize, colourLength);
    if (!colour.isValid() || colour.getWidth() != int(width) || colour.getHeight() != int(height))
        return {};
    // A PNG or GIF with transparency loads as ARGB, but the merge below reads three-byte RGB
    // pixels.
    colour = juce::SoftwareImageType().convert(colour.convertedToFormat(juce::Image::RGB));

    const auto alphaStart = maskedHeaderSize + colourLength;
    std::vector<std::uint8_t> alpha(std::size_t(width) * height);
    if (!readAlpha(payload.data() + alphaStart, payload.size() - alphaStart, alpha))
        return {};

    juce::Image result(juce::Image::ARGB, int(width), int(height), false, juce::SoftwareImageType());
    const juce::Image::BitmapData src(colour, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dst(result, juce::Image::BitmapData::writeOnly);
    if (src.pixelStride != 3 || dst.pixelStride != 4)
        return {};

    // One alpha byte per pixel, row after row without padding, so this pointer runs on across
    // rows.
    const auto* a = alpha.data();
    for (int y = 0; y < int(height); ++y)
    {
        for (int x = 0; x < int(width); ++x, ++a)
        {
            // With alpha 100, a red of 180 is stored as 100 and a red of 60 stays 60.
            const auto* in = reinterpret_cast<const juce::PixelRGB*>(src.getPixelPointer(x, y));
            auto* out = reinterpret_cast<juce::PixelARGB*>(dst.getPixelPointer(x, y));
            // Colour brighter than its alpha would not be valid premultiplied data.
            out->setARGB(*a, std::min(in->getRed(), *a), std::min(in->getGreen(), *a), std::min(in->getBlue(), *a));
        }
    }
    return result;
}
} // namespace

juce::Image decodeImage(const std::vector<std::uint8_t>& payload)
{
    if (payload.size() < maskedHeaderSize || std::memcmp(payload.data(), "QXJ1", 4) != 0)
        return loadImageFile(payload.data(), payload.size());
    return decodeMasked(payload);
}
} // namespace qx::pack
