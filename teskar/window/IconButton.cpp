/*
 * Paints a hover plate and lets a stored function draw the glyph on top, in a colour that follows
 * the enabled state. The two glyph functions scale with the area they are given.
 */
#include "window/IconButton.h"

#include "window/Palette.h"

namespace qxt
{
IconButton::IconButton(const juce::String& name, Glyph glyphToDraw) : juce::Button(name), glyph(std::move(glyphToDraw))
{
}

void IconButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    if (highlighted || down)
    {
        g.setColour(sideSelected.withAlpha(down ? 1.0f : 0.7f));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 6.0f);
    }
    if (glyph)
    {
        // The glyph's square follows the height alone and is centred: a 50 high button gives a
        // side of 31.
        const float s = 0.62f * h;
        glyph(g, {(w - s) / 2.0f, (h - s) / 2.0f, s, s}, isEnabled() ? inkDim : inkFaint);
    }
}

void drawDots(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // Centres lie two diameters apart, so the row is five diameters wide, 0.9 of the height.
    const float d = 0.18f * area.getHeight();
    const auto c = area.getCentre();
    g.setColour(colour);
    for (int i = -1; i <= 1; ++i)
        g.fillEllipse(c.x + (float)i * 2.0f * d - d / 2.0f, c.y - d / 2.0f, d, d);
}

void drawGear(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const float r = area.getWidth() / 2.0f;
    const auto c = area.getCentre();
    g.setColour(colour);

    juce::Path teeth;
    for (int k = 0; k < 8; ++k)
    {
        juce::Path tooth;
        // Each tooth is built pointing up around the origin, then turned by k times 45 degrees and
        // only then moved to the centre; moving first would swing it around the wrong point.
        tooth.addRoundedRectangle(-0.16f * r, -r, 0.32f * r, 0.5f * r, 0.06f * r);
        tooth.applyTransform(
            juce::AffineTransform::rotation(juce::MathConstants<float>::pi / 4.0f * (float)k).translated(c.x, c.y));
        teeth.addPath(tooth);
    }
    g.fillPath(teeth);
    // The stroke covers 0.55 r to 0.81 r and so joins the teeth, which reach in to 0.5 r.
    g.drawEllipse(c.x - 0.68f * r, c.y - 0.68f * r, 1.36f * r, 1.36f * r, 0.26f * r);
}
} // namespace qxt
