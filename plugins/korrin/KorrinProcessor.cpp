#include "KorrinProcessor.h"

#include "KorrinEditor.h"

#include <algorithm>

KorrinAudioProcessor::KorrinAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "Korrin", createLayout()),
      path(*this, {levelTap, gainReductionDb, outputLevelDb}, *apvts.getRawParameterValue("power"),
           *apvts.getRawParameterValue("mix"), KorrinModel::maxChannels)
{
    inputParam = apvts.getRawParameterValue("input");
    outputParam = apvts.getRawParameterValue("output");
    attackParam = apvts.getRawParameterValue("attack");
    releaseParam = apvts.getRawParameterValue("release");
    ratioParam = apvts.getRawParameterValue("ratio");
    colourParam = apvts.getRawParameterValue("colour");

    // Last, once everything it can reach exists: the session applies the default preset.
    session =
        std::make_unique<qx::Session>(apvts, qx::SessionConfig{"Korrin", createFactoryPresets(), {"power", "meter"}});
}

KorrinAudioProcessor::~KorrinAudioProcessor()
{
    session.reset(); // while the parameters it listens to still exist
}

//==============================================================================
KorrinModel::Parameters KorrinAudioProcessor::modelParameters() const
{
    KorrinModel::Parameters p;
    p.inputDb = inputParam->load(std::memory_order_relaxed);
    p.outputDb = outputParam->load(std::memory_order_relaxed);
    p.attackUs = attackParam->load(std::memory_order_relaxed);
    p.releaseMs = releaseParam->load(std::memory_order_relaxed);
    p.ratio = std::clamp((int)ratioParam->load(std::memory_order_relaxed), 0, 4);
    p.colour = colourParam->load(std::memory_order_relaxed) > 0.5f;
    return p;
}

void KorrinAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    const int ch = std::max(1, getTotalNumOutputChannels());
    const int latency = path.prepare(sampleRate, samplesPerBlock, ch);
    model.prepare(2.0 * sampleRate, ch);
    model.setParameters(modelParameters());
    setLatencySamples(latency);
}

void KorrinAudioProcessor::reset()
{
    resetModel();
    path.reset();
}

bool KorrinAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return qx::CompressorPath::isLayoutSupported(layouts);
}

//==============================================================================
void KorrinAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    path.process(buffer, getTotalNumInputChannels(), getTotalNumOutputChannels(), false);
}

// Host bypass runs the power-off road: the wet path fades out while the audio still
// passes the oversampling filters, so the delay stays the reported latency.
void KorrinAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    path.process(buffer, getTotalNumInputChannels(), getTotalNumOutputChannels(), true);
}

void KorrinAudioProcessor::updateModel() noexcept
{
    model.setParameters(modelParameters());
}

void KorrinAudioProcessor::processModel(float* const* channels, int numChannels, int numSamples) noexcept
{
    model.process(channels, numChannels, numSamples);
}

float KorrinAudioProcessor::modelGainReductionDb() const noexcept
{
    return model.getGainReductionDb();
}

void KorrinAudioProcessor::resetModel() noexcept
{
    model.reset();
}

//==============================================================================
juce::AudioProcessorEditor* KorrinAudioProcessor::createEditor()
{
    return new KorrinAudioProcessorEditor(*this);
}

// The parameter tree with the session's bookkeeping inside, as binary XML.
void KorrinAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    session->writeState(apvts, destData);
}

// A blob that is not ours (another product, damaged) is ignored and the current state kept.
void KorrinAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    session->readState(apvts, data, sizeInBytes);
}
