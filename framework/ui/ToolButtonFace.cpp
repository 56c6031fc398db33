/*
 * Computes where a toolbar button's icon parts and word go and what colours its body has. Lengths
 * are fractions of hh, apart from a minimum stroke, so an icon keeps its shape as the toolbar
 * grows; ww serves to centre it or limit its room. Positions include the 0.5 offset at which
 * ToolButton draws the body. The examples below use hh = 22, a button 23 px high.
 */
#include "ui/ToolButtonFace.h"

#include "ui/Chrome.h"
#include "ui/ChromeFont.h"

namespace qx::ui::face
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
} // namespace

bool usesLitLook(ToolButton::Kind kind)
{
    using K = ToolButton::Kind;
    return kind == K::slotA || kind == K::slotB || kind == K::meters || kind == K::bypass;
}

// Applies hover, then press, then fade, so fade dims whatever the state produced. Press darkens
// the top colour and leaves the bottom as it was. The preset well ignores down and enabled.
Body bodyColours(ToolButton::Kind kind, juce::Colour accent, bool lit, bool over, bool down, bool enabled, float fade)
{
    Body body;
    if (kind == ToolButton::Kind::presetMenu)
    {
        // The name field is a dark well that only brightens a little under the mouse.
        body.top = chrome::well.brighter(over ? 0.12f : 0.06f);
        body.bottom = chrome::well;
    }
    else
    {
        if (lit)
        {
            // Bypass is always red: it must read as "off" whatever the product's colour.
            const auto base = kind == ToolButton::Kind::bypass ? juce::Colour(0xFFD8553F) : accent;
            body.top = base.brighter(0.15f);
            body.bottom = base.darker(0.25f);
        }
        else
        {
            body.top = chrome::buttonTop;
            body.bottom = chrome::buttonBottom;
        }
        if (over && enabled)
        {
            body.top = body.top.brighter(0.1f);
            body.bottom = body.bottom.brighter(0.06f);
        }
        if (down)
            body.top = body.top.darker(0.25f);
    }
    body.top = withAlphaScaled(body.top, fade);
    body.bottom = withAlphaScaled(body.bottom, fade);
    return body;
}

juce::Path stepTriangle(bool next, float ww, float hh)
{
    const float w = 0.26f * hh, h = 0.34f * hh;
    const float x = (ww - w) / 2.0f + 0.5f, y = (hh - h) / 2.0f + 0.5f;
    juce::Path p;
    if (next)
        p.addTriangle(x, y, x + w, y + h / 2.0f, x, y + h);
    else
        p.addTriangle(x + w, y, x, y + h / 2.0f, x + w, y + h);
    return p;
}

// The arrow takes its width off the right end of avail and the name gets the rest. At ww = 213,
// pad is 8.8, avail 195.4, arrowWidth 7.92 and arrowX 196.78. On a very narrow button avail and
// arrowWidth both become 0, so arrowX never falls left of textX.
PresetFace presetFace(float ww, float hh)
{
    PresetFace f;
    f.pad = 0.4f * hh;
    f.avail = juce::jmax(0.0f, ww - 2.0f * f.pad);
    f.arrowWidth = juce::jmin(f.avail, 0.36f * hh);
    f.textX = f.pad + 0.5f;
    f.arrowX = f.textX + f.avail - f.arrowWidth;
    return f;
}

juce::Path dropArrow(float cx, float cy, float hh)
{
    const float w = 0.26f * hh, h = 0.2f * hh;
    juce::Path p;
    // Built pointing right, then turned a quarter clockwise about its centre, so w ends up as the
    // height (5.72) and h as the width (4.4).
    p.addTriangle(cx - w / 2.0f, cy - h / 2.0f, cx + w / 2.0f, cy, cx - w / 2.0f, cy + h / 2.0f);
    p.applyTransform(juce::AffineTransform::rotation(pi / 2.0f, cx, cy));
    return p;
}

UndoGlyph undoGlyph(bool redo, float ww, float hh)
{
    UndoGlyph glyph;
    const float cx = ww / 2.0f + 0.5f, cy = 0.56f * hh + 0.5f;
    const float rho = 0.56f * 0.38f * hh;
    // Angles run clockwise from 12 o'clock. Undo starts at the lower right (about 112 degrees) and
    // goes over the top to 9 o'clock; redo mirrors it and ends at 3 o'clock.
    const float from = redo ? -0.62f * pi : 0.62f * pi;
    const float to = redo ? pi / 2.0f : -pi / 2.0f;
    glyph.arc.addCentredArc(cx, cy, rho, 0.9f * rho, 0.0f, from, to, true);
    glyph.thickness = juce::jmax(0.075f * hh, 1.2f);

    // The arc's end point, where the head sits; its tip points down, the way the stroke is heading
    // there.
    const float ex = cx + rho * std::sin(to), ey = cy - 0.9f * rho * std::cos(to);
    const float a = 0.14f * hh;
    glyph.head.addTriangle(ex, ey + 1.1f * a, ex - 0.95f * a, ey - 0.35f * a, ex + 0.95f * a, ey - 0.35f * a);
    return glyph;
}

MetersGlyph metersGlyph(float ww, float hh)
{
    MetersGlyph glyph;
    const float p = 0.44f * hh;
    float x = 0.3f * hh + 0.5f;
    const float base = 0.72f * hh + 0.5f;
    // The three bars and two gaps are 5 x b = 0.5 x hh wide; with less room they move left by half
    // the shortfall, which centres them on what there is.
    const float room = ww + 0.5f - x;
    if (room < 0.5f * hh)
        x -= (0.5f * hh - room) / 2.0f;
    const float b = 0.1f * hh;
    const float heights[3] = {0.55f * p, p, 0.75f * p};
    for (int i = 0; i < 3; ++i)
        glyph.bars[i] = {x + 2.0f * b * (float)i, base - heights[i], b, heights[i]};

    const float wordX = 0.95f * hh + 0.5f;
    const float wordW = juce::jmax(0.0f, juce::jmax(0.0f, ww + 0.5f - wordX) - 0.2f * hh);
    glyph.word = {wordX, 0.5f, wordW, hh};
    return glyph;
}

PowerGlyph powerGlyph(float ww, float hh)
{
    PowerGlyph glyph;
    const float p = 0.44f * hh;
    const float boxX = 0.3f * hh + 0.5f;
    const float boxW = juce::jmin(juce::jmax(0.0f, ww + 0.5f - boxX), 0.48f * hh);
    const float cx = boxX + boxW / 2.0f;
    const float top = (hh - p) / 2.0f + 0.5f;
    const float cy = top + p / 2.0f;
    const float r = 0.42f * p;
    // Leaves a gap of 0.44 pi (about 79 degrees) centred at the top, where the stem passes
    // through.
    glyph.arc.addCentredArc(cx, cy, r, r, 0.0f, 0.22f * pi, 1.78f * pi, true);
    glyph.stem = {cx, top + 0.02f * p, cx, cy};
    glyph.thickness = juce::jmax(0.075f * hh, 1.2f);

    const float wordX = 0.9f * hh + 0.5f;
    const float wordW = juce::jmax(0.0f, juce::jmax(0.0f, ww + 0.5f - wordX) - 0.2f * hh);
    glyph.word = {wordX, 0.5f, wordW, hh};
    return glyph;
}

std::array<juce::Rectangle<float>, 3> optionDots(float ww, float hh)
{
    const float d = 0.13f * hh;
    std::array<juce::Rectangle<float>, 3> dots;
    for (int k = -1; k <= 1; ++k)
    {
        // Centres lie two diameters apart, leaving a gap of one dot (2.86) between neighbours.
        const float cx = ww / 2.0f + 0.5f + (float)k * 2.0f * d, cy = hh / 2.0f + 0.5f;
        dots[(size_t)(k + 1)] = {cx - d / 2.0f, cy - d / 2.0f, d, d};
    }
    return dots;
}
} // namespace qx::ui::face
