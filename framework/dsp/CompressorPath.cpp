#include "dsp/CompressorPath.h"

#include <algorithm>
#include <cmath>

namespace qx
{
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

CompressorPath::CompressorPath(Model& m, Meters mt, const std::atomic<float>& power, const std::atomic<float>& mix,
                               int modelChannels)
    : model(m), meters(mt), powerParam(power), mixParam(mix), modelMaxChannels(std::min(modelChannels, maxChannels))
{
}

float CompressorPath::wetFraction(bool on) const noexcept
{
    return on ? mixParam.load(std::memory_order_relaxed) * 0.01f : 0.0f;
}

int CompressorPath::prepare(double sampleRate, int samplesPerBlock, std::unique_ptr<HalfBandOversampler> filters)
{
    const int ch = filters->getNumChannels();
    const int block = std::max(1, samplesPerBlock);

    oversampling = std::move(filters);
    oversampling->initProcessing(block);
    oversampling->reset();

    maxBlockSize = block;
    preparedChannels = ch;
    if (dryBuffer.getNumChannels() != ch || dryBuffer.getNumSamples() != 2 * block)
        dryBuffer.setSize(ch, 2 * block);

    wetMix.reset(2.0 * sampleRate, 0.02);
    wetMix.setCurrentAndTargetValue(wetFraction(powerParam.load() > 0.5f));

    meters.gainReductionDb.exchange(0.0f);
    return juce::roundToInt(oversampling->getLatencyInSamples());
}

void CompressorPath::reset() noexcept
{
    if (oversampling != nullptr)
        oversampling->reset();
    wetMix.setCurrentAndTargetValue(wetMix.getTargetValue());
}

bool CompressorPath::isLayoutSupported(const juce::AudioProcessor::BusesLayout& layouts)
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

//==============================================================================
void CompressorPath::process(juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels,
                             bool hostBypassed) noexcept
{
    const int total = buffer.getNumSamples();
    if (maxBlockSize > 0 && total > maxBlockSize)
    {
        // Longer than prepared: pieces that refer to the host's data, no copy.
        for (int start = 0; start < total; start += maxBlockSize)
        {
            juce::AudioBuffer<float> piece(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                           std::min(maxBlockSize, total - start));
            processPiece(piece, numInputChannels, numOutputChannels, hostBypassed);
        }
        return;
    }
    processPiece(buffer, numInputChannels, numOutputChannels, hostBypassed);
}

void CompressorPath::processPiece(juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels,
                                  bool hostBypassed) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int total = buffer.getNumSamples();
    int ch = std::min(numOutputChannels, buffer.getNumChannels());
    for (int c = numInputChannels; c < buffer.getNumChannels(); ++c)
        buffer.clear(c, 0, total);

    if (ch <= 0 || total <= 0 || oversampling == nullptr)
        return;
    // Never more than the oversampler was built for (the bus check allows mono and stereo only).
    ch = std::min({ch, preparedChannels, modelMaxChannels});

    for (int c = 0; c < ch; ++c)
        sanitise(buffer.getWritePointer(c), total);
    meters.levelTap.input.push(buffer, ch);

    model.updateModel();

    const bool wetOn = !hostBypassed && powerParam.load(std::memory_order_relaxed) > 0.5f;
    const float wetTarget = wetFraction(wetOn);
    if (!juce::approximatelyEqual(wetTarget, wetMix.getTargetValue()))
        wetMix.setTargetValue(wetTarget);

    oversampling->processSamplesUp(buffer.getArrayOfReadPointers(), ch, total);
    const int n = 2 * total;

    // At a settled wet fraction of at least 0.9999 no sample is blended: the dry copy is never read.
    const bool allWet = !wetMix.isSmoothing() && wetMix.getTargetValue() >= wetBlendLimit;

    float* channels[maxChannels]{};
    for (int c = 0; c < ch; ++c)
    {
        channels[c] = oversampling->getUpsampled(c);
        if (!allWet)
            dryBuffer.copyFrom(c, 0, channels[c], n);
    }

    float* chunk[maxChannels]{};
    for (int offset = 0; offset < n; offset += chunkSize)
    {
        const int len = std::min(chunkSize, n - offset);
        for (int c = 0; c < ch; ++c)
            chunk[c] = channels[c] + offset;
        model.processModel(chunk, ch, len);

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
    // The level tap's measurement of the first two channels serves the check and the output level.
    const auto measured = LevelTap::Levels::measure(buffer, ch);
    double level = 0.0;
    bool finite = true;
    for (int c = 0; c < measured.slots; ++c)
    {
        finite = finite && std::isfinite(measured.rms[c]);
        level = std::max(level, measured.rms[c]);
    }
    if (!buffer.hasBeenCleared())
        for (int c = 2; c < ch; ++c)
        {
            const double r = channelRms(buffer.getReadPointer(c), total);
            finite = finite && std::isfinite(r);
            level = std::max(level, r);
        }

    if (!finite)
    {
        // An unstable block is silenced and the next one starts clean.
        buffer.clear();
        model.resetModel();
        oversampling->reset();
        meters.gainReductionDb.store(0.0f, std::memory_order_relaxed);
        meters.levelTap.output.push(buffer, ch);
        meters.outputLevelDb.store(levelFloorDb, std::memory_order_relaxed);
        return;
    }

    // With power off the model still runs; only the meters show no reduction.
    const float gr = wetOn ? model.modelGainReductionDb() : 0.0f;
    meters.gainReductionDb.store(gr, std::memory_order_relaxed);
    meters.levelTap.output.publish(measured);
    meters.levelTap.raiseGainReduction(gr);
    meters.outputLevelDb.store(level > 0.0 ? std::max((float)(20.0 * std::log10(level)), levelFloorDb) : levelFloorDb,
                               std::memory_order_relaxed);
}
} // namespace qx
