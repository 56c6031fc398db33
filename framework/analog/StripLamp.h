#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::analog
{
/** A panel lamp drawn from a 2-frame strip (off, on) that glows up and dies down like a filament: every 33 ms
    it covers 18 % of the way to `target`, for as long as it exists. Clicks pass through it. */
class StripLamp : public juce::Component, private juce::Timer
{
public:
    explicit StripLamp(const char* stripName);

    /** Brightness to reach, normally 0 or 1; written by the owner. */
    float target = 1.0f;

    /** The shown brightness. */
    float getLevel() const { return level; }

    /** Shows `brightness` at once and aims there, without a glow or fade: for the state a panel opens with. */
    void snapTo(float brightness);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

private:
    const char* strip;
    float level = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripLamp)
};
} // namespace qx::analog
