#pragma once

#include "Art.h"

#include <map>
#include <vector>

namespace qx::artgen
{
/** Every image the generator writes: where it goes, how to draw it and, for panel images, where
    it sits on its plate (used for the composed previews). */
struct Asset
{
    juce::String folder; // "korrin", "opalin" or "teskar"
    juce::String name;   // file name, which is also the asset name
    int frames = 1;
    std::function<juce::Image()> draw;
    juce::Rectangle<float> at; // design rectangle on the plate; empty for plates and companion images
    int previewFrame = 0;
};

/** The panel images of both plug-ins, plates first. */
std::vector<Asset> panelAssets();

/** A plug-in's face as a host would show it: the plate with every control at its preview frame. */
juce::Image composePanel(const juce::String& product, const std::map<juce::String, Art>& images);

/** The companion application's images; they show the finished panels, so they come second. */
std::vector<Art> drawTeskarImages(const std::map<juce::String, Art>& panels);

/** One sheet with every image, each strip unrolled left to right, for looking at without a host. */
juce::Image drawContactSheet(const std::vector<Art>& images,
                             const std::vector<std::pair<juce::String, juce::Image>>& previews);
} // namespace qx::artgen
