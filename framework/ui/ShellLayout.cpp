/*
 * Turns an editor width into pixel sizes for the frame, the toolbar and the window-size menu.
 * Nothing is stored between calls. The frame height and the toolbar layout both take the band's
 * height from toolbarHeight, which keeps them in step, and a size picked from the menu goes
 * through clampWidth.
 */
#include "ui/ShellLayout.h"

namespace qx::ui::shell
{
using juce::roundToInt;

int toolbarHeight(int width)
{
    return roundToInt((float)width * toolbarRatio);
}

int drawerHeight(int width, bool drawerOpen)
{
    return drawerOpen ? roundToInt((float)width * drawerRatio) : 0;
}

int editorHeight(int width, float aspect, bool drawerOpen)
{
    return roundToInt((float)width / aspect) + toolbarHeight(width) + drawerHeight(width, drawerOpen);
}

// Works on unrounded heights for a width of 1000, so the ratio is free of the pixel rounding in
// editorHeight. Aspect 2.5 gives 400 + 34.48, a ratio of about 2.30, or 1.81 with the drawer's 118
// added. A zero aspect makes the height infinite and ends as 0.
double fixedAspectRatio(float aspect, bool drawerOpen)
{
    const double height =
        1000.0 / (double)aspect + 1000.0 * (double)toolbarRatio + (drawerOpen ? 1000.0 * (double)drawerRatio : 0.0);
    const double ratio = 1000.0 / height;
    return ratio > 0.0 && std::isfinite(ratio) ? ratio : 0.0;
}

int clampWidth(int width, int minWidth, int maxWidth)
{
    if (width < minWidth)
        return minWidth;
    if (width > maxWidth)
        return maxWidth;
    return width;
}

Toolbar layoutToolbar(int W, bool bypassVisible)
{
    Toolbar t;
    const int T = toolbarHeight(W);
    t.band = {0, 0, W, T};
    // One unit is 1 px at W = 960, where T is 33; buttons are then 23 px high at y = 5.
    const float u = (float)T / 33.0f;
    const int h = roundToInt(23.0f * u);
    const int y = (T - h) / 2;
    auto place = [&](float x, float w) { return juce::Rectangle<int>(roundToInt(x), y, roundToInt(w), h); };

    // Left group: each button's x advances from the previous one's x.
    struct Step
    {
        juce::Rectangle<int>* target;
        float advance, width;
    };
    const Step left[] = {{&t.previous, 10.0f, 22.0f}, {&t.preset, 25.0f, 214.0f}, {&t.next, 217.0f, 22.0f},
                         {&t.save, 28.0f, 46.0f},     {&t.slotA, 62.0f, 24.0f},   {&t.slotB, 26.0f, 24.0f},
                         {&t.copy, 28.0f, 46.0f},     {&t.undo, 62.0f, 28.0f},    {&t.redo, 30.0f, 28.0f}};
    // x stays unrounded and only place rounds, so errors do not add up along the row.
    float x = 0.0f;
    for (const auto& s : left)
    {
        x += s.advance * u;
        *s.target = place(x, s.width * u);
    }
    const float redoX = x;

    // Right group, from the right edge inwards.
    float r = (float)W - 10.0f * u;
    r -= 30.0f * u;
    t.options = place(r, 30.0f * u);
    r -= 6.0f * u;
    if (bypassVisible)
    {
        r -= 78.0f * u;
        t.bypass = place(r, 78.0f * u);
        r -= 6.0f * u;
    }
    r -= 74.0f * u;
    t.meters = place(r, 74.0f * u);

    // At W = 960 redo starts at 488, so the readout runs from 528 to 744, or to 828 without
    // bypass.
    const int readLeft = roundToInt(redoX + 40.0f * u);
    const int readRight = roundToInt(r - 12.0f * u);
    t.readout = {readLeft, 0, juce::jmax(0, readRight - readLeft), T};
    return t;
}

std::array<WindowSize, 5> windowSizes(int width, int baseWidth, int minWidth, int maxWidth)
{
    const float scale = (float)width / (float)baseWidth;
    const int percents[] = {75, 100, 125, 150, 200};
    std::array<WindowSize, 5> sizes{};
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        const int p = percents[i];
        const int w = roundToInt((float)baseWidth * (float)p / 100.0f);
        // With base 1100 and limits 860 to 1920, 75 % (825) and 200 % (2200) are disabled.
        sizes[i] = {p, 100 + p, w >= minWidth && w <= maxWidth, std::abs(scale * 100.0f - (float)p) < 2.0f};
    }
    return sizes;
}

int widthForPercent(int percent, int baseWidth, int minWidth, int maxWidth)
{
    return clampWidth(roundToInt((float)baseWidth * ((float)percent / 100.0f)), minWidth, maxWidth);
}
} // namespace qx::ui::shell
