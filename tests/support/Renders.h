#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::test
{
/** Folder in the build tree where GUI tests leave their PNG renders for a look by eye. */
juce::File renderFolder();

/** Renders a component to a PNG file at `fileName` below renderFolder() (sub-folders are made) and returns
    the image, so a test can also look at pixels. A file that cannot be written fails the test. */
juce::Image renderToPng(juce::Component& component, const juce::String& fileName);

/** Writes `image` as a PNG file at `fileName` below renderFolder() (sub-folders are made); a file that cannot
    be written fails the test. */
void writePng(const juce::Image& image, const juce::String& fileName);

/** Paints `top` and its children as a window does at `displayScale`: one uniform scale from the top. */
juce::Image paintWindow(juce::Component& top, float displayScale);

/** How two images of the same size differ, channel by channel (alpha included). */
struct ImageDifference
{
    int largest = 0;        // largest difference of one channel, 0..255
    int pixels = 0;         // pixels with any channel beyond the tolerance
    juce::Point<int> where; // the first of them
};
ImageDifference compareImages(const juce::Image& a, const juce::Image& b, int tolerance);
} // namespace qx::test
