#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor frame's sizes and the toolbar's layout as plain functions of the editor width.
    Everything follows the width: the toolbar is width / 29 high and its items are placed in
    units of toolbar height / 33, the drawer is 0.118 x width high, so the frame looks the same
    at every size. Rounding is to the nearest integer, halves to even, on single precision. */
namespace qx::ui::shell
{
constexpr float toolbarRatio = 1.0f / 29.0f; // 0.03448276
constexpr float drawerRatio = 0.118f;

int toolbarHeight(int width);
int drawerHeight(int width, bool drawerOpen);

/** The editor height for a width: panel + toolbar + (drawer when open). */
int editorHeight(int width, float aspect, bool drawerOpen);

/** The width / height ratio the resize constrainer keeps (0 for a nonsensical aspect). */
double fixedAspectRatio(float aspect, bool drawerOpen);

/** The width clamped to the editor's limits. */
int clampWidth(int width, int minWidth, int maxWidth);

struct Toolbar
{
    juce::Rectangle<int> band;
    juce::Rectangle<int> previous, preset, next, save, slotA, slotB, copy, undo, redo, meters, bypass, options;
    juce::Rectangle<int> readout;
};

/** The toolbar at width W; without a bypass button the meters button moves right. */
Toolbar layoutToolbar(int width, bool bypassVisible);

/** One item of the "Window size" submenu. */
struct WindowSize
{
    int percent;
    int itemId;
    bool enabled;
    bool ticked;
};

/** The five window sizes (75 to 200 %) for an editor now W wide. */
std::array<WindowSize, 5> windowSizes(int width, int baseWidth, int minWidth, int maxWidth);

/** The width a window-size item asks for, clamped to the limits. */
int widthForPercent(int percent, int baseWidth, int minWidth, int maxWidth);
} // namespace qx::ui::shell
