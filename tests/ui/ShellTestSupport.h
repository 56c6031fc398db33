#pragma once

#include "leveltap/LevelTap.h"
#include "session/Session.h"
#include "support/TempHome.h"
#include "ui/Shell.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qx::test
{
/** A processor shaped like the products' for the editor: parameters with units, choices, the
    power switch behind the bypass button, a session and a level tap. */
class ShellTestProcessor : public juce::AudioProcessor
{
public:
    explicit ShellTestProcessor(const juce::String& product = "Korrin", bool withPower = true);
    ~ShellTestProcessor() override;

    static std::vector<qx::FactoryPreset> factoryPresets();

    /** Sets a plain value inside a gesture, as a control of the panel does. */
    void turn(const juce::String& id, float plainValue);
    float plain(const juce::String& id) const;

    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return true; }
    const juce::String getName() const override { return productName; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    juce::String productName;
    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<qx::Session> session;
    qx::LevelTap levelTap;
};

/** The editor configurations of the two products. */
qx::ui::ShellConfig korrinConfig();
qx::ui::ShellConfig opalinConfig();

/** A product editor as the products build it: the Shell around a panel, then the layout. */
class TestEditor : public qx::ui::Shell
{
public:
    TestEditor(ShellTestProcessor& p, qx::ui::ShellConfig config);
    ~TestEditor() override;

    struct Panel : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF2B2D31)); }
        juce::Slider knob;     // names the "input" parameter for the read-out
        juce::Component plain; // names nothing
    } panel;
};
} // namespace qx::test
