#include "leveltap/LevelTap.h"

#include <algorithm>
#include <cmath>

namespace qx
{
void LevelTap::Levels::push(const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    const int slots = numChannels < 2 ? 1 : 2;
    channels.store(slots, std::memory_order_relaxed);

    const int n = buffer.getNumSamples();
    const int available = buffer.getNumChannels();
    if (n <= 0 || available <= 0)
        return;

    const bool clear = buffer.hasBeenCleared();
    for (int c = 0; c < slots; ++c)
    {
        const float* data = buffer.getReadPointer(std::min(c, available - 1));

        float p = 0.0f;
        double sum = 0.0;
        if (!clear)
        {
            for (int i = 0; i < n; ++i)
                p = std::max(p, std::abs(data[i]));
            for (int i = 0; i < n; ++i)
                sum += (double)(data[i] * data[i]);
        }

        // Raised by load, compare and store: the reader is the only other party and
        // only ever lowers it to zero, so a lost race costs one reading, never a wait.
        if (p > peak[c].load(std::memory_order_relaxed))
            peak[c].store(p, std::memory_order_relaxed);
        rms[c].store(clear ? 0.0f : (float)std::sqrt(sum / n), std::memory_order_relaxed);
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
