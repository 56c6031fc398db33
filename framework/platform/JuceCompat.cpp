/*
 * Each function picks its JUCE 8 or JUCE 7 body at compile time through JUCE_MAJOR_VERSION, so a
 * build holds one variant and callers never see which.
 */
#include "platform/JuceCompat.h"

namespace qx::compat
{
juce::Font makeFont(juce::Typeface::Ptr typeface, float height)
{
    // A null typeface goes to the height-only overload, whose style argument defaults to plain, so
    // neither branch below builds a font from null.
    if (typeface == nullptr)
        return makeFont(height);
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(typeface).withHeight(height));
#else
    return juce::Font(typeface).withHeight(height);
#endif
}

juce::Font makeFont(const juce::String& family, float height, int styleFlags)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(family, height, styleFlags));
#else
    return juce::Font(family, height, styleFlags);
#endif
}

juce::Font makeFont(float height, int styleFlags)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(height, styleFlags));
#else
    return juce::Font(height, styleFlags);
#endif
}

float stringWidth(const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth(font, text);
#else
    return font.getStringWidthFloat(text);
#endif
}
} // namespace qx::compat
