#include "KorrinProcessor.h"
#include "OpalinProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// A steady, compressing stereo programme: two detuned sines well above threshold.
void fillProgramme(juce::AudioBuffer<float>& buffer, double rate, double& phase)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = phase + i / rate;
        buffer.setSample(0, i, (float)(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
        buffer.setSample(1, i, (float)(0.4 * std::sin(2.0 * juce::MathConstants<double>::pi * 331.0 * t)));
    }
    phase += buffer.getNumSamples() / rate;
}

// Settings that make each product work on the programme, as in use.
void configure(KorrinAudioProcessor&) {}

void configure(OpalinAudioProcessor& processor)
{
    // Peak Reduction 0 leaves the detector idle; 50 levels the programme by several dB.
    auto* peakReduction = processor.apvts.getParameter("peakReduction");
    peakReduction->setValueNotifyingHost(peakReduction->convertTo0to1(50.0f));
}

// Real-time factor: seconds of audio processed per second of CPU time, for one plug-in instance.
template <typename Processor> void processBlock(benchmark::State& state)
{
    const double rate = (double)state.range(0);
    const int block = (int)state.range(1);

    Processor processor;
    configure(processor);
    processor.setPlayConfigDetails(2, 2, rate, block);
    processor.prepareToPlay(rate, block);

    // Two seconds of programme (whole blocks), played in a loop: every block size sees the same
    // music, not one short piece of it over and over.
    const int blocks = (int)std::ceil(2.0 * rate / block);
    juce::AudioBuffer<float> source(2, blocks * block), buffer(2, block);
    juce::MidiBuffer midi;
    double phase = 0.0;
    fillProgramme(source, rate, phase);

    int next = 0;
    for (auto _ : state)
    {
        // The next block of the programme (a memcpy, small beside the processing).
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, source, c, next * block, block);
        next = (next + 1) % blocks;
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }

    const double frames = (double)state.iterations() * block;
    state.counters["rt_factor"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// One row per product.
#define QX_PROCESS_BLOCK_BENCHMARK(Processor)                                                                          \
    BENCHMARK_TEMPLATE(processBlock, Processor)                                                                        \
        ->ArgNames({"rate", "block"})                                                                                  \
        ->ArgsProduct({{44100, 48000, 96000}, {32, 128, 512}})                                                         \
        ->Unit(benchmark::kMicrosecond)

QX_PROCESS_BLOCK_BENCHMARK(KorrinAudioProcessor);
QX_PROCESS_BLOCK_BENCHMARK(OpalinAudioProcessor);
