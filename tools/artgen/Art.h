#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>
#include <functional>

namespace qx::artgen
{
/** Shared drawing helpers of the artwork generator.

    Everything here is deterministic: noise comes from a hash of the pixel position and a seed,
    text is turned into outlines under one lock (the font engine is not safe to call from several
    threads) and then filled like any other path, so several images can be drawn at once and every
    run gives the same pixels.
*/

//==============================================================================
/** The two weights of the panel typeface. Loaded once before any drawing starts. */
enum class Weight
{
    medium,
    semiBold
};
bool loadFonts(const juce::File& folder);

/** How text is anchored at the point given to the text functions. */
enum class Anchor
{
    centre,
    left,
    right
};

/** The outline of one line of text. `capHeight` is the height of the capitals in pixels; the
    baseline sits capHeight / 2 below `y`, so capitals and digits are centred on `y`. */
juce::Path textPath(const juce::String& text, float capHeight, Weight weight, float x, float y,
                    Anchor anchor = Anchor::centre, float tracking = 0.0f);

/** Fill a line of text in a colour, with an optional engraved look (a faint light edge below). */
void drawText(juce::Graphics& g, const juce::String& text, float capHeight, Weight weight, float x, float y,
              juce::Colour colour, Anchor anchor = Anchor::centre, float tracking = 0.0f);

/** Something printed or fitted on a plate, where it ended up: a legend's outline box or a screw head. */
struct PlacedMark
{
    juce::String what; // the legend's text, or "screw"
    juce::Rectangle<float> box;
    bool screw = false;
};

/** While a list is set on this thread, drawText and the plates' screws note where they land in it, so the
    layout of a plate can be checked (legends clear of each other and of the screws). nullptr stops it. */
void setMarkRecorder(std::vector<PlacedMark>* recorder);
void recordMark(const PlacedMark& mark);

/** Width of a line of text at the given cap height. */
float textWidth(const juce::String& text, float capHeight, Weight weight, float tracking = 0.0f);

//==============================================================================
/** Hash noise in [0, 1) for integer coordinates; the same inputs always give the same value. */
float hashNoise(int x, int y, uint32_t seed);

/** Straight colour with components in 0..1, easy to shade per pixel. */
struct Rgb
{
    float r = 0, g = 0, b = 0;
    Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
    Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator*(const Rgb& o) const { return {r * o.r, g * o.g, b * o.b}; }
    static Rgb of(juce::Colour c) { return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue()}; }
    static Rgb grey(float v) { return {v, v, v}; }
};
Rgb mix(const Rgb& a, const Rgb& b, float t);

/** Write one premultiplied pixel from straight colour and coverage (0..1). */
void putPixel(juce::Image::BitmapData& data, int x, int y, const Rgb& c, float alpha);

/** Fill an opaque image with a per-pixel function of (x, y). Rows are independent. */
void fillPixels(juce::Image& image, const std::function<Rgb(int x, int y)>& shade);

//==============================================================================
/** A finished image: the asset's own name and the pixels. */
struct Art
{
    juce::String name;
    juce::Image image;
    int frames = 1;
};

/** Encode as the asset's file type (by extension): PNG, or JPEG at a fixed quality. */
juce::MemoryBlock encode(const Art& art);

/** A blank image with alpha, or an opaque one. */
juce::Image blank(int w, int h, bool alpha);
} // namespace qx::artgen
