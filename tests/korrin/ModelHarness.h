#pragma once

#include "KorrinModel.h"

#include <cmath>
#include <functional>
#include <vector>

namespace korrin::test
{
constexpr double modelRate = 96000.0; // the model runs at twice a 48 kHz host

/** Drives a model with a generated signal in chunks of 32, as the processor does. */
struct Harness
{
    KorrinModel model;
    int channels = 2;
    double rate = modelRate;
    long long sampleIndex = 0;
    int chunk = 32; // the processor's chunk; 1 gives the gain reduction of every sample

    explicit Harness(const KorrinModel::Parameters& p = {}, int numChannels = 2, double sampleRate = modelRate)
        : channels(numChannels), rate(sampleRate)
    {
        model.prepare(rate, channels);
        model.setParameters(p);
    }

    /** Runs for a number of samples; signal(channel, sampleIndex) gives the input; onSample sees
        the output of every sample and onChunkGr the gain reduction after each chunk. Returns the last gain reduction.
     */
    float run(long long numSamples, const std::function<float(int, long long)>& signal,
              const std::function<void(long long, const float*)>& onOutput = {},
              const std::function<void(long long, float)>& onChunkGr = {})
    {
        std::vector<float> data((size_t)channels * (size_t)chunk);
        float gr = model.getGainReductionDb();
        for (long long done = 0; done < numSamples;)
        {
            const int len = (int)std::min<long long>(chunk, numSamples - done);
            float* ptrs[8]{};
            for (int c = 0; c < channels; ++c)
            {
                ptrs[c] = data.data() + c * chunk;
                for (int i = 0; i < len; ++i)
                    ptrs[c][i] = signal(c, sampleIndex + i);
            }
            gr = model.process(ptrs, channels, len);
            if (onOutput)
                for (int i = 0; i < len; ++i)
                {
                    float frame[8];
                    for (int c = 0; c < channels; ++c)
                        frame[c] = ptrs[c][i];
                    onOutput(sampleIndex + i, frame);
                }
            if (onChunkGr)
                onChunkGr(sampleIndex + len, gr);
            sampleIndex += len;
            done += len;
        }
        return gr;
    }

    static std::function<float(int, long long)> sine(float amplitude, double frequency = 1000.0,
                                                     double sampleRate = modelRate)
    {
        return [=](int, long long n)
        { return (float)(amplitude * std::sin(2.0 * 3.14159265358979 * frequency * (double)n / sampleRate)); };
    }

    static std::function<float(int, long long)> silence()
    {
        return [](int, long long) { return 0.0f; };
    }
};

inline double toDb(double linear)
{
    return 20.0 * std::log10(std::max(linear, 1e-30));
}
} // namespace korrin::test
