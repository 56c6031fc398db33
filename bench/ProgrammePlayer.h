#pragma once
// A plug-in processor playing a programme block by block, for the benchmarks.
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

// One processor playing two seconds of programme (whole blocks) in a loop, so every block size hears the
// same music, with one parameter set (when given) so it compresses.
template <typename Processor> struct Player
{
    Processor processor;
    juce::AudioBuffer<float> source, buffer;
    juce::MidiBuffer midi;
    int block = 0, blocks = 0, next = 0;

    Player(double rate, int blockSize, const char* parameterId, float plainValue, Programme programme)
        : block(blockSize)
    {
        if (parameterId != nullptr)
        {
            auto* parameter = processor.apvts.getParameter(parameterId);
            parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
        }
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

} // namespace qx::bench
