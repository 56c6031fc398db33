#pragma once

#include "OpalinModel.h"
#include "dsp/CompressorPath.h"
#include "leveltap/LevelTap.h"
#include "session/Session.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

/** Opalin as the host sees it: mono or stereo buses, eight parameters, the
    leveler model at twice the host rate with a dry/wet blend, and the meters.

    The power switch only fades the wet path out; the model and the oversampling
    filters keep running, so switching back is seamless and the latency never
    changes. Host bypass takes the same road.
*/
class OpalinAudioProcessor : public juce::AudioProcessor, private qx::CompressorPath::Model
{
public:
    OpalinAudioProcessor();
    ~OpalinAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    /** The built-in presets, in menu order; a preset's position is its factory index. */
    static std::vector<qx::FactoryPreset> createFactoryPresets();

    //==============================================================================
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    //==============================================================================
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Opalin"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return session->config.factoryDefaultName(); }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<qx::Session> session; // presets, A/B, undo, settings and host state
    qx::LevelTap levelTap;

    /** The leveler itself, open to the editor side and to tests for inspection. */
    OpalinModel model;

    std::atomic<float> gainReductionDb{0.0f};  // latest block, dB, positive = reduction
    std::atomic<float> outputLevelDb{-100.0f}; // latest block's output RMS in dBFS, floor -100

protected:
    OpalinModel::Parameters modelParameters() const;

    // What the shared audio path asks of the model. A benchmark's subclass runs the plain float
    // build of the model through these to measure the shipped one against it; the plug-in never does.
    void updateModel() noexcept override;
    void processModel(float* const* channels, int numChannels, int numSamples) noexcept override;
    float modelGainReductionDb() const noexcept override;
    void resetModel() noexcept override;

private:
    std::atomic<float>* peakReductionParam = nullptr;
    std::atomic<float>* gainParam = nullptr;
    std::atomic<float>* modeParam = nullptr;
    std::atomic<float>* emphasisParam = nullptr;
    std::atomic<float>* colourParam = nullptr;

    qx::CompressorPath path; // after everything it refers to

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OpalinAudioProcessor)
};
