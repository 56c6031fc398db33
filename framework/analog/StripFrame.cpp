/*
 * Cuts one frame out of a vertical film strip and draws it stretched over an area, for the knobs,
 * keys, lamps and toggles alike.
 */
#include "analog/PanelDrawing.h"

namespace qx::analog
{
juce::Rectangle<int> stripFrameBounds(int stripWidth, int stripHeight, int frames, int index)
{
    const auto count = juce::jmax(1, frames);
    const auto frameHeight = stripHeight / count;
    // Out-of-range indices show the nearest end frame: index 12 of 9 frames in a 900 px strip
    // gives frame 8, starting at y 800.
    const auto i = index < 0 ? 0 : juce::jmin(index, count - 1);
    return juce::Rectangle<int>(0, i * frameHeight, stripWidth, frameHeight)
        .getIntersection({0, 0, stripWidth, stripHeight});
}

void drawStripFrame(juce::Graphics& g, const juce::Image& strip, int frames, int index, juce::Rectangle<float> area,
                    float opacity)
{
    if (!strip.isValid())
        return;

    const auto source = stripFrameBounds(strip.getWidth(), strip.getHeight(), frames, index);

    g.setOpacity(opacity);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    if (!source.isEmpty())
        g.drawImage(strip.getClippedImage(source), area, juce::RectanglePlacement::stretchToFit);
    // Restored so that the caller's next drawing is not faded.
    g.setOpacity(1.0f);
}
} // namespace qx::analog
