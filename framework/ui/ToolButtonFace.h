#pragma once

#include "ui/ToolButton.h"

/** The geometry and colours of a toolbar button's face as plain functions of its size and
    state, so they can be checked against a table without painting. ww and hh are the button's
    width and height less one pixel (the body is drawn on half-pixel lines). */
namespace qx::ui::face
{
struct Body
{
    juce::Colour top, bottom;
};

/** Whether a button of this kind shows its toggle state as a coloured body. */
bool usesLitLook(ToolButton::Kind kind);

/** The body's gradient colours, already dimmed by fade. */
Body bodyColours(ToolButton::Kind kind, juce::Colour accent, bool lit, bool over, bool down, bool enabled, float fade);

/** The body's corner radius. */
inline float cornerRadius(float hh)
{
    return 0.16f * hh;
}

/** Triangle of the previous / next buttons, tip outwards. */
juce::Path stepTriangle(bool next, float ww, float hh);

/** The preset button's inner places: the name's box and the drop arrow's box. */
struct PresetFace
{
    float pad, avail, arrowWidth, textX, arrowX;
};
PresetFace presetFace(float ww, float hh);

/** The drop arrow of the preset button, pointing down, centred on (cx, cy). */
juce::Path dropArrow(float cx, float cy, float hh);

/** The arc and its arrowhead of the undo / redo buttons (arrowhead left for undo). */
struct UndoGlyph
{
    juce::Path arc, head;
    float thickness;
};
UndoGlyph undoGlyph(bool redo, float ww, float hh);

/** The meters button: its three bars and the box of its word. */
struct MetersGlyph
{
    juce::Rectangle<float> bars[3];
    juce::Rectangle<float> word;
};
MetersGlyph metersGlyph(float ww, float hh);

/** The bypass button: the power symbol (arc and stem) and the box of its word. */
struct PowerGlyph
{
    juce::Path arc;
    juce::Line<float> stem;
    float thickness;
    juce::Rectangle<float> word;
};
PowerGlyph powerGlyph(float ww, float hh);

/** The three dots of the options button. */
std::array<juce::Rectangle<float>, 3> optionDots(float ww, float hh);
} // namespace qx::ui::face
