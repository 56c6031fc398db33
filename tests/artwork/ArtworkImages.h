#pragma once

// Helpers shared by the artwork tests: load a generated image and read its pixels.
#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace qx::test
{
inline juce::File artworkFile(const juce::String& folder, const juce::String& name)
{
    return juce::File(QX_ARTWORK_DIR).getChildFile(folder).getChildFile(name);
}

inline juce::Image loadArtwork(const juce::String& folder, const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom(artworkFile(folder, name)).convertedToFormat(juce::Image::ARGB);
}

/** Straight (not premultiplied) pixel access through juce::Image::BitmapData. */
struct Pixels
{
    explicit Pixels(const juce::Image& image) : data(image, juce::Image::BitmapData::readOnly) {}
    juce::PixelARGB at(int x, int y) const
    {
        return *reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(x, y));
    }
    float luminance(int x, int y) const
    {
        auto c = data.getPixelColour(x, y);
        return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
    }
    /** Bilinear darkness (1 - luminance) at a point in pixel coordinates (pixel centres at +0.5). */
    float darkness(double x, double y) const
    {
        x -= 0.5;
        y -= 0.5;
        const int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
        const float fx = (float)(x - x0), fy = (float)(y - y0);
        auto l = [&](int xi, int yi) { return 1.0f - luminance(xi, yi); };
        return (l(x0, y0) * (1 - fx) + l(x0 + 1, y0) * fx) * (1 - fy) +
               (l(x0, y0 + 1) * (1 - fx) + l(x0 + 1, y0 + 1) * fx) * fy;
    }
    juce::Image::BitmapData data;
};
} // namespace qx::test
