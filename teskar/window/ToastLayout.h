#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qxt
{
/** Where the toast pill and its text go in a window of the given size. */
struct ToastLayout
{
    juce::Rectangle<float> pill;
    juce::Rectangle<int> text;
};

/** The pill hugs its text (20 pixels each side, 2 spare) but never overflows the area right of
    the sidebar; it floats 16 pixels above the bottom edge, centred on that area. */
inline ToastLayout toastLayout(float w, float h, float textWidth)
{
    const float pillW = juce::jmin(textWidth + 44.0f, w - 214.0f - 60.0f);
    const float x = 214.0f + (w - 214.0f) / 2.0f - pillW / 2.0f;
    const float y = h - 56.0f;
    return {{x, y, pillW, 40.0f},
            {juce::roundToInt(x + 20.0f), juce::roundToInt(y), juce::roundToInt(juce::jmax(pillW - 40.0f, 0.0f)), 40}};
}
} // namespace qxt
