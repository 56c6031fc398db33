#include "OpalinProcessor.h"

#include "OpalinEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int chunkSize = 32; // upsampled samples per model call; the wet ramp advances with it
constexpr float wetBlendLimit = 0.9999f;
constexpr float levelFloorDb = -100.0f;

// RMS of one channel: squares in float, summed in double.
double channelRms(const float* data, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double)(data[i] * data[i]);
    return std::sqrt(sum / n);
}

// Non-finite input becomes silence and finite input is held to +-1000, before anything measures it.
void sanitise(float* data, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = data[i];
        if (!std::isfinite(x))
            data[i] = 0.0f;
        else if (x > 1000.0f)
            data[i] = 1000.0f;
        else if (x < -1000.0f)
            data[i] = -1000.0f;
    }
}
} // namespace

OpalinAudioProcessor::OpalinAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "Opalin", createLayout())
{
    peakReductionParam = apvts.getRawParameterValue("peakReduction");
    gainParam = apvts.getRawParameterValue("gain");
    modeParam = apvts.getRawParameterValue("mode");
    emphasisParam = apvts.getRawParameterValue("emphasis");
    mixParam = apvts.getRawParameterValue("mix");
    colourParam = apvts.getRawParameterValue("colour");
    powerParam = apvts.getRawParameterValue("power");

    // Last, once everything it can reach exists: the session applies the default preset.
    session = std::make_unique<qx::Session>(apvts, qx::SessionConfig {"Opalin", createFactoryPresets(), {"power", "meter"}});
}

OpalinAudioProcessor::~OpalinAudioProcessor()
{
    dryBuffer.setSize(0, 0);
    oversampling.reset();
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
    const int block = std::max(1, samplesPerBlock);

    oversampling = std::make_unique<qx::HalfBandOversampler>(ch);
    oversampling->initProcessing(block);
    oversampling->reset();

    maxBlockSize = block;
    preparedChannels = ch;
    if (dryBuffer.getNumChannels() != ch || dryBuffer.getNumSamples() != 2 * block)
        dryBuffer.setSize(ch, 2 * block);

    model.prepare(ch, 2.0 * sampleRate);
    model.setParameters(modelParameters());

    wetMix.reset(2.0 * sampleRate, 0.02);
    const float wet = powerParam->load() > 0.5f ? mixParam->load() * 0.01f : 0.0f;
    wetMix.setCurrentAndTargetValue(wet);

    setLatencySamples(juce::roundToInt(oversampling->getLatencyInSamples()));
    gainReductionDb.exchange(0.0f);
}

void OpalinAudioProcessor::reset()
{
    model.reset();
    if (oversampling != nullptr)
        oversampling->reset();
    wetMix.setCurrentAndTargetValue(wetMix.getTargetValue());
}

bool OpalinAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

//==============================================================================
void OpalinAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processPiece(buffer, false);
}

// Host bypass runs the power-off road: the wet path fades out while the audio still
// passes the oversampling filters, so the delay stays the reported latency.
void OpalinAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processPiece(buffer, true);
}

void OpalinAudioProcessor::processPiece(juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    const int total = buffer.getNumSamples();
    if (maxBlockSize > 0 && total > maxBlockSize)
    {
        // Longer than prepared: pieces that refer to the host's data, no copy.
        for (int start = 0; start < total; start += maxBlockSize)
        {
            juce::AudioBuffer<float> piece(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                           std::min(maxBlockSize, total - start));
            processPiece(piece, hostBypassed);
        }
        return;
    }

    juce::ScopedNoDenormals noDenormals;

    int ch = std::min(getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int c = getTotalNumInputChannels(); c < buffer.getNumChannels(); ++c)
        buffer.clear(c, 0, total);

    if (ch <= 0 || total <= 0 || oversampling == nullptr)
        return;
    // Never more than the oversampler was built for (the bus check allows mono and stereo only).
    ch = std::min({ch, preparedChannels, OpalinModel::maxChannels});

    for (int c = 0; c < ch; ++c)
        sanitise(buffer.getWritePointer(c), total);
    levelTap.input.push(buffer, ch);

    model.setParameters(modelParameters());

    const bool wetOn = !hostBypassed && powerParam->load(std::memory_order_relaxed) > 0.5f;
    const float wetTarget = wetOn ? mixParam->load(std::memory_order_relaxed) * 0.01f : 0.0f;
    if (!juce::approximatelyEqual(wetTarget, wetMix.getTargetValue()))
        wetMix.setTargetValue(wetTarget);

    oversampling->processSamplesUp(buffer.getArrayOfReadPointers(), ch, total);
    const int n = 2 * total;

    // At a settled wet fraction of at least 0.9999 no sample is blended: the dry copy is never read.
    const bool allWet = !wetMix.isSmoothing() && wetMix.getTargetValue() >= wetBlendLimit;

    float* channels[OpalinModel::maxChannels]{};
    for (int c = 0; c < ch; ++c)
    {
        channels[c] = oversampling->getUpsampled(c);
        if (!allWet)
            dryBuffer.copyFrom(c, 0, channels[c], n);
    }

    float* chunk[OpalinModel::maxChannels]{};
    for (int offset = 0; offset < n; offset += chunkSize)
    {
        const int len = std::min(chunkSize, n - offset);
        for (int c = 0; c < ch; ++c)
            chunk[c] = channels[c] + offset;
        model.process(chunk, ch, len);

        if (allWet)
            continue; // a settled smoother's next value is its target: nothing to step
        for (int i = 0; i < len; ++i)
        {
            const float wet = wetMix.getNextValue();
            if (wet < wetBlendLimit)
            {
                for (int c = 0; c < ch; ++c)
                {
                    const float dry = dryBuffer.getSample(c, offset + i);
                    chunk[c][i] = wet * chunk[c][i] + (1.0f - wet) * dry;
                }
            }
        }
    }

    oversampling->processSamplesDown(buffer.getArrayOfWritePointers(), ch, total);

    // Measure the output before anything shows it: a non-finite block must never reach the meters.
    double level = 0.0;
    bool finite = true;
    if (!buffer.hasBeenCleared())
        for (int c = 0; c < ch; ++c)
        {
            const double r = channelRms(buffer.getReadPointer(c), total);
            finite = finite && std::isfinite(r);
            level = std::max(level, r);
        }

    if (!finite)
    {
        // An unstable block is silenced and the next one starts clean.
        buffer.clear();
        model.reset();
        oversampling->reset();
        gainReductionDb.store(0.0f, std::memory_order_relaxed);
        levelTap.output.push(buffer, ch);
        outputLevelDb.store(levelFloorDb, std::memory_order_relaxed);
        return;
    }

    // With power off the model still runs; only the meters show no reduction.
    const float gr = wetOn ? model.grDb : 0.0f;
    gainReductionDb.store(gr, std::memory_order_relaxed);
    levelTap.output.push(buffer, ch);
    levelTap.raiseGainReduction(gr);
    outputLevelDb.store(level > 0.0 ? std::max((float)(20.0 * std::log10(level)), levelFloorDb) : levelFloorDb,
                        std::memory_order_relaxed);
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
