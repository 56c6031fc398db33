#pragma once

#include "OpalinModel.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace qx::test
{
/** A stereo programme at the model's rate: two tones and noise under an envelope that rises,
    holds and falls every half second, peaking near `peak`. Values are floats, so every build
    of the model is fed the very same samples. */
inline std::vector<std::vector<float>> opalinProgramme(int channels, int samples, double rate, float peak,
                                                      unsigned seed = 7)
{
    std::vector<std::vector<float>> out((size_t)channels, std::vector<float>((size_t)samples));
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 0.15);
    const int segment = (int)(0.5 * rate);
    const double levels[] = {1.0, 0.25, 0.7, 0.05, 0.9, 0.0};
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
        {
            const double t = i / rate;
            const double envelope = levels[(i / segment) % 6];
            const double tone = 0.55 * std::sin(6.283185307179586 * (110.0 + 37.0 * c) * t) +
                                0.25 * std::sin(6.283185307179586 * 1370.0 * t + c);
            out[(size_t)c][(size_t)i] = (float)(peak * envelope * (tone + noise(rng)));
        }
    return out;
}

/** Runs a model over planar audio in chunks of `chunk` samples, in place; the settings change
    to `later` at sample `changeAt` (never when negative). */
template <class Model, typename Sample>
void runModel(Model& model, std::vector<std::vector<Sample>>& audio, int chunk,
              const OpalinModelTypes::Parameters* later = nullptr, int changeAt = -1)
{
    const int channels = (int)audio.size();
    const int total = channels > 0 ? (int)audio[0].size() : 0;
    std::vector<Sample*> at((size_t)channels);
    bool changed = false;
    for (int offset = 0; offset < total; offset += chunk)
    {
        if (later != nullptr && !changed && changeAt >= 0 && offset >= changeAt)
        {
            model.setParameters(*later);
            changed = true;
        }
        const int n = std::min(chunk, total - offset);
        for (int c = 0; c < channels; ++c)
            at[(size_t)c] = audio[(size_t)c].data() + offset;
        model.process(at.data(), channels, n);
    }
}

template <typename To, typename From> std::vector<std::vector<To>> convertAudio(const std::vector<std::vector<From>>& in)
{
    std::vector<std::vector<To>> out;
    for (const auto& c : in)
        out.emplace_back(c.begin(), c.end());
    return out;
}
} // namespace qx::test
