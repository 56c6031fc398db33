#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qx::analog
{
/** How one panel knob is drawn and where its turn starts and ends. */
struct PanelKnobLook
{
    const char* strip;     ///< film strip asset name (static text)
    int frames = 45;       ///< frames of the strip
    double spinClip = 0.0; ///< > 0: the inner part of this radius fraction turns; 0: frames cross-fade
    float arcStart = 0.0f; ///< rotary start angle, radians clockwise from 12 o'clock
    float arcEnd = 0.0f;   ///< rotary end angle
};

/** Makes `knob` a panel knob bound to the parameter `paramID` of `state`: drawn by `lookAndFeel` from the
    strip, dragged vertically (260 px for the whole range, Shift for fine velocity drag), value bubble over
    `panel` while dragged or hovered, double-click or Alt-click back to the parameter's default, "qx_param"
    naming the parameter for the editor's read-out. Adds it to `panel` and returns its attachment, which the
    caller keeps for as long as the knob lives. */
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
setupPanelKnob(juce::Slider& knob, juce::Component& panel, juce::LookAndFeel& lookAndFeel,
               juce::AudioProcessorValueTreeState& state, const juce::String& paramID, const PanelKnobLook& look,
               const juce::String& tooltip);
} // namespace qx::analog
