#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::ui
{
/** A plain content panel: a dark plate with nothing on it. It holds the product's place in the
    Shell (which sizes it to the product's proportions) while the product has no panel of its own. */
class EmptyPanel : public juce::Component
{
public:
    EmptyPanel() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF26282C)); }
};
} // namespace qx::ui
