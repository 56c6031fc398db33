#include "OpalinProcessor.h"

#include "OpalinEditor.h"

#include <algorithm>

OpalinAudioProcessor::OpalinAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "Opalin", createLayout()),
      path(*this, {levelTap, gainReductionDb, outputLevelDb}, *apvts.getRawParameterValue("power"),
           *apvts.getRawParameterValue("mix"), OpalinModel::maxChannels)
{
    peakReductionParam = apvts.getRawParameterValue("peakReduction");
    gainParam = apvts.getRawParameterValue("gain");
    modeParam = apvts.getRawParameterValue("mode");
    emphasisParam = apvts.getRawParameterValue("emphasis");
    colourParam = apvts.getRawParameterValue("colour");

    // Last, once everything it can reach exists: the session applies the default preset.
    session =
        std::make_unique<qx::Session>(apvts, qx::SessionConfig{"Opalin", createFactoryPresets(), {"power", "meter"}});
}

OpalinAudioProcessor::~OpalinAudioProcessor()
{
    session.reset(); // while the parameters it listens to still exist
}

//==============================================================================
OpalinModel::Parameters OpalinAudioProcessor::modelParameters() const
{
    OpalinModel::Parameters p;
    p.peakReduction = peakReductionParam->load(std::memory_order_relaxed);
    p.gain = gainParam->load(std::memory_order_relaxed);
    p.mode = modeParam->load(std::memory_order_relaxed) > 0.5f ? 1 : 0;
    p.emphasis = emphasisParam->load(std::memory_order_relaxed);
    p.colour = colourParam->load(std::memory_order_relaxed) > 0.5f;
    return p;
}

void OpalinAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    const int ch = std::max(1, getTotalNumOutputChannels());
    const int latency = path.prepare(sampleRate, samplesPerBlock, ch);
    model.prepare(ch, 2.0 * sampleRate);
    model.setParameters(modelParameters());
    setLatencySamples(latency);
}

void OpalinAudioProcessor::reset()
{
    resetModel();
    path.reset();
}

bool OpalinAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return qx::CompressorPath::isLayoutSupported(layouts);
}

//==============================================================================
void OpalinAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    path.process(buffer, getTotalNumInputChannels(), getTotalNumOutputChannels(), false);
}

// Host bypass runs the power-off road: the wet path fades out while the audio still
// passes the oversampling filters, so the delay stays the reported latency.
void OpalinAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    path.process(buffer, getTotalNumInputChannels(), getTotalNumOutputChannels(), true);
}

void OpalinAudioProcessor::updateModel() noexcept
{
    model.setParameters(modelParameters());
}

void OpalinAudioProcessor::processModel(float* const* channels, int numChannels, int numSamples) noexcept
{
    model.process(channels, numChannels, numSamples);
}

float OpalinAudioProcessor::modelGainReductionDb() const noexcept
{
    return model.grDb;
}

void OpalinAudioProcessor::resetModel() noexcept
{
    model.reset();
}

//==============================================================================
juce::AudioProcessorEditor* OpalinAudioProcessor::createEditor()
{
    return new OpalinAudioProcessorEditor(*this);
}

// The parameter tree with the session's bookkeeping inside, as binary XML.
void OpalinAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    session->writeState(apvts, destData);
}

// A blob that is not ours (another product, damaged) is ignored and the current state kept.
void OpalinAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    session->readState(apvts, data, sizeInBytes);
}
