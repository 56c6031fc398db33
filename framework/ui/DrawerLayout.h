#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the meter drawer puts its parts, in the unit k = drawer height / 118, so the drawer
    keeps its proportions at every editor width. */
namespace qx::ui::drawer
{
struct Columns
{
    float k = 1.0f;
    juce::Rectangle<float> area; // the drawer less its margins
    juce::Rectangle<float> input, history, output, reduction;
};

Columns layoutColumns(float width, float height);

/** One meter pair's column: label, clip lamps, the bars' area and the read-out row. */
struct MeterColumn
{
    juce::Rectangle<float> label;
    float lampTop = 0, lampHeight = 0;
    float barTop = 0, barHeight = 0;
    juce::Rectangle<float> readout;
    float barBottom() const { return barTop + barHeight; }
};

MeterColumn layoutMeterColumn(juce::Rectangle<float> column, float k);

/** The history plot inside its panel: the data area, its axes and the scale column. */
struct Plot
{
    float x = 0, y = 0, width = 0, height = 0; // the panel less one pixel each side
    float dataWidth = 0;                       // width less the scale column
    float reductionTop = 0, reductionRange = 0;
    float k = 1.0f;

    float bottom() const { return y + height; }
    /** The x of history entry i (0 = oldest, 479 = newest). */
    float xAt(int i) const;
    float reductionY(float g) const;
    float levelY(float db) const;
};

Plot layoutPlot(juce::Rectangle<float> historyPanel, float k);

/** The gain-reduction column's rows, top to bottom, each limited to the height left. */
struct ReductionColumn
{
    juce::Rectangle<float> title, value, separator, peak;
};

ReductionColumn layoutReductionColumn(juce::Rectangle<float> column, float k);
} // namespace qx::ui::drawer
