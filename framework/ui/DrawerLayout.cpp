/*
 * Divides the meter drawer into rectangles, from sizes alone and with no state. layoutColumns()
 * cuts the whole drawer and sets the unit k; its columns and k are then passed to the other layout
 * functions, which cut rows or set up the plot's axes. Rows are limited to the height left, so a
 * small drawer shrinks them to zero rather than below.
 */
#include "ui/DrawerLayout.h"

#include "ui/DrawerMeters.h"

namespace qx::ui::drawer
{
namespace
{
using juce::jmax;
using juce::jmin;
using Rect = juce::Rectangle<float>;
} // namespace

Columns layoutColumns(float W, float H)
{
    Columns c;
    const float k = H / 118.0f;
    c.k = k;
    Rect area(0.0f, 0.0f, W, H);
    area = Rect(12.0f * k, 10.0f * k, jmax(0.0f, W - 24.0f * k), jmax(0.0f, H - 20.0f * k));
    c.area = area;

    // Fixed columns come off both ends and the history keeps the remainder. At k = 1 and a width
    // of 960 the area is 936 wide and 294 goes to columns and gaps, leaving 642.
    c.input = area.removeFromLeft(72.0f * k);
    area.removeFromLeft(10.0f * k);
    c.reduction = area.removeFromRight(118.0f * k);
    area.removeFromRight(12.0f * k);
    c.output = area.removeFromRight(72.0f * k);
    area.removeFromRight(10.0f * k);
    c.history = area;
    return c;
}

MeterColumn layoutMeterColumn(Rect column, float k)
{
    MeterColumn m;
    const float labelH = jmin(column.getHeight(), 13.0f * k);
    m.label = {column.getX(), column.getY(), column.getWidth(), labelH};

    float rest = column.getHeight() - labelH;
    const float q = jmin(rest, 15.0f * k);
    m.readout = {column.getX(), column.getBottom() - q, 55.0f * k, q};
    rest -= q;
    // Reserves the gap above the read-out. At k = 1 the 98-pixel column loses 13, 15, 3, 4 and 2,
    // so the bars get 61.
    rest -= jmin(rest, 3.0f * k);

    m.lampTop = column.getY() + labelH;
    m.lampHeight = jmin(rest, 4.0f * k);
    rest -= m.lampHeight;
    const float gap = jmin(rest, 2.0f * k);
    rest -= gap;
    m.barTop = m.lampTop + m.lampHeight + gap;
    m.barHeight = rest;
    return m;
}

float Plot::xAt(int i) const
{
    // Dividing by one less than the entry count puts the oldest entry on the left edge and the
    // newest on the right edge of the data area.
    return x + (float)i * dataWidth / (float)(historyLength - 1);
}

float Plot::reductionY(float g) const
{
    return reductionTop + reductionFraction(g) * reductionRange;
}

float Plot::levelY(float db) const
{
    // The 2 units held back keep a 0 dB level just under the plot's top.
    return bottom() - levelFraction(db) * (height - 2.0f * k);
}

Plot layoutPlot(Rect panel, float k)
{
    Plot p;
    p.k = k;
    p.x = panel.getX() + 1.0f;
    p.y = panel.getY() + 1.0f;
    p.width = jmax(0.0f, panel.getWidth() - 2.0f);
    p.height = jmax(0.0f, panel.getHeight() - 2.0f);
    p.dataWidth = p.width - jmin(p.width, 26.0f * k);
    p.reductionTop = p.y + 2.0f * k;
    p.reductionRange = p.height - 4.0f * k;
    return p;
}

ReductionColumn layoutReductionColumn(Rect column, float k)
{
    ReductionColumn r;
    float y = column.getY();
    float left = column.getHeight();
    // Cuts the next row from the top and moves the cursor down, so the order of calls is the order
    // on screen; calls whose result is dropped are gaps.
    auto take = [&](float want)
    {
        const float h = jmin(left, want);
        const float top = y;
        y += h;
        left -= h;
        return Rect(column.getX(), top, column.getWidth(), h);
    };
    r.title = take(13.0f * k);
    take(6.0f * k);
    r.value = take(40.0f * k);
    take(6.0f * k);
    r.separator = take(1.0f);
    take(5.0f * k);
    r.peak = take(16.0f * k);
    return r;
}
} // namespace qx::ui::drawer
