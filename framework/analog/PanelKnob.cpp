/*
 * Turns a plain slider into a film-strip knob bound to a parameter. The drawing settings travel as
 * slider properties, which StripKnobLookAndFeel reads back on each paint, so one look-and-feel
 * object can serve knobs with different strips. The caller must keep both that object and the
 * returned attachment alive while the knob uses them.
 */
#include "analog/PanelKnob.h"

namespace qx::analog
{
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
setupPanelKnob(juce::Slider& knob, juce::Component& panel, juce::LookAndFeel& lookAndFeel,
               juce::AudioProcessorValueTreeState& state, const juce::String& paramID, const PanelKnobLook& look,
               const juce::String& tooltip)
{
    knob.setLookAndFeel(&lookAndFeel);
    knob.getProperties().set("qx_strip", juce::String(look.strip));
    knob.getProperties().set("qx_frames", look.frames);
    // Left unset, the property reads as 0.0 when drawing, which selects cross-fading.
    if (look.spinClip > 0.0)
        knob.getProperties().set("qx_spin_clip", look.spinClip);

    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setRotaryParameters(look.arcStart, look.arcEnd, true);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    knob.setPopupDisplayEnabled(true, true, &panel, 2000);
    knob.setMouseDragSensitivity(260);
    // These values apply while Shift swaps the drag into velocity mode; a plain drag stays
    // absolute.
    knob.setVelocityModeParameters(0.25, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    knob.setTooltip(tooltip);
    knob.getProperties().set("qx_param", paramID);

    auto attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(state, paramID, knob);

    // The default is stored as 0..1, so it is converted to the slider's own units.
    if (auto* parameter = state.getParameter(paramID))
        knob.setDoubleClickReturnValue(true, parameter->convertFrom0to1(parameter->getDefaultValue()),
                                       juce::ModifierKeys::altModifier);

    panel.addAndMakeVisible(knob);
    return attachment;
}
} // namespace qx::analog
