#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::analog
{
/** A lit push key drawn from a 2-frame strip (unlit, lit). The owner sets the lit state (the toggle state,
    without notification) and reacts to onClick; the key fades between its frames on a 16 ms timer, looks
    pressed in while lit, and prints its name on the key face. `face` is that face as fractions of the
    button's width and height. `stripName` is kept, not copied: pass a string literal (or other static text). */
class StripButton : public juce::Button, private juce::Timer
{
public:
    StripButton(const juce::String& name, const char* stripName, juce::Rectangle<float> face);

    /** The drawn lit amount, 0 to 1. */
    float getLevel() const { return level; }

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void timerCallback() override;

private:
    const char* strip;
    juce::Rectangle<float> face;
    float level = 0.0f;
    bool painted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripButton)
};
} // namespace qx::analog
