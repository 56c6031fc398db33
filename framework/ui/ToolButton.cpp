/*
 * Paints a toolbar button in two passes: paintButton draws the body, outline and top highlight,
 * then paintFace puts the icon or word for the kind on top. Shapes and body colours come from the
 * functions in qx::ui::face, which take size and state as arguments. The owner writes text and
 * modified directly as plain fields, so it must repaint the button for a change to show.
 */
#include "ui/ToolButton.h"

#include "ui/Chrome.h"
#include "ui/ChromeFont.h"
#include "ui/ToolButtonFace.h"

namespace qx::ui
{
ToolButton::ToolButton(Kind k, juce::Colour a) : juce::Button({}), kind(k), accent(a) {}

ToolButton::~ToolButton() = default;

void ToolButton::paintButton(juce::Graphics& g, bool over, bool down)
{
    // One pixel less than the component, as the body starts at 0.5: a 24 x 23 button gives ww = 23
    // and hh = 22, and the 1 px outline centred on that edge just fills the bounds. The floor of 0
    // keeps an empty button from getting a negative size.
    const float ww = (float)juce::jmax(0, getWidth() - 1);
    const float hh = (float)juce::jmax(0, getHeight() - 1);
    const float r = face::cornerRadius(hh);
    const bool enabled = isEnabled(); // false when any parent is disabled too
    const float fade = enabled ? 1.0f : 0.35f;
    // Kinds without a lit look keep the plain body even when toggled on.
    const bool lit = getToggleState() && face::usesLitLook(kind);

    const auto body = face::bodyColours(kind, accent, lit, over, down, enabled, fade);
    const juce::Rectangle<float> area(0.5f, 0.5f, ww, hh);
    g.setGradientFill(juce::ColourGradient(body.top, 0.5f, 0.5f, body.bottom, 0.5f, 0.5f + hh, false));
    g.fillRoundedRectangle(area, r);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0xE6));
    g.drawRoundedRectangle(area, r, 1.0f);

    if (kind != Kind::presetMenu)
    {
        // The highlight runs between the rounded corners, just inside the outline; a button
        // narrower than two radii has no room for it.
        const float x0 = r + 0.5f, x1 = 0.5f + ww - r;
        if (x1 > x0)
        {
            g.setColour(juce::Colours::white.withAlpha((juce::uint8)(lit ? 0x40 : 0x12)));
            g.fillRect(juce::Rectangle<float>(x0, 1.0f, x1 - x0, 1.0f));
        }
    }

    const auto foreground = withAlphaScaled(lit ? chrome::ink : chrome::text, fade);
    paintFace(g, foreground, ww, hh, fade);
}

void ToolButton::paintFace(juce::Graphics& g, juce::Colour foreground, float ww, float hh, float fade)
{
    const juce::Rectangle<float> box(0.5f, 0.5f, ww, hh);
    auto word = [&](const juce::String& s, float height, juce::Rectangle<float> where)
    {
        g.setColour(foreground);
        g.setFont(chromeFont(height, 1).withExtraKerningFactor(0.08f));
        g.drawText(s, where, juce::Justification::centred, true);
    };

    // There is no default case: a kind added to the enum needs its own case here, or its button
    // shows only the body.
    switch (kind)
    {
    case Kind::previousPreset:
    case Kind::nextPreset:
        g.setColour(foreground);
        g.fillPath(face::stepTriangle(kind == Kind::nextPreset, ww, hh));
        break;

    case Kind::presetMenu:
    {
        const auto f = face::presetFace(ww, hh);
        const auto nameAlpha = juce::jmin(255, juce::roundToInt(255.0f * fade));
        g.setColour(juce::Colour(0xFFE3E6EA).withAlpha((juce::uint8)nameAlpha));
        g.setFont(chromeFont(0.62f * hh, 0));
        // The name stays on one line and is squeezed to no less than 85 % of its width before it
        // is cut short.
        g.drawFittedText(text,
                         juce::Rectangle<int>(juce::roundToInt(f.textX), 0, juce::roundToInt(f.avail - f.arrowWidth),
                                              juce::roundToInt(hh)),
                         juce::Justification::centredLeft, 1, 0.85f);
        const float cy = 0.5f * hh + 0.5f;
        g.setColour(chrome::textDim);
        g.fillPath(face::dropArrow(f.arrowX + f.arrowWidth / 2.0f, cy, hh));
        if (modified)
        {
            // Painted after the name, over the right end of its box: on a 214 x 23 button the box
            // ends near 196 and the dot is centred near 192.
            const float d = 0.2f * hh, cx = f.arrowX - 0.22f * hh;
            g.setColour(accent);
            g.fillEllipse(cx - d / 2.0f, cy - d / 2.0f, d, d);
        }
        break;
    }

    case Kind::savePreset:
        word("SAVE", 0.56f * hh, box);
        break;
    case Kind::slotA:
        word("A", 0.66f * hh, box);
        break;
    case Kind::slotB:
        word("B", 0.66f * hh, box);
        break;
    case Kind::copySlot:
        word(text, 0.56f * hh, box);
        break;

    case Kind::undo:
    case Kind::redo:
    {
        const auto glyph = face::undoGlyph(kind == Kind::redo, ww, hh);
        g.setColour(foreground);
        g.strokePath(glyph.arc, juce::PathStrokeType(glyph.thickness, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
        g.fillPath(glyph.head);
        break;
    }

    case Kind::meters:
    {
        const auto glyph = face::metersGlyph(ww, hh);
        g.setColour(foreground);
        for (auto& bar : glyph.bars)
            g.fillRect(bar);
        word("METERS", 0.56f * hh, glyph.word);
        break;
    }

    case Kind::bypass:
    {
        const auto glyph = face::powerGlyph(ww, hh);
        g.setColour(foreground);
        g.strokePath(glyph.arc, juce::PathStrokeType(glyph.thickness, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
        // Butt ends stop the stem exactly at its two points, while the arc's rounded ends reach
        // half a stroke further.
        juce::Path stem;
        stem.startNewSubPath(glyph.stem.getStart());
        stem.lineTo(glyph.stem.getEnd());
        g.strokePath(stem,
                     juce::PathStrokeType(glyph.thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        word("BYPASS", 0.56f * hh, glyph.word);
        break;
    }

    case Kind::options:
        g.setColour(foreground);
        for (auto& dot : face::optionDots(ww, hh))
            g.fillEllipse(dot);
        break;
    }
}
} // namespace qx::ui
