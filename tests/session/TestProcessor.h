#pragma once

#include "session/Session.h"
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

namespace qx::test
{
/** A small processor with the kinds of parameters the products have (floats with units,
    choices, switches, and the two ids kept out of presets), owning a session as the
    products' processors do. The parameter tree's type is the product name. */
class TestProcessor : public juce::AudioProcessor
{
public:
    explicit TestProcessor(const juce::String& product = "Korrin", std::vector<FactoryPreset> presets = defaultPresets())
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo())
                                   .withOutput("Output", juce::AudioChannelSet::stereo())),
          apvts(*this, nullptr, juce::Identifier(product), createLayout())
    {
        session = std::make_unique<Session>(apvts, SessionConfig {product, std::move(presets), {"power", "meter"}});
    }

    ~TestProcessor() override { session.reset(); }

    static std::vector<FactoryPreset> defaultPresets()
    {
        return {{"", "Default", {}},
                {"Vocals", "Loud", {{"input", 10.0f}, {"ratio", 2.0f}}},
                {"Vocals", "Quiet", {{"input", -10.0f}, {"mix", 50.0f}}},
                {"Clean", "Clean", {{"colour", 0.0f}, {"output", 6.0f}}},
                {"Bus", "Glue", {{"output", -3.0f}, {"mix", 75.0f}}}};
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        using namespace juce;
        AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<AudioParameterFloat>(ParameterID {"input", 1}, "Input", NormalisableRange<float>(-20.0f, 40.0f, 0.1f), 0.0f));
        layout.add(std::make_unique<AudioParameterFloat>(ParameterID {"output", 1}, "Output", NormalisableRange<float>(-40.0f, 20.0f, 0.1f), 0.0f));
        layout.add(std::make_unique<AudioParameterChoice>(ParameterID {"ratio", 1}, "Ratio", StringArray {"4:1", "8:1", "12:1", "20:1", "All"}, 0));
        layout.add(std::make_unique<AudioParameterFloat>(ParameterID {"mix", 1}, "Mix", NormalisableRange<float>(0.0f, 100.0f, 0.1f), 100.0f));
        layout.add(std::make_unique<AudioParameterBool>(ParameterID {"colour", 1}, "Colour", true));
        layout.add(std::make_unique<AudioParameterChoice>(ParameterID {"meter", 1}, "Meter", StringArray {"GR", "+8", "+4", "Off"}, 0));
        layout.add(std::make_unique<AudioParameterBool>(ParameterID {"power", 1}, "Power", true));
        return layout;
    }

    /** A parameter's plain value. */
    float plain(const juce::String& id) const { return apvts.getParameter(id)->convertFrom0to1(apvts.getParameter(id)->getValue()); }

    /** Sets a plain value the way the editor does: inside a gesture, on the calling thread. */
    void turn(const juce::String& id, float plainValue)
    {
        auto* p = apvts.getParameter(id);
        p->beginChangeGesture();
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
        p->endChangeGesture();
    }

    /** A click on a control that does not move it. */
    void click(const juce::String& id)
    {
        auto* p = apvts.getParameter(id);
        p->beginChangeGesture();
        p->endChangeGesture();
    }

    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    const juce::String getName() const override { return apvts.state.getType().toString(); }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& data) override { session->writeState(apvts, data); }
    void setStateInformation(const void* data, int size) override { session->readState(apvts, data, size); }

    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<Session> session;
};

/** Counts the session's change messages once they are delivered. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter(Session& s) : session(s) { session.addChangeListener(this); }
    ~ChangeCounter() override { session.removeChangeListener(this); }

    /** Delivers what is pending and returns the number of callbacks since the last call. */
    int take()
    {
        session.dispatchPendingMessages();
        auto n = count;
        count = 0;
        return n;
    }

    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }

    Session& session;
    int count = 0;
};

/** Writes a text file, creating its folder. */
inline juce::File writeText(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text, false, false, "\n");
    return file;
}

/** Preset text of a product with the given Param children. */
inline juce::String presetText(const juce::String& product, const juce::String& name, const juce::String& params)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvanePreset product=\"" + product + "\" format=\"1\" name=\"" + name + "\">"
         + params + "</OrvanePreset>\n";
}

/** A temporary home and one processor with its session: where most session tests start. */
struct SessionFixture : ::testing::Test
{
    TempHome home;
    TestProcessor proc;
    Session& session = *proc.session;
};
} // namespace qx::test
