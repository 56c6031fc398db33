#pragma once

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

/** Folder in the build tree where GUI tests leave their PNG renders for a look by eye. */
juce::File renderFolder();

/** Renders a component to a PNG file in renderFolder(); returns the image. */
juce::Image renderToPng(juce::Component& component, const juce::String& fileName);
} // namespace qx::test
