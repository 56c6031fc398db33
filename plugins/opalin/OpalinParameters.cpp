/*
 * Defines the parameters the processor exposes to the host, with their ranges, defaults and
 * display text. createLayout adds them in order, using floatParam for the continuous ones, which
 * all run from 0 to 100. The ids are the strings the panel binds to, so a renamed id must change
 * in both places.
 */
#include "OpalinProcessor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Peak Reduction, Gain and Emphasis read as plain numbers with one decimal: 30 reads 30.0.
juce::String oneDecimal(float value, int)
{
    // Text is coarser than the stored step for Peak Reduction and Gain: 30.04 is kept but reads
    // 30.0.
    return juce::String(value, 1);
}

juce::String percent(float value, int)
{
    // Rounds for display only; a mix of 49.6 reads "50 %" and stays 49.6.
    return juce::String(juce::roundToInt(value)) + " %";
}

std::unique_ptr<juce::AudioParameterFloat> floatParam(const char* id, const char* name, float interval,
                                                      float defaultValue, const char* label,
                                                      juce::String (*text)(float, int))
{
    auto attributes = juce::AudioParameterFloatAttributes().withLabel(label).withStringFromValueFunction(text);
    return std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, name,
                                                       juce::NormalisableRange<float>{0.0f, 100.0f, interval},
                                                       defaultValue, attributes);
}
} // namespace

// The host's parameter order.
Layout OpalinAudioProcessor::createLayout()
{
    Layout layout;
    layout.add(floatParam("peakReduction", "Peak Reduction", 0.01f, 0.0f, "", oneDecimal));
    layout.add(floatParam("gain", "Gain", 0.01f, 30.0f, "", oneDecimal));
    // The panel's lever writes these indices directly, 1 for Limit, so the order is fixed.
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"mode", 1}, "Mode",
                                                            juce::StringArray{"Compress", "Limit"}, 0));
    layout.add(floatParam("emphasis", "Emphasis", 0.1f, 50.0f, "", oneDecimal));
    layout.add(floatParam("mix", "Mix", 0.1f, 100.0f, "%", percent));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"colour", 1}, "Colour", true));
    // OpalinPanel::meterLevel switches on these indices, so reordering the names would mismatch
    // the readings. The default, 1, starts on gain reduction.
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"meter", 1}, "Meter",
                                                            juce::StringArray{"Output +10", "GR", "Output +4"}, 1));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"power", 1}, "Power", true));
    return layout;
}
