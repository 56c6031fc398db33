#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::compat
{
/** The one place that bridges the font API of JUCE 7 and JUCE 8.

    JUCE 8 builds fonts from juce::FontOptions and measures text through
    GlyphArrangement; JUCE 7 has neither. Everything that makes a font or
    measures a string goes through these functions, so the rest of the code
    reads the same on both versions.
*/

/** A font of the given typeface at a height in pixels; the default sans-serif when the typeface is null. */
juce::Font makeFont(juce::Typeface::Ptr typeface, float height);

/** A font by family name, height in pixels and style flags (juce::Font::bold, ...). */
juce::Font makeFont(const juce::String& family, float height, int styleFlags = juce::Font::plain);

/** The default sans-serif font at a height in pixels. */
juce::Font makeFont(float height, int styleFlags = juce::Font::plain);

/** Width in pixels of a single line of text in a font. */
float stringWidth(const juce::Font& font, const juce::String& text);
} // namespace qx::compat
