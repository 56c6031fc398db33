// Korrin's processBlock with the shipped model against the same processor running the plain float
// build of the model (the C library's functions, true divisions), compressing hard (Input +20 dB).
// The two run block by block in turn within one benchmark, so both see the same machine load; the
// counters give the shipped processor's real-time factor, the plain one's, and the speed-up.
// Run on one core: taskset -c N bench/korrin_speed_bench --benchmark_repetitions=5
#include "KorrinProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
// The same processor and audio path with the plain float build of the model in place of the shipped one.
class PlainModelKorrin : public KorrinAudioProcessor
{
public:
    void prepareToPlay(double sampleRate, int samplesPerBlock) override
    {
        KorrinAudioProcessor::prepareToPlay(sampleRate, samplesPerBlock);
        plain.prepare(2.0 * sampleRate, std::max(1, getTotalNumOutputChannels()));
        plain.setParameters(modelParameters());
    }

    void reset() override
    {
        KorrinAudioProcessor::reset();
        plain.reset();
    }

private:
    void updateModel() noexcept override { plain.setParameters(modelParameters()); }
    void processModel(float* const* channels, int numChannels, int numSamples) noexcept override
    {
        plain.process(channels, numChannels, numSamples);
    }
    float modelGainReductionDb() const noexcept override { return plain.getGainReductionDb(); }
    void resetModel() noexcept override { plain.reset(); }

    PlainKorrinModel plain;
};

// One processor playing two seconds of a steady stereo programme (two detuned sines) in a loop.
template <typename Processor> struct Player
{
    Processor processor;
    juce::AudioBuffer<float> source, buffer;
    juce::MidiBuffer midi;
    int block = 0, blocks = 0, next = 0;

    Player(double rate, int blockSize) : block(blockSize)
    {
        auto* input = processor.apvts.getParameter("input");
        input->setValueNotifyingHost(input->convertTo0to1(20.0f));
        processor.setPlayConfigDetails(2, 2, rate, block);
        processor.prepareToPlay(rate, block);

        blocks = (int)std::ceil(2.0 * rate / block);
        source.setSize(2, blocks * block);
        buffer.setSize(2, block);
        const double pi = juce::MathConstants<double>::pi;
        for (int i = 0; i < source.getNumSamples(); ++i)
        {
            const double t = i / rate;
            source.setSample(0, i, (float)(0.5 * std::sin(2.0 * pi * 220.0 * t)));
            source.setSample(1, i, (float)(0.4 * std::sin(2.0 * pi * 331.0 * t)));
        }
    }

    // Plays the next block; returns the seconds processBlock took.
    double playNext()
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, source, c, next * block, block);
        next = (next + 1) % blocks;
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock(buffer, midi);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        return std::chrono::duration<double>(end - start).count();
    }
};

void korrinSpeed(benchmark::State& state)
{
    const double rate = (double)state.range(0);
    const int block = (int)state.range(1);
    Player<KorrinAudioProcessor> shipped(rate, block);
    Player<PlainModelKorrin> plain(rate, block);

    double shippedSeconds = 0.0, plainSeconds = 0.0;
    bool shippedFirst = true;
    for (auto _ : state)
    {
        // Alternate which goes first, so neither always meets the caches the other left.
        const double a = shippedFirst ? shipped.playNext() : 0.0;
        const double b = plain.playNext();
        const double s = shippedFirst ? a : shipped.playNext();
        shippedFirst = !shippedFirst;
        shippedSeconds += s;
        plainSeconds += b;
        state.SetIterationTime(s);
    }

    const double audioSeconds = (double)state.iterations() * block / rate;
    state.counters["rt_factor"] = audioSeconds / shippedSeconds;
    state.counters["plain_rt_factor"] = audioSeconds / plainSeconds;
    state.counters["speedup"] = plainSeconds / shippedSeconds;
}
} // namespace

BENCHMARK(korrinSpeed)
    ->ArgNames({"rate", "block"})
    ->Args({48000, 512})
    ->Args({96000, 512})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
