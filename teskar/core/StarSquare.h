#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qxt
{
/** The square of the logo that holds its star: as high as the logo, centred on the column with
    the most opaque samples (every fourth row, alpha 0x81 or more; the first such column wins,
    the middle one when none has any), cut to the logo's width. Empty when nothing is left. */
inline juce::Rectangle<int> starSquare(const juce::Image& logo)
{
    const int w = logo.getWidth(), h = logo.getHeight();
    int column = w / 2, best = 0;
    for (int x = 0; x < w; ++x)
    {
        int count = 0;
        for (int y = 0; y < h; y += 4)
            if (logo.getPixelAt(x, y).getAlpha() >= 0x81)
                ++count;
        if (count > best)
        {
            best = count;
            column = x;
        }
    }
    const int left = juce::jmax(column - h / 2, 0);
    const int right = juce::jmin(column - h / 2 + h, w);
    return right > left && h > 0 ? juce::Rectangle<int>(left, 0, right - left, h) : juce::Rectangle<int>();
}
} // namespace qxt
