/*
 * Turns raw peaks, RMS values and gain reductions into what the meter drawer shows. updateMeter()
 * and releaseGainReduction() apply the ballistics over a tick length that tickLength() has
 * bounded, History keeps the past ticks, and the fraction and text functions map values to heights
 * and figures.
 */
#include "ui/DrawerMeters.h"

#include <cmath>

namespace qx::ui::drawer
{
float toDb(float x)
{
    // Written as a negation so that NaN also takes this branch.
    if (!(x > 0.0f))
        return -100.0f;
    return juce::jmax(-100.0f, 20.0f * std::log10(x));
}

double tickLength(double now, double last)
{
    return juce::jlimit(0.001, 0.25, now - last);
}

float updateChannel(ChannelMeter& m, float p, float r, double dt, double now)
{
    const float d = toDb(p);
    const float fall = fallDbPerSecond * (float)dt;

    // Rises at once but falls by at most 18 dB per second, about 0.29 dB in a 16 ms tick, and
    // never below the present level.
    m.peakDb = d >= m.peakDb ? d : juce::jmax(m.peakDb - fall, d);

    if (d >= m.holdDb)
    {
        m.holdDb = d;
        m.holdUntil = now + holdSeconds;
    }
    else if (now > m.holdUntil)
    {
        // The hold stops at the displayed peak, so peakDb has to be updated before this.
        m.holdDb = juce::jmax(m.holdDb - fall, m.peakDb);
    }

    // One-pole smoothing with a 0.3 s time constant; deriving the factor from dt keeps the speed
    // the same at uneven ticks. A 16 ms tick covers about 5% of the distance.
    m.meanSquare += (r * r - m.meanSquare) * (float)(1.0 - std::exp(-dt / 0.3));

    if (p >= clipLevel)
        m.clipped = true;
    return d;
}

float updateMeter(StereoMeter& m, const Reading& levels, double dt, double now)
{
    const float l = updateChannel(m.left, levels.peak[0], levels.rms[0], dt, now);
    const float r = updateChannel(m.right, levels.peak[1], levels.rms[1], dt, now);
    return juce::jmax(l, r);
}

void resetHolds(StereoMeter& m)
{
    for (auto* c : {&m.left, &m.right})
    {
        c->clipped = false;
        c->holdDb = c->peakDb;
    }
}

float releaseGainReduction(float shown, float taken, double dt)
{
    if (taken >= shown)
        return taken;
    return shown + (taken - shown) * (float)(1.0 - std::exp(-dt / 0.15));
}

History::History()
{
    reduction.fill(0.0f);
    level.fill(-100.0f);
}

void History::push(float reductionDb, float levelDb)
{
    reduction[(size_t)pos] = reductionDb;
    level[(size_t)pos] = levelDb;
    // The slot after the newest entry holds the oldest, which is why the readers count from pos.
    pos = (pos + 1) % historyLength;
}

float levelFraction(float db)
{
    if (db <= -60.0f)
        return 0.0f;
    return std::pow((juce::jmin(db, 0.0f) + 60.0f) / 60.0f, 1.5f);
}

float reductionFraction(float g)
{
    if (!(g > 0.0f))
        return 0.0f;
    return std::sqrt(juce::jmin(g, 24.0f) / 24.0f);
}

namespace
{
// One decimal; values that round to zero read "0.0", never "-0.0".
juce::String oneDecimal(float v)
{
    if (std::abs(v) < 0.05f)
        return "0.0";
    return juce::String(v, 1);
}
} // namespace

juce::String meterReadout(float holdDb)
{
    // From here down one decimal would read -60.0 or less, the foot of the scale, so the dash
    // stands in.
    if (holdDb <= -59.95f)
        return juce::String::fromUTF8("\xe2\x80\x94");
    if (holdDb > 0.05f)
        return "+" + oneDecimal(holdDb);
    return oneDecimal(holdDb);
}

juce::String reductionText(float grDb)
{
    return grDb > 0.05f ? "-" + oneDecimal(grDb) : juce::String("0.0");
}

juce::String reductionPeakText(float grMaxDb)
{
    return (grMaxDb > 0.05f ? "-" + oneDecimal(grMaxDb) : juce::String("0.0")) + " dB";
}
} // namespace qx::ui::drawer
