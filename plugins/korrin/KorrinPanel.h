#pragma once

#include "analog/CachedLayer.h"
#include "analog/PlateMeter.h"
#include "analog/ReversedSlider.h"
#include "analog/StripButton.h"
#include "analog/StripKnobLookAndFeel.h"
#include "analog/StripLamp.h"
#include "analog/StripToggle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class KorrinAudioProcessor;

/** Korrin's front panel: the plate with its knobs, ratio and meter keys, colour and power levers, the power
    lamp and the needle meter, each bound to its parameter. Everything is placed on the plate's 1920-pixel
    design and scaled with the panel's width. */
class KorrinPanel : public juce::Component, private juce::Timer
{
public:
    explicit KorrinPanel(KorrinAudioProcessor& processor);
    ~KorrinPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The meter's reading in dB for the meter keys' choice. */
    float meterLevel() const;
    /** Whether the needle moves: power on and the meter not switched off. */
    bool meterActive() const;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    KorrinAudioProcessor& processor;
    qx::analog::StripKnobLookAndFeel lookAndFeel;
    juce::Slider inputKnob, outputKnob, mixKnob;
    qx::analog::ReversedSlider attackKnob, releaseKnob;
    std::array<std::unique_ptr<SliderAttachment>, 5> knobAttachments;
    std::array<std::unique_ptr<qx::analog::StripButton>, 4> ratioButtons;
    juce::ParameterAttachment ratioAttachment;
    std::array<std::unique_ptr<qx::analog::StripButton>, 4> meterButtons;
    juce::ParameterAttachment meterAttachment;
    qx::analog::StripToggle colourToggle, powerToggle;
    std::unique_ptr<ButtonAttachment> colourAttachment, powerAttachment;
    qx::analog::StripLamp powerLamp;
    qx::analog::PlateMeter meter;
    qx::analog::CachedLayer plateLayer;

    void setupKnob(juce::Slider& knob, std::unique_ptr<SliderAttachment>& attachment, const juce::String& paramID,
                   const char* image, const juce::String& tooltip);
    void timerCallback() override;
    float rawValue(const char* paramID) const;
    /** The plate stretched over the whole panel. */
    void paintPlate(juce::Graphics& g) const;
    bool powerOn() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorrinPanel)
};
