/*
 * Splits an image into colour and alpha, because JPEG cannot carry alpha, and packs both into one
 * byte block. encodeMasked copies the pixels into an RGB image and a byte plane of alpha,
 * compresses each on its own and joins them behind a 16-byte header. hasTransparency is the
 * separate test by which a caller decides whether that is worth doing.
 */
#include "MaskedImage.h"

namespace qx::packwriter
{
namespace
{
// Appends the lowest byte first: 0x01020304 is stored as 04 03 02 01.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}
} // namespace

bool hasTransparency(const juce::Image& image)
{
    // Without an alpha channel every pixel is opaque, so the scan is skipped.
    if (!image.hasAlphaChannel())
        return false;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour(x, y).getAlpha() != 255)
                return true;
    return false;
}

std::vector<std::uint8_t> encodeMasked(const juce::Image& source, float quality)
{
    // The loop below reads pixels as PixelARGB straight from memory, so the source is first
    // brought to ARGB in a software image.
    const auto argb = juce::SoftwareImageType().convert(source.convertedToFormat(juce::Image::ARGB));
    const auto w = argb.getWidth();
    const auto h = argb.getHeight();

    // Left uncleared, since the loop writes every pixel.
    juce::Image colour(juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    juce::MemoryBlock alpha(size_t(w) * size_t(h));
    {
        // The inner scope ends the pixel access before the JPEG writer reads the colour image.
        const juce::Image::BitmapData src(argb, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData dst(colour, juce::Image::BitmapData::writeOnly);
        auto* a = static_cast<std::uint8_t*>(alpha.getData());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // JUCE keeps ARGB premultiplied, which is exactly what the masked format stores.
                const auto* p = reinterpret_cast<const juce::PixelARGB*>(src.getPixelPointer(x, y));
                auto* q = reinterpret_cast<juce::PixelRGB*>(dst.getPixelPointer(x, y));
                q->setARGB(255, p->getRed(), p->getGreen(), p->getBlue());
                *a++ = p->getAlpha();
            }
    }

    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat format;
    format.setQuality(quality);
    if (!format.writeImageToStream(colour, jpeg))
        return {};

    juce::MemoryOutputStream zlib;
    {
        // The compressor writes out its last data when destroyed, so this scope must close before
        // the size of zlib is read.
        juce::GZIPCompressorOutputStream deflater(zlib, 9);
        deflater.write(alpha.getData(), alpha.getSize());
    }

    std::vector<std::uint8_t> out;
    // The 16 bytes are the four-character tag, width, height and JPEG size. The JPEG size marks
    // where the alpha stream begins; that stream runs to the end and needs no length of its own.
    out.reserve(16 + jpeg.getDataSize() + zlib.getDataSize());
    out.insert(out.end(), {'Q', 'X', 'J', '1'});
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h));
    put32(out, std::uint32_t(jpeg.getDataSize()));
    const auto* j = static_cast<const std::uint8_t*>(jpeg.getData());
    out.insert(out.end(), j, j + jpeg.getDataSize());
    const auto* z = static_cast<const std::uint8_t*>(zlib.getData());
    out.insert(out.end(), z, z + zlib.getDataSize());
    return out;
}
} // namespace qx::packwriter
