#pragma once

#include "ui/DrawerMeters.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx
{
class LevelTap;
}

namespace qx::ui
{
/** The meter drawer under the product panel: input and output meter pairs, a scrolling
    history of gain reduction over the input level, and the present gain reduction in large
    figures. It reads the processor's level tap on its own timer only while it is visible, so a
    closed drawer costs nothing; its meters keep their state while hidden and resume from it. */
class Drawer : public juce::Component, public juce::Timer
{
public:
    using ChannelMeter = drawer::ChannelMeter;
    using StereoMeter = drawer::StereoMeter;
    static constexpr int historyLength = drawer::historyLength;

    Drawer(qx::LevelTap& tap, juce::Colour accent);
    ~Drawer() override;

    void mouseDown(const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint(juce::Graphics&) override;

    /** One tick of the meters with the time now in seconds (what the timer calls). */
    void tick(double now);

    qx::LevelTap& tap;
    const juce::Colour accent;
    StereoMeter input, output;
    float grDb = 0.0f;    // displayed gain reduction (positive = reduction)
    float grMaxDb = 0.0f; // largest reduction since the last click
    drawer::History history;
    double lastTick = 0.0;

    void timerCallback() override;

private:
    void paintMeter(juce::Graphics&, const StereoMeter&, const juce::String& label, juce::Rectangle<float> column,
                    float k);
    void paintHistory(juce::Graphics&, juce::Rectangle<float> panel, float k);
    void paintReduction(juce::Graphics&, juce::Rectangle<float> column, float k);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Drawer)
};
} // namespace qx::ui
