// The editor frame's sizes and toolbar layout as functions of the width.
#include "ui/ShellLayout.h"

#include <gtest/gtest.h>

namespace s = qx::ui::shell;
using R = juce::Rectangle<int>;

// Each control is compared with a literal rectangle of x, y, width and height. The read-out fills
// the space between redo and meters with 14 pixels free on each side: redo ends at 594 and the
// read-out starts at 608, then it ends at 851 and meters starts at 865.
TEST(ShellLayout, ToolbarAtTheBaseWidth)
{
    const auto t = s::layoutToolbar(1100, true);
    EXPECT_EQ(t.band, R(0, 0, 1100, 38));
    const std::pair<const char*, std::pair<R, R>> cases[] = {
        {"previous", {t.previous, {12, 6, 25, 26}}},  {"preset", {t.preset, {40, 6, 246, 26}}},
        {"next", {t.next, {290, 6, 25, 26}}},         {"save", {t.save, {322, 6, 53, 26}}},
        {"A", {t.slotA, {394, 6, 28, 26}}},           {"B", {t.slotB, {424, 6, 28, 26}}},
        {"copy", {t.copy, {456, 6, 53, 26}}},         {"undo", {t.undo, {527, 6, 32, 26}}},
        {"redo", {t.redo, {562, 6, 32, 26}}},         {"meters", {t.meters, {865, 6, 85, 26}}},
        {"bypass", {t.bypass, {957, 6, 90, 26}}},     {"options", {t.options, {1054, 6, 35, 26}}},
        {"read-out", {t.readout, {608, 0, 243, 38}}},
    };
    for (const auto& [what, rects] : cases)
        EXPECT_EQ(rects.first, rects.second) << what;

    // Without a bypass parameter the meters button closes the gap and the read-out widens.
    const auto n = s::layoutToolbar(1100, false);
    // Meters moves right by 97 pixels, from 865 to 962, which is the bypass button's width of 90
    // plus the gap of 7. The read-out grows by the same 97, from 243 to 340, and options stays
    // put.
    EXPECT_EQ(n.meters, R(962, 6, 85, 26));
    EXPECT_EQ(n.readout, R(608, 0, 340, 38));
    EXPECT_EQ(n.options, t.options);
}

TEST(ShellLayout, ToolbarHoldsTogetherAtEveryWidth)
{
    // The widths run from below both products' minimums (800 and 860) up to the 1920 maximum.
    // Neighbouring values such as 859, 860 and 861 catch rounding that would make two controls
    // touch at one width only.
    for (int w : {720, 800, 859, 860, 861, 999, 1100, 1101, 1375, 1650, 1919, 1920})
        for (bool bypass : {true, false})
        {
            SCOPED_TRACE(juce::String(w) + (bypass ? " with bypass" : " without bypass"));
            const auto t = s::layoutToolbar(w, bypass);
            EXPECT_EQ(t.band.getHeight(), s::toolbarHeight(w));
            const R left[] = {t.previous, t.preset, t.next, t.save, t.slotA, t.slotB, t.copy, t.undo, t.redo};
            // getRight() is the first column past a rectangle, so a strict comparison demands at
            // least one empty pixel between neighbours.
            for (size_t i = 1; i < std::size(left); ++i)
                EXPECT_GT(left[i].getX(), left[i - 1].getRight()) << i;
            for (const auto& r : left)
            {
                EXPECT_GE(r.getY(), 0);
                EXPECT_LE(r.getBottom(), t.band.getBottom());
                EXPECT_EQ(r.getHeight(), left[0].getHeight());
            }
            EXPECT_GT(t.readout.getX(), t.redo.getRight());
            EXPECT_LT(t.readout.getRight(), t.meters.getX());
            if (bypass)
            {
                EXPECT_LT(t.meters.getRight(), t.bypass.getX());
                EXPECT_LT(t.bypass.getRight(), t.options.getX());
            }
            else
            {
                EXPECT_LT(t.meters.getRight(), t.options.getX());
            }
            EXPECT_LT(t.options.getRight(), w);
        }
}

// Panel, toolbar and drawer are rounded to whole pixels one by one and then added. At 860 the
// panel is 158.56 and the toolbar 29.66, giving 159 + 30 = 189, whereas rounding their sum would
// give 188.
TEST(ShellLayout, HeightsFollowTheWidthAndTheDrawer)
{
    struct Case
    {
        int width;
        float aspect;
        bool drawer;
        int height;
    };
    const Case cases[] = {
        {1100, 5.4237289f, false, 241}, // Korrin: 203 panel + 38 toolbar
        {1100, 5.4237289f, true, 371},  // + 130 drawer
        {860, 5.4237289f, false, 159 + 30},     {1920, 5.4237289f, true, 354 + 66 + 227},
        {1100, 3.6226416f, false, 304 + 38}, // Opalin
        {800, 3.6226416f, true, 221 + 28 + 94}, {1101, 3.6226416f, false, 304 + 38},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s::editorHeight(c.width, c.aspect, c.drawer), c.height) << c.width << " " << c.drawer;

    EXPECT_EQ(s::drawerHeight(1100, true), 130);
    EXPECT_EQ(s::drawerHeight(1100, false), 0);
    // The ratio is width over total height, worked out for a width of 1000: 184.4 of panel plus
    // 34.5 of toolbar gives about 4.57, and another 118 for the drawer lowers it to about 2.97.
    EXPECT_NEAR(s::fixedAspectRatio(5.4237289f, false), 1000.0 / (1000.0 / 5.4237289 + 34.48275849223137), 1e-6);
    EXPECT_NEAR(s::fixedAspectRatio(5.4237289f, true),
                1000.0 / (1000.0 / 5.4237289 + 34.48275849223137 + 118.00000071525574), 1e-6);
    // A panel aspect that is not positive gives 0, which JUCE's constrainer takes as no fixed
    // ratio.
    EXPECT_EQ(s::fixedAspectRatio(-0.01f, false), 0.0);

    const std::tuple<int, int> clamps[] = {{500, 860}, {860, 860}, {1375, 1375}, {3000, 1920}};
    for (auto [w, expected] : clamps)
        EXPECT_EQ(s::clampWidth(w, 860, 1920), expected);
}

TEST(ShellLayout, WindowSizeItems)
{
    struct Case
    {
        int width;
        int ticked; // percent, or 0 for none
    };
    // A size is ticked when the width is near it, not only on an exact match: 1120 still ticks 100
    // percent, 1130 ticks nothing. The tick ignores the limits, so 825 and 2200 are ticked
    // although they lie outside 860 to 1920.
    const Case cases[] = {{1100, 100}, {1120, 100}, {1130, 0}, {825, 75}, {2200, 200}, {1650, 150}};
    for (const auto& c : cases)
        for (const auto& size : s::windowSizes(c.width, 1100, 860, 1920))
            EXPECT_EQ(size.ticked, size.percent == c.ticked) << c.width << " " << size.percent;

    const auto sizes = s::windowSizes(1100, 1100, 860, 1920);
    // Item ids are the percentage plus 100. With a base of 1100, 75 percent is 825, under the 860
    // minimum, and 200 percent is 2200, over the 1920 maximum, so both are disabled.
    const std::tuple<int, int, bool> expected[] = {
        {75, 175, false}, {100, 200, true}, {125, 225, true}, {150, 250, true}, {200, 300, false}};
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        EXPECT_EQ(sizes[i].percent, std::get<0>(expected[i]));
        EXPECT_EQ(sizes[i].itemId, std::get<1>(expected[i]));
        EXPECT_EQ(sizes[i].enabled, std::get<2>(expected[i])) << sizes[i].percent;
    }
    EXPECT_TRUE(s::windowSizes(1100, 1100, 800, 1920)[0].enabled) << "Opalin's 825 fits its 800 minimum";

    // The percentage is applied to the base width first and the result is then clamped: 1375 fits,
    // 2200 becomes 1920 and 825 becomes 860.
    EXPECT_EQ(s::widthForPercent(125, 1100, 860, 1920), 1375);
    EXPECT_EQ(s::widthForPercent(200, 1100, 860, 1920), 1920);
    EXPECT_EQ(s::widthForPercent(75, 1100, 860, 1920), 860);
}
