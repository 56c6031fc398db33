#pragma once

#include "support/Renders.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::test
{
/** A plain component filled with one colour: a backdrop for renders. */
struct Backdrop : juce::Component
{
    explicit Backdrop(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics& g) override { g.fillAll(colour); }
    juce::Colour colour;
};
} // namespace qx::test
