/*
 * Turns text into filled outlines, makes repeatable noise, writes pixels and encodes finished
 * images for the artwork generator. loadFonts must run first: it fills the two faces and measures
 * their capitals, and textPath and textWidth use both to scale a font to a wanted capital height.
 * Those three share one lock, while the mark recorder is kept per thread, so drawing on several
 * threads does not mix their lists.
 */
#include "Art.h"

#include "platform/JuceCompat.h"

#include <mutex>

namespace qx::artgen
{
namespace
{
juce::Typeface::Ptr faces[2];
std::mutex fontLock; // the font engine keeps per-face state that is not thread-safe

juce::Font fontFor(Weight weight, float height)
{
    return qx::compat::makeFont(faces[weight == Weight::semiBold ? 1 : 0], height);
}

// Ratio of capital height to font height, measured once per weight from the outline of "H".
float capRatio(Weight weight)
{
    // Zero marks a weight not yet measured. The cache has no guard of its own, so callers hold
    // fontLock.
    static float ratio[2] = {0, 0};
    float& r = ratio[weight == Weight::semiBold ? 1 : 0];
    if (r == 0)
    {
        juce::GlyphArrangement ga;
        ga.addLineOfText(fontFor(weight, 100.0f), "H", 0, 0);
        juce::Path p;
        ga.createPath(p);
        r = p.getBounds().getHeight() / 100.0f;
        // A face that yields no outline would give zero here, and textPath divides by this ratio.
        if (r <= 0)
            r = 0.7f;
    }
    return r;
}
} // namespace

bool loadFonts(const juce::File& folder)
{
    const char* files[2] = {"BarlowCondensed-Medium.ttf", "BarlowCondensed-SemiBold.ttf"};
    bool ok = true;
    for (int i = 0; i < 2; ++i)
    {
        juce::MemoryBlock data;
        if (folder.getChildFile(files[i]).loadFileAsData(data) && data.getSize() > 0)
            faces[i] = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
        ok = ok && faces[i] != nullptr;
    }
    std::lock_guard<std::mutex> lock(fontLock);
    capRatio(Weight::medium);
    capRatio(Weight::semiBold);
    return ok;
}

juce::Path textPath(const juce::String& text, float capHeight, Weight weight, float x, float y, Anchor anchor,
                    float tracking)
{
    std::lock_guard<std::mutex> lock(fontLock);
    // A capital ratio of 0.7 and a capHeight of 14 give a font height of 20.
    auto font = fontFor(weight, capHeight / capRatio(weight));
    font.setExtraKerningFactor(tracking);
    juce::GlyphArrangement ga;
    ga.addLineOfText(font, text, 0, 0);
    // Trailing tracking after the last glyph would shift centred text to the left.
    float w = qx::compat::stringWidth(font, text) - tracking * font.getHeight();
    // With w = 40 and x = 100 the line starts at 80 when centred, 60 when right-anchored and 100
    // when left-anchored.
    float left = anchor == Anchor::centre ? x - w / 2 : anchor == Anchor::right ? x - w : x;
    juce::Path p;
    ga.createPath(p);
    p.applyTransform(juce::AffineTransform::translation(left, y + capHeight / 2));
    return p;
}

float textWidth(const juce::String& text, float capHeight, Weight weight, float tracking)
{
    std::lock_guard<std::mutex> lock(fontLock);
    auto font = fontFor(weight, capHeight / capRatio(weight));
    font.setExtraKerningFactor(tracking);
    return qx::compat::stringWidth(font, text) - tracking * font.getHeight();
}

namespace
{
// Not owned: the list must outlive its recording, until this thread sets another or nullptr.
thread_local std::vector<PlacedMark>* markRecorder = nullptr;
}

void setMarkRecorder(std::vector<PlacedMark>* recorder)
{
    markRecorder = recorder;
}

void recordMark(const PlacedMark& mark)
{
    if (markRecorder != nullptr)
        markRecorder->push_back(mark);
}

void drawText(juce::Graphics& g, const juce::String& text, float capHeight, Weight weight, float x, float y,
              juce::Colour colour, Anchor anchor, float tracking)
{
    auto p = textPath(text, capHeight, weight, x, y, anchor, tracking);
    recordMark({text, p.getBounds(), false});
    g.setColour(colour);
    g.fillPath(p);
}

float hashNoise(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ (uint32_t)x * 0x85EBCA77u ^ (uint32_t)y * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is
    // not reached.
    return (float)(h >> 8) / 16777216.0f;
}

Rgb mix(const Rgb& a, const Rgb& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void putPixel(juce::Image::BitmapData& data, int x, int y, const Rgb& c, float alpha)
{
    auto clamp01 = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    const float a = clamp01(alpha);
    // Colour is clamped before it is multiplied by alpha, so no channel exceeds alpha: 0.5 at
    // alpha 0.5 stores 64 under an alpha of 128.
    auto to8 = [&](float v) { return (uint8_t)(clamp01(v) * a * 255.0f + 0.5f); };
    auto* p = data.getPixelPointer(x, y);
    if (data.pixelFormat == juce::Image::ARGB)
        reinterpret_cast<juce::PixelARGB*>(p)->setARGB((uint8_t)(a * 255.0f + 0.5f), to8(c.r), to8(c.g), to8(c.b));
    else if (data.pixelFormat == juce::Image::RGB)
        reinterpret_cast<juce::PixelRGB*>(p)->setARGB(255, to8(c.r), to8(c.g), to8(c.b));
}

void fillPixels(juce::Image& image, const std::function<Rgb(int x, int y)>& shade)
{
    juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            putPixel(data, x, y, shade(x, y), 1.0f);
}

juce::MemoryBlock encode(const Art& art)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    if (art.name.endsWithIgnoreCase(".jpg"))
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality(0.92f);
        jpeg.writeImageToStream(art.image, out);
    }
    else
    {
        juce::PNGImageFormat png;
        png.writeImageToStream(art.image, out);
    }
    // The stream grows the block ahead of its data; flushing trims it to the bytes written.
    out.flush();
    return block;
}

juce::Image blank(int w, int h, bool alpha)
{
    // Cleared on creation. A software image keeps its pixels in ordinary memory in the requested
    // format, which the direct pixel casts depend on.
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    return image;
}
} // namespace qx::artgen
