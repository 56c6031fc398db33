#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::ui
{
/** A product's editor configuration, passed by value to the common editor shell. */
struct ShellConfig
{
    juce::String productName;        // used in the editor's texts and checks
    juce::Colour accent{0x00000000}; // toolbar buttons, drawer, dialogs, menu highlight
    float aspect = 2.5f;             // width / height of the product's panel
    int baseWidth = 960;             // editor width at 100 %
    int minWidth = 720;
    int maxWidth = 1920;
    juce::String bypassParamID; // parameter behind the shell's bypass button
    juce::String version;       // shown in the About text
};
} // namespace qx::ui
