// Where the meter drawer puts its columns, meters and plot.
#include "ui/DrawerLayout.h"

#include <gtest/gtest.h>

namespace d = qx::ui::drawer;
using RF = juce::Rectangle<float>;

namespace
{
// Compares each edge and size separately, so a failure names the one that moved. The default
// tolerance matches the expected values, which are written to two decimals.
void expectRect(RF actual, RF expected, float tolerance = 0.01f)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR(actual.getY(), expected.getY(), tolerance);
    EXPECT_NEAR(actual.getWidth(), expected.getWidth(), tolerance);
    EXPECT_NEAR(actual.getHeight(), expected.getHeight(), tolerance);
}
} // namespace

TEST(DrawerLayout, ColumnsAtSeveralWidths)
{
    struct Case
    {
        float w, h;
        RF input, history, output, reduction;
    };
    // With k = height / 118, about 1.1017 in the first case, the side margin is 12k = 13.22, the
    // top margin 10k = 11.02, the meter columns 72k = 79.32 wide and the gaps between columns 10k.
    // The reduction column is as wide as the drawer is high, and the history gets what remains.
    const Case cases[] = {
        // The base editor: 1100 wide, drawer round(0.118 * 1100) = 130 high.
        {1100,
         130,
         {13.22f, 11.02f, 79.32f, 107.97f},
         {103.56f, 11.02f, 749.66f, 107.97f},
         {864.24f, 11.02f, 79.32f, 107.97f},
         {956.78f, 11.02f, 130.0f, 107.97f}},
        // Korrin's smallest (860) and the largest (1920) editor: the same proportions in k.
        {860,
         101,
         {10.27f, 8.56f, 61.63f, 83.88f},
         {80.46f, 8.56f, 587.81f, 83.88f},
         {676.83f, 8.56f, 61.63f, 83.88f},
         {748.73f, 8.56f, 101.0f, 83.88f}},
        {1920,
         227,
         {23.08f, 19.24f, 138.51f, 188.53f},
         {180.83f, 19.24f, 1308.25f, 188.53f},
         {1508.32f, 19.24f, 138.51f, 188.53f},
         {1669.92f, 19.24f, 227.0f, 188.53f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.w);
        const auto l = d::layoutColumns(c.w, c.h);
        expectRect(l.input, c.input);
        expectRect(l.history, c.history);
        expectRect(l.output, c.output);
        expectRect(l.reduction, c.reduction);
    }
}

TEST(DrawerLayout, ANarrowDrawerRunsOutOfRoomWithoutNegativeSizes)
{
    const auto l = d::layoutColumns(150, 118); // k = 1: less room than the fixed columns want
    EXPECT_FLOAT_EQ(l.input.getWidth(), 72.0f);
    // The input column is served first and the reduction column next, with 150 - 24 - 72 - 10 = 44
    // left for it. Output and history then get nothing.
    EXPECT_FLOAT_EQ(l.reduction.getWidth(), 150.0f - 24.0f - 72.0f - 10.0f);
    EXPECT_FLOAT_EQ(l.output.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ(l.history.getWidth(), 0.0f);
    // A drawer without any size must still give a width of zero, not minus the margins.
    const auto empty = d::layoutColumns(0, 0);
    EXPECT_FLOAT_EQ(empty.area.getWidth(), 0.0f);
}

TEST(DrawerLayout, MeterColumnRows)
{
    // The column below is the input column of the base editor, so k has to be that drawer's
    // height, 130, over 118.
    const float k = 130.0f / 118.0f;
    const RF column(13.22f, 11.02f, 79.32f, 107.97f);
    const auto m = d::layoutMeterColumn(column, k);
    expectRect(m.label, {13.22f, 11.02f, 79.32f, 13.0f * k});
    expectRect(m.readout, {13.22f, 11.02f + 107.97f - 15.0f * k, 55.0f * k, 15.0f * k});
    EXPECT_NEAR(m.lampTop, 11.02f + 13.0f * k, 0.01f);
    EXPECT_NEAR(m.lampHeight, 4.0f * k, 1e-4f);
    // The bar starts 6k below the lamp's top: 4k for the lamp itself and 2k of space.
    EXPECT_NEAR(m.barTop, m.lampTop + 6.0f * k, 1e-4f);
    EXPECT_NEAR(m.barBottom(), m.readout.getY() - 3.0f * k, 0.01f);

    // Squeezed: the rows share what is left in order, never below zero.
    const auto tight = d::layoutMeterColumn({0, 0, 50, 20}, 1.0f);
    EXPECT_FLOAT_EQ(tight.label.getHeight(), 13.0f);
    EXPECT_FLOAT_EQ(tight.readout.getHeight(), 7.0f);
    EXPECT_FLOAT_EQ(tight.lampHeight, 0.0f);
    EXPECT_FLOAT_EQ(tight.barHeight, 0.0f);
}

TEST(DrawerLayout, PlotAxes)
{
    const float k = 130.0f / 118.0f;
    const auto p = d::layoutPlot({103.56f, 11.02f, 749.66f, 107.97f}, k);
    // One pixel is lost on each side, 749.66 - 2 = 747.66, and 26k on the right is kept free of
    // data.
    EXPECT_NEAR(p.dataWidth, 747.66f - 26.0f * k, 0.01f);
    EXPECT_NEAR(p.xAt(0), 104.56f, 0.01f);
    // Index 479 lands on the right end of the data, so the axis spans 480 points counted from 0.
    EXPECT_NEAR(p.xAt(479), 104.56f + p.dataWidth, 0.01f);
    // Gain reduction hangs from the top; above 24 dB it stays at the bottom of its range.
    EXPECT_NEAR(p.reductionY(0.0f), 12.02f + 2.0f * k, 0.01f);
    // Negative reduction is held at the zero line, so the curve cannot rise above its range.
    EXPECT_NEAR(p.reductionY(-5.0f), p.reductionY(0.0f), 1e-5f);
    EXPECT_NEAR(p.reductionY(24.0f), p.reductionTop + p.reductionRange, 1e-4f);
    EXPECT_NEAR(p.reductionY(50.0f), p.reductionY(24.0f), 1e-5f);
    // No signal lies on the bottom line.
    EXPECT_FLOAT_EQ(p.levelY(-100.0f), p.bottom());
    // A level of 0 dB lies 2k below the top of the plot, the same height at which zero reduction
    // starts.
    EXPECT_NEAR(p.levelY(0.0f), p.bottom() - (p.height - 2.0f * k), 1e-4f);
}

TEST(DrawerLayout, ReductionColumnRows)
{
    const float k = 130.0f / 118.0f;
    const RF column(956.78f, 11.02f, 130.0f, 107.97f);
    // Rows are stacked from the column's top: the value runs from 19k to 59k, the separator
    // follows at 65k, and the peak starts 5k below it plus one unscaled pixel, hence 70k + 1.
    const auto r = d::layoutReductionColumn(column, k);
    EXPECT_NEAR(r.title.getHeight(), 13.0f * k, 1e-4f);
    EXPECT_NEAR(r.value.getY(), 11.02f + 19.0f * k, 1e-3f);
    EXPECT_NEAR(r.value.getHeight(), 40.0f * k, 1e-4f);
    EXPECT_NEAR(r.separator.getY(), 11.02f + 65.0f * k, 1e-3f);
    EXPECT_NEAR(r.peak.getY(), 11.02f + 70.0f * k + 1.0f, 1e-3f);
    EXPECT_NEAR(r.peak.getHeight(), 16.0f * k, 1e-3f);
}
