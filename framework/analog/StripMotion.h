#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace qx::analog
{
/** What the strip widgets draw and how they move, as pure functions: the components only paint what these
    return, so frame choice and animation can be checked without a screen. */

/** One or two frames of a strip: `base` at full opacity, then `overlay` over it at `overlayOpacity` (no
    overlay when the opacity is 0). In spin mode `base` is drawn a second time, clipped to the cap and
    rotated by `spinAngle` radians. */
struct StripFrames
{
    int base = 0;
    int overlay = 0;
    float overlayOpacity = 0.0f;
    float spinAngle = 0.0f;
};

/** Knob frames for a slider proportion (0..1) on a strip of `frames` frames. Cross-fade mode when frames < 2
    or spinClip <= 0; otherwise spin mode over a strip that covers `sweepDegrees`. */
StripFrames knobFrames(double proportion, int frames, double spinClip, double sweepDegrees);

/** The lever of a 9-frame toggle at animated position 0..1. */
StripFrames toggleFrames(float position);

/** One 16 ms animation step of a toggle lever towards target (at most 0.28); snaps within 0.001. */
float stepToggle(float position, float target);

/** The state a drag of `offset` pixels (from the press) asks for on a toggle `height` pixels high: on for
    right or up, off for left or down, nothing while the drag is within 8 % of the height. The longer axis
    decides; a tie goes to the vertical one. */
std::optional<bool> toggleDragState(juce::Point<int> offset, int height);

/** One 16 ms fade step of a lit button; snaps within 0.01. */
float stepButton(float level, float target);

/** One 33 ms step of a lamp: 18 % of the way to its target, nothing once within 0.002. */
float stepLamp(float level, float target);

/** Whether a knob's value bubble (text of `fontHeight`, JUCE's bubble: body 1.6 × the font height, arrow 10 px)
    fits wholly above a knob whose top lies `knobTop` pixels below the top of the bubble's parent. */
bool valueBubbleFitsAbove(int knobTop, float fontHeight);

/** A colour alpha from a fraction: 255 × value rounded, 0 at or below 0, 255 at or above 1. */
std::uint8_t alphaFromFraction(float value);
} // namespace qx::analog
