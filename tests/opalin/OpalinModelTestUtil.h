#pragma once

#include "OpalinModel.h"

#include <cmath>
#include <vector>

namespace qx::test
{
/** A model prepared at the oversampled rate with the given settings. */
inline OpalinModel makeOpalin(const OpalinModel::Parameters& p, int channels = 2, double rate = 96000.0)
{
    OpalinModel m;
    m.prepare(channels, rate);
    m.setParameters(p);
    return m;
}

inline OpalinModel::Parameters opalinParams(float peakReduction, float gain = 30.0f, int mode = 0,
                                            float emphasis = 50.0f, bool colour = true)
{
    OpalinModel::Parameters p;
    p.peakReduction = peakReduction;
    p.gain = gain;
    p.mode = mode;
    p.emphasis = emphasis;
    p.colour = colour;
    return p;
}

/** Planar multichannel audio for the model. */
struct Planar
{
    Planar(int channels, int samples) : data((size_t)channels, std::vector<float>((size_t)samples, 0.0f))
    {
        for (auto& c : data)
            ptrs.push_back(c.data());
    }

    float* const* get() { return ptrs.data(); }
    int channels() const { return (int)data.size(); }
    int samples() const { return data.empty() ? 0 : (int)data[0].size(); }

    std::vector<std::vector<float>> data;
    std::vector<float*> ptrs;
};

inline void fillSine(Planar& buffer, float amplitude, double hz, double rate, long startSample = 0)
{
    for (auto& c : buffer.data)
        for (size_t i = 0; i < c.size(); ++i)
            c[i] = amplitude * (float)std::sin(6.283185307179586 * hz * (double)(startSample + (long)i) / rate);
}

/** Runs the buffer through the model in chunks of 32 samples, as the processor
    does; returns the gain reduction after each chunk. */
inline std::vector<float> runChunks(OpalinModel& model, Planar& buffer)
{
    std::vector<float> gr;
    std::vector<float*> at((size_t)buffer.channels());
    for (int offset = 0; offset < buffer.samples(); offset += 32)
    {
        const int len = std::min(32, buffer.samples() - offset);
        for (int c = 0; c < buffer.channels(); ++c)
            at[(size_t)c] = buffer.ptrs[(size_t)c] + offset;
        gr.push_back(model.process(at.data(), buffer.channels(), len));
    }
    return gr;
}
} // namespace qx::test
