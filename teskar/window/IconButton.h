#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qxt
{
/** A small square button that only draws a glyph, with a soft hover plate. */
class IconButton : public juce::Button
{
public:
    using Glyph = std::function<void(juce::Graphics&, juce::Rectangle<float>, juce::Colour)>;

    IconButton(const juce::String& name, Glyph glyphToDraw);

    Glyph glyph;

protected:
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};

/** Three dots in a row: the "more" glyph. */
void drawDots(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

/** An eight-toothed gear: the settings glyph. */
void drawGear(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
} // namespace qxt
