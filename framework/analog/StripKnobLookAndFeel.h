#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::analog
{
/** Draws every rotary knob that takes it from a film strip described by the knob's own properties:
    "qx_strip" (asset name), "qx_frames" (default 45), "qx_spin_clip" (radius of the turning cap as a fraction
    of half the width; 0 cross-fades between frames instead) and "qx_sweep_deg" (default 270).

    Cross-fading suits knobs whose whole body changes with the value; spinning turns only the cap between
    frames, so few frames still give a smooth pointer while the skirt stays on the nearest frame. */
class StripKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    StripKnobLookAndFeel() = default;

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    juce::Font getSliderPopupFont(juce::Slider& slider) override;
    int getSliderPopupPlacement(juce::Slider& slider) override;
};
} // namespace qx::analog
