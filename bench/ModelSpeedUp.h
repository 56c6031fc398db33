#pragma once
// A plug-in's processBlock with its shipped model against the same processor running the plain float
// build of the model (the C library's functions, true divisions). The two play block by block in turn
// within one benchmark, so both see the same machine load; the counters give the shipped processor's
// real-time factor, the plain one's, and the speed-up. Run on one core:
//   taskset -c N bench/<product>_speed_bench --benchmark_repetitions=5
#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace qx::bench
{
// What the processor plays: a steady programme (two detuned sines), or a moving one (the same tones
// with noise under a 3 Hz swell), so the detector never settles.
enum class Programme
{
    steady = 0,
    moving = 1
};

// One processor playing two seconds of programme in a loop, with one parameter set so it compresses.
template <typename Processor> struct Player
{
    Processor processor;
    juce::AudioBuffer<float> source, buffer;
    juce::MidiBuffer midi;
    int block = 0, blocks = 0, next = 0;

    Player(double rate, int blockSize, const char* parameterId, float plainValue, Programme programme)
        : block(blockSize)
    {
        auto* parameter = processor.apvts.getParameter(parameterId);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
        processor.setPlayConfigDetails(2, 2, rate, block);
        processor.prepareToPlay(rate, block);

        blocks = (int)std::ceil(2.0 * rate / block);
        source.setSize(2, blocks * block);
        buffer.setSize(2, block);
        const double pi = juce::MathConstants<double>::pi;
        juce::Random noise(7);
        for (int i = 0; i < source.getNumSamples(); ++i)
        {
            const double t = i / rate;
            const double left = std::sin(2.0 * pi * 220.0 * t), right = std::sin(2.0 * pi * 331.0 * t);
            if (programme == Programme::steady)
            {
                source.setSample(0, i, (float)(0.5 * left));
                source.setSample(1, i, (float)(0.4 * right));
            }
            else
            {
                const double swell = 0.6 + 0.4 * std::sin(2.0 * pi * 3.0 * t);
                source.setSample(0, i, (float)(swell * (0.3 * left + 0.25 * (noise.nextDouble() - 0.5))));
                source.setSample(1, i, (float)(swell * (0.3 * right + 0.25 * (noise.nextDouble() - 0.5))));
            }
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

// One row: arguments rate, block and programme.
template <typename Shipped, typename Plain>
void speedUp(benchmark::State& state, const char* parameterId, float plainValue)
{
    const double rate = (double)state.range(0);
    const int block = (int)state.range(1);
    const auto programme = (Programme)state.range(2);
    Player<Shipped> shipped(rate, block, parameterId, plainValue, programme);
    Player<Plain> plain(rate, block, parameterId, plainValue, programme);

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
} // namespace qx::bench

// Registers a product's rows: 48 and 96 kHz, block 512, both programmes.
#define QX_SPEED_UP_BENCHMARK(function)                                                                   \
    BENCHMARK(function)                                                                                    \
        ->ArgNames({"rate", "block", "moving"})                                                            \
        ->ArgsProduct({{48000, 96000}, {512}, {0, 1}})                                                     \
        ->UseManualTime()                                                                                  \
        ->Unit(benchmark::kMicrosecond)
