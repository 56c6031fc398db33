#pragma once

#include "analog/CachedLayer.h"
#include "analog/PlateMeter.h"
#include "analog/StripKnobLookAndFeel.h"
#include "analog/StripToggle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class OpalinAudioProcessor;

/** Opalin's front panel: the plate with its gain and peak reduction knobs, meter selector, emphasis and mix
    knobs, mode, tube and power levers and the needle meter, each bound to its parameter. Everything is placed
    on the plate's 1920-pixel design and scaled with the panel's width. */
class OpalinPanel : public juce::Component
{
public:
    explicit OpalinPanel(OpalinAudioProcessor& processor);
    ~OpalinPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The meter's reading in dB for the selector's position. */
    float meterLevel() const;
    /** Whether the needle moves: the power is on (the selector has no off position). */
    bool meterActive() const;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    OpalinAudioProcessor& processor;
    qx::analog::StripKnobLookAndFeel lookAndFeel;
    juce::Slider gainKnob, peakReductionKnob, meterKnob, emphasisKnob, mixKnob;
    std::array<std::unique_ptr<SliderAttachment>, 5> knobAttachments;
    qx::analog::StripToggle modeToggle, powerToggle, colourToggle;
    juce::ParameterAttachment modeAttachment;
    std::unique_ptr<ButtonAttachment> powerAttachment, colourAttachment;
    qx::analog::PlateMeter meter;
    qx::analog::CachedLayer plateLayer;

    void setupKnob(juce::Slider& knob, std::unique_ptr<SliderAttachment>& attachment, const juce::String& paramID,
                   const char* image, int frames, float arcStart, float arcEnd, const juce::String& tooltip);
    float rawValue(const char* paramID) const;
    /** The plate stretched over the whole panel. */
    void paintPlate(juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OpalinPanel)
};
