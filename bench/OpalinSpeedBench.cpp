// Opalin's processBlock against the same processor running the plain float build of the model,
// interleaved in one run so both see the same machine: the speed-up is the ratio of the two.
#include "OpalinProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
/** The plug-in's processor with the plain float model in the audio path: everything else (path,
    oversampling, parameters, meters) is the plug-in's own. */
class PlainOpalinProcessor : public OpalinAudioProcessor
{
public:
    void prepareToPlay(double sampleRate, int samplesPerBlock) override
    {
        OpalinAudioProcessor::prepareToPlay(sampleRate, samplesPerBlock);
        plain.prepare(std::max(1, getTotalNumOutputChannels()), 2.0 * sampleRate);
        plain.setParameters(modelParameters());
    }

    void reset() override
    {
        OpalinAudioProcessor::reset();
        plain.reset();
    }

private:
    void updateModel() noexcept override { plain.setParameters(modelParameters()); }
    void processModel(float* const* channels, int numChannels, int numSamples) noexcept override
    {
        plain.process(channels, numChannels, numSamples);
    }
    float modelGainReductionDb() const noexcept override { return plain.grDb; }
    void resetModel() noexcept override { plain.reset(); }

    PlainOpalinModel plain;
};

// One processor playing a compressing stereo programme in a loop, a block per step.
struct Player
{
    Player(OpalinAudioProcessor& p, double rate, int block) : processor(p), block(block)
    {
        // Peak Reduction 60 levels the programme by several dB.
        auto* peakReduction = processor.apvts.getParameter("peakReduction");
        peakReduction->setValueNotifyingHost(peakReduction->convertTo0to1(60.0f));
        processor.setPlayConfigDetails(2, 2, rate, block);
        processor.prepareToPlay(rate, block);

        blocks = (int)std::ceil(2.0 * rate / block);
        source.setSize(2, blocks * block);
        buffer.setSize(2, block);
        for (int i = 0; i < source.getNumSamples(); ++i)
        {
            const double t = i / rate;
            source.setSample(0, i, (float)(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
            source.setSample(1, i, (float)(0.4 * std::sin(2.0 * juce::MathConstants<double>::pi * 331.0 * t)));
        }
    }

    // Seconds of CPU time for the next block.
    double step()
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, source, c, next * block, block);
        next = (next + 1) % blocks;
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    OpalinAudioProcessor& processor;
    int block;
    int blocks = 0;
    int next = 0;
    juce::AudioBuffer<float> source, buffer;
    juce::MidiBuffer midi;
};

// Shipped and plain blocks alternate; each row times both and reports the ratio.
void opalinSpeedUp(benchmark::State& state)
{
    const double rate = (double)state.range(0);
    const int block = (int)state.range(1);

    OpalinAudioProcessor shippedProcessor;
    PlainOpalinProcessor plainProcessor;
    Player shipped(shippedProcessor, rate, block), plain(plainProcessor, rate, block);

    double shippedSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state)
    {
        shippedSeconds += shipped.step();
        plainSeconds += plain.step();
    }

    const double audioSeconds = (double)state.iterations() * block / rate;
    state.counters["speed_up"] = plainSeconds / shippedSeconds;
    state.counters["rt_factor"] = audioSeconds / shippedSeconds;
    state.counters["plain_rt_factor"] = audioSeconds / plainSeconds;
}
} // namespace

BENCHMARK(opalinSpeedUp)
    ->ArgNames({"rate", "block"})
    ->ArgsProduct({{48000, 96000}, {512}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
