#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::analog
{
/** A two-position lever switch drawn from a 9-frame strip (frame 0 off, frame 8 on).

    A click flips it; a drag right or up of more than 8 % of its height switches it on, left or down off, and
    a drag that decided does not flip again on release. The lever glides between its ends on a 16 ms timer;
    the first paint shows the current state without a sweep. */
class StripToggle : public juce::Button, private juce::Timer
{
public:
    StripToggle(const juce::String& name, const char* stripName);

    /** The drawn lever position, 0 (off) to 1 (on). */
    float getPosition() const { return position; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void timerCallback() override;

private:
    const char* strip;
    float position = 1.0f;
    bool dragDecided = false;
    bool painted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripToggle)
};
} // namespace qx::analog
