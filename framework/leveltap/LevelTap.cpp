#include "leveltap/LevelTap.h"

#include <algorithm>
#include <cmath>

namespace qx
{
LevelTap::Levels::Measurement LevelTap::Levels::measure(const juce::AudioBuffer<float>& buffer,
                                                        int numChannels) noexcept
{
    Measurement m;
    m.slots = numChannels < 2 ? 1 : 2;
    const int n = buffer.getNumSamples();
    const int available = buffer.getNumChannels();
    if (n <= 0 || available <= 0 || buffer.hasBeenCleared())
    {
        m.samples = n > 0 && available > 0 ? n : 0;
        return m;
    }
    m.samples = n;

    // Both channels in one pass: each sum still adds its squares one by one in order (the same
    // reading), but the two chains of additions overlap.
    float p[2] = {0.0f, 0.0f};
    double sum[2] = {0.0, 0.0};
    const float* data[2] = {buffer.getReadPointer(0), buffer.getReadPointer(std::min(1, available - 1))};
    if (m.slots == 2)
        for (int i = 0; i < n; ++i)
        {
            p[0] = std::max(p[0], std::abs(data[0][i]));
            p[1] = std::max(p[1], std::abs(data[1][i]));
            sum[0] += (double)(data[0][i] * data[0][i]);
            sum[1] += (double)(data[1][i] * data[1][i]);
        }
    else
        for (int i = 0; i < n; ++i)
        {
            p[0] = std::max(p[0], std::abs(data[0][i]));
            sum[0] += (double)(data[0][i] * data[0][i]);
        }

    for (int c = 0; c < m.slots; ++c)
    {
        m.peak[c] = p[c];
        m.rms[c] = std::sqrt(sum[c] / n);
    }
    return m;
}

void LevelTap::Levels::publish(const Measurement& m) noexcept
{
    channels.store(m.slots, std::memory_order_relaxed);
    if (m.samples <= 0)
        return;

    for (int c = 0; c < m.slots; ++c)
    {
        // Raised by load, compare and store: the reader is the only other party and
        // only ever lowers it to zero, so a lost race costs one reading, never a wait.
        if (m.peak[c] > peak[c].load(std::memory_order_relaxed))
            peak[c].store(m.peak[c], std::memory_order_relaxed);
        rms[c].store((float)m.rms[c], std::memory_order_relaxed);
    }
}

LevelTap::Levels::Reading LevelTap::Levels::take() noexcept
{
    Reading r;
    r.channels = channels.load();
    for (int c = 0; c < 2; ++c)
    {
        r.peak[c] = peak[c].exchange(0.0f);
        r.rms[c] = rms[c].load();
    }
    if (r.channels <= 1)
    {
        r.peak[1] = r.peak[0];
        r.rms[1] = r.rms[0];
    }
    return r;
}

void LevelTap::raiseGainReduction(float dB) noexcept
{
    if (dB > gainReduction.load(std::memory_order_relaxed))
        gainReduction.store(dB, std::memory_order_relaxed);
}
} // namespace qx
