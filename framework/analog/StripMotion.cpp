/*
 * Computes which strip frames to show and how far each animation moves per tick, without keeping
 * state. The widgets hold the current value, pass it in with a target and store what comes back.
 */
#include "analog/StripMotion.h"

#include <cmath>

namespace qx::analog
{
StripFrames knobFrames(double proportion, int frames, double spinClip, double sweepDegrees)
{
    frames = frames < 2 ? 1 : frames;
    const auto last = frames - 1;
    // On 45 frames, proportion 0.51 gives position 22.44: cross-fading shows frame 22 with frame
    // 23 over it at 0.44.
    const auto pos = juce::jlimit(0.0, 1.0, proportion) * last;
    StripFrames out;

    if (frames < 2 || spinClip <= 0.0)
    {
        out.base = juce::jlimit(0, last, int(std::floor(pos)));
        const auto fraction = pos - out.base;
        if (out.base != last && fraction > 0.02)
        {
            out.overlay = out.base + 1;
            out.overlayOpacity = float(fraction);
        }
        return out;
    }

    // nearbyint rounds halves to even in the default rounding mode.
    out.base = juce::jlimit(0, last, int(std::nearbyint(pos)));
    // The angle makes up what rounding to a frame lost, at most half a frame step. Position 22.44
    // over 270 degrees turns frame 22 by 0.44 × 270 / 44 = 2.7 degrees. The division is sound
    // because a single frame has already returned above.
    out.spinAngle = float((pos - out.base) * (sweepDegrees * 0.017453292) / last);
    return out;
}

StripFrames toggleFrames(float position)
{
    const auto p = juce::jlimit(0.0f, 1.0f, position) * 8.0f;
    StripFrames out;
    out.base = juce::jlimit(0, 8, int(std::floor(p)));
    if (out.base < 8 && p - float(out.base) > 0.02f)
    {
        out.overlay = out.base + 1;
        out.overlayOpacity = p - float(out.base);
    }
    return out;
}

float stepToggle(float position, float target)
{
    // A full throw runs 0.28, 0.56, 0.84, 1, so it takes four ticks.
    position += juce::jlimit(-0.28f, 0.28f, target - position);
    return std::abs(position - target) <= 0.001f ? target : position;
}

std::optional<bool> toggleDragState(juce::Point<int> offset, int height)
{
    // Screen y grows downwards, so it is negated to make up positive. An offset of (3, -10) on a
    // 100 px toggle gives 10, which passes the limit of 8 and means on.
    const auto s = std::abs(offset.x) > std::abs(offset.y) ? offset.x : -offset.y;
    if (float(std::abs(s)) > 0.08f * float(height))
        return s > 0;
    return std::nullopt;
}

float stepButton(float level, float target)
{
    level += (target - level) * 0.35f;
    return std::abs(level - target) < 0.01f ? target : level;
}

float stepLamp(float level, float target)
{
    const auto d = target - level;
    return std::abs(d) < 0.002f ? level : level + 0.18f * d;
}

std::uint8_t alphaFromFraction(float value)
{
    if (value <= 0.0f)
        return 0;
    if (value >= 1.0f)
        return 255;
    return std::uint8_t(std::lround(255.0f * value));
}
bool valueBubbleFitsAbove(int knobTop, float fontHeight)
{
    // The bubble's body ends 10 px (its arrow) above the knob; 2 px more keep its outline inside.
    const auto body = int(fontHeight * 1.6f);
    // A 15 px font gives a 24 px body, so the knob's top must be at 36 or lower down.
    return knobTop >= body + 10 + 2;
}
} // namespace qx::analog
