/*
 * Defines the parameters the host sees, with their ranges, defaults and value text. createLayout()
 * runs while the processor's parameter tree is being constructed, and the IDs given here are the
 * ones the processor and panel later look up.
 */
#include "KorrinProcessor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

juce::String oneDecimal(float value, const char* unit)
{
    return juce::String(value, 1) + unit;
}

juce::String whole(float value, const char* unit)
{
    // Rounds the text only: a mix of 33.4 shows as "33 %" while the parameter keeps 33.4.
    return juce::String(juce::roundToInt(value)) + unit;
}

std::unique_ptr<juce::AudioParameterFloat> floatParam(const char* id, const char* name,
                                                      juce::NormalisableRange<float> range, float defaultValue,
                                                      const char* label, juce::String (*text)(float, const char*),
                                                      const char* unit)
{
    // The lambda keeps the unit as a bare pointer, so it must outlive the parameter; the string
    // literals passed below do. The host's maximum length is ignored.
    auto attributes = juce::AudioParameterFloatAttributes().withLabel(label).withStringFromValueFunction(
        [text, unit](float v, int) { return text(v, unit); });
    return std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, name, range, defaultValue, attributes);
}
} // namespace

// The host's parameter order. The skews put 150 us and 300 ms at the middle of travel.
Layout KorrinAudioProcessor::createLayout()
{
    Layout layout;
    layout.add(floatParam("input", "Input", {-20.0f, 40.0f, 0.1f}, 0.0f, "dB", oneDecimal, " dB"));
    layout.add(floatParam("output", "Output", {-40.0f, 20.0f, 0.1f}, 0.0f, "dB", oneDecimal, " dB"));
    // A zero interval means no snapping. For 150 us, (130 / 780)^0.3868528 = 0.5, the middle of
    // travel; the default of 200 us sits at about 0.57.
    layout.add(floatParam("attack", "Attack", {20.0f, 800.0f, 0.0f, 0.3868528f}, 200.0f, "us", whole, " us"));
    layout.add(floatParam("release", "Release", {50.0f, 1100.0f, 0.0f, 0.48300093f}, 300.0f, "ms", whole, " ms"));
    // The position in the list is the value the model and the keys work with, so reordering
    // entries would change what stored settings mean.
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"ratio", 1}, "Ratio",
                                                            juce::StringArray{"4:1", "8:1", "12:1", "20:1", "All"}, 0));
    layout.add(floatParam("mix", "Mix", {0.0f, 100.0f, 0.1f}, 100.0f, "%", whole, " %"));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"colour", 1}, "Colour", true));
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"meter", 1}, "Meter",
                                                            juce::StringArray{"GR", "+8", "+4", "Off"}, 0));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"power", 1}, "Power", true));
    return layout;
}
