#pragma once

#include "Art.h"
#include "Geometry.h"

namespace qx::artgen
{
/** The two front plates: metal, printed legends and scales, the meter face under its bezel.
    Every legend is placed from the controls' design positions, so scale and knob agree. */
juce::Image drawKorrinPlate();
juce::Image drawOpalinPlate();

/** One labelled mark of a printed knob scale. */
struct ScaleMark
{
    double angleDeg;
    juce::String label; // empty: tick only
    bool major = true;
};

/** Ticks and numbers around a knob centred at (cx, cy). */
void drawKnobScale(juce::Graphics& g, float cx, float cy, float tickIn, float tickOut, float labelR,
                   const std::vector<ScaleMark>& marks, float capHeight, juce::Colour ink);

/** The printed needle-meter face: paper, arc, ticks at the needle's angles, numbers, red zone. */
void drawMeterFace(juce::Image& plate, const MeterLayout& m, float numberCap, juce::Colour ink, juce::Colour red,
                   const juce::String& caption);
} // namespace qx::artgen
