/*
 * Builds the small processor and editor that the Shell tests run against. The processor makes a
 * handful of parameters, and its session works on that same parameter tree with a fixed list of
 * factory presets. The editor joins the processor to a real Shell and gives it a panel with one
 * control tied to a parameter and one that is not. The Shell is built on the processor's tree,
 * session and level tap, so a processor has to outlive its editors.
 */
#include "ui/ShellTestSupport.h"

namespace qx::test
{
namespace
{
// Leaving out "power" gives the tests a product whose config names a bypass parameter that does
// not exist.
juce::AudioProcessorValueTreeState::ParameterLayout layout(bool withPower)
{
    using namespace juce;
    AudioProcessorValueTreeState::ParameterLayout l;
    // "input" already ends its value text with its label; "mix" does not; "ratio" has none.
    l.add(std::make_unique<AudioParameterFloat>(
        ParameterID{"input", 1}, "Input", NormalisableRange<float>(-20.0f, 40.0f, 0.1f), 0.0f,
        AudioParameterFloatAttributes().withLabel("dB").withStringFromValueFunction([](float v, int)
                                                                                    { return String(v, 1) + " dB"; })));
    l.add(std::make_unique<AudioParameterFloat>(
        ParameterID{"mix", 1}, "Mix", NormalisableRange<float>(0.0f, 100.0f, 1.0f), 100.0f,
        AudioParameterFloatAttributes().withLabel("%").withStringFromValueFunction([](float v, int)
                                                                                   { return String(roundToInt(v)); })));
    l.add(std::make_unique<AudioParameterChoice>(ParameterID{"ratio", 1}, "Ratio",
                                                 StringArray{"4:1", "8:1", "12:1", "20:1"}, 0));
    l.add(std::make_unique<AudioParameterChoice>(ParameterID{"meter", 1}, "Meter", StringArray{"GR", "+8", "+4", "Off"},
                                                 0));
    if (withPower)
        l.add(std::make_unique<AudioParameterBool>(ParameterID{"power", 1}, "Power", true));
    return l;
}
} // namespace

ShellTestProcessor::ShellTestProcessor(const juce::String& product, bool withPower)
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo())
                               .withOutput("Output", juce::AudioChannelSet::stereo())),
      productName(product), apvts(*this, nullptr, juce::Identifier(product), layout(withPower))
{
    session = std::make_unique<qx::Session>(apvts, qx::SessionConfig{product, factoryPresets(), {"power", "meter"}});
}

ShellTestProcessor::~ShellTestProcessor()
{
    // The session works on apvts, so it is destroyed here, while all the other members still
    // exist.
    session.reset();
}

// Tests rely on the order and the values: index 1 is "Hot" and the last, index 4, sets input to 9.
// Values are in plain units, and for a choice that is the item's index, so ratio 3 means "20:1".
std::vector<qx::FactoryPreset> ShellTestProcessor::factoryPresets()
{
    return {{"", "Default", {}},
            {"", "Hot", {{"input", 12.0f}}},
            {"Vocals", "Smooth", {{"input", 3.0f}, {"mix", 80.0f}}},
            {"Drums", "Crush", {{"ratio", 3.0f}}},
            {"Vocals", "Up Front", {{"input", 9.0f}}}};
}

// Moves a parameter as a user's drag would, with a gesture around the change so that the session
// can record an undo step. The id must be one that layout() created. For input, 3 dB is sent as (3
// + 20) / 60, about 0.383.
void ShellTestProcessor::turn(const juce::String& id, float plainValue)
{
    auto* p = apvts.getParameter(id);
    p->beginChangeGesture();
    p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    p->endChangeGesture();
}

// Converts back from the 0 to 1 range, so tests compare the result with a small tolerance.
float ShellTestProcessor::plain(const juce::String& id) const
{
    auto* p = apvts.getParameter(id);
    return p->convertFrom0to1(p->getValue());
}

qx::ui::ShellConfig korrinConfig()
{
    return {"Korrin", juce::Colour(0xFFE8913F), 5.4237289f, 1100, 860, 1920, "power", "1.0.0"};
}

// Differs from Korrin in its lower minimum width of 800 and its taller panel, 304 pixels at a
// width of 1100 instead of 203.
qx::ui::ShellConfig opalinConfig()
{
    return {"Opalin", juce::Colour(0xFFE9B25C), 3.6226416f, 1100, 800, 1920, "power", "1.0.0"};
}

TestEditor::TestEditor(ShellTestProcessor& p, qx::ui::ShellConfig config)
    : qx::ui::Shell(p, p.apvts, *p.session, p.levelTap, std::move(config))
{
    panel.knob.getProperties().set("qx_param", "input");
    panel.knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    panel.knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    panel.addAndMakeVisible(panel.knob);
    panel.addAndMakeVisible(panel.plain);
    panel.knob.setBounds(10, 10, 60, 60);
    panel.plain.setBounds(100, 10, 60, 60);
    setContent(panel);
    // Comes last, so that the stored size and drawer state are applied with the panel already in
    // place.
    restoreLayout();
}

TestEditor::~TestEditor() = default;
} // namespace qx::test
