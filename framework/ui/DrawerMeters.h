#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The meter drawer's ballistics, history and figures as plain functions of the levels read
    from the level tap and the time since the previous tick, so the drawer's behaviour can be
    checked tick by tick without a timer or a display. */
namespace qx::ui::drawer
{
constexpr int historyLength = 480; // ticks of gain-reduction history (about 7.7 s at 16 ms)
constexpr float fallDbPerSecond = 18.0f;
constexpr double holdSeconds = 1.5;
constexpr float clipLevel = 0.9995f;

/** 20 log10(x), never below -100 dB; 0 or less gives -100. */
float toDb(float x);

/** One channel's displayed state. */
struct ChannelMeter
{
    float peakDb = -100.0f;  // displayed peak
    float holdDb = -100.0f;  // peak hold
    float meanSquare = 0.0f; // smoothed mean square (linear)
    double holdUntil = 0.0;  // the hold does not fall before this time
    bool clipped = false;    // clip lamp, latched until clicked
};

struct StereoMeter
{
    ChannelMeter left, right;
};

/** One reading of a signal point: peaks and RMS per side (mono already copied to both). */
struct Reading
{
    float peak[2] = {0.0f, 0.0f};
    float rms[2] = {0.0f, 0.0f};
};

/** The tick length: now - last, kept between 1 ms and 0.25 s (a stalled message thread
    must not make the meters jump). */
double tickLength(double now, double last);

/** Advances one channel by a tick with its peak p and RMS r; returns the peak in dB. */
float updateChannel(ChannelMeter& m, float p, float r, double dt, double now);

/** Advances both channels; returns the larger instant peak in dB. */
float updateMeter(StereoMeter& m, const Reading& levels, double dt, double now);

/** A click on a meter: the clip lamps go out and the holds drop to the displayed peaks. */
void resetHolds(StereoMeter& m);

/** The displayed gain reduction after a tick that took g dB: rises at once, releases with
    a 0.15 s time constant. */
float releaseGainReduction(float shown, float taken, double dt);

/** Rings of the last 480 ticks: the gain reduction taken and the input's instant peak. */
struct History
{
    History();
    void push(float reductionDb, float levelDb);
    /** Entry i counted from the oldest (0) to the newest (479). */
    float reductionAt(int i) const { return reduction[(size_t)((pos + i) % historyLength)]; }
    float levelAt(int i) const { return level[(size_t)((pos + i) % historyLength)]; }

    std::array<float, historyLength> reduction;
    std::array<float, historyLength> level;
    int pos = 0; // next entry to write: the oldest
};

/** Height fraction of a level on the meters and the history: 0 at -60 dB and below,
    ((L + 60) / 60)^1.5 above, 1 at 0 dB and over. */
float levelFraction(float db);

/** Depth fraction of a gain reduction on the history: sqrt(g / 24), 0 for none or a gain,
    1 from 24 dB on. */
float reductionFraction(float g);

/** The read-out under a meter pair: an em dash for silence, "+1.2" above 0 dB, "-12.3". */
juce::String meterReadout(float holdDb);

/** The large gain-reduction figure ("-3.4", or "0.0" for none). */
juce::String reductionText(float grDb);

/** The peak figure under it ("-5.1 dB", or "0.0 dB"). */
juce::String reductionPeakText(float grMaxDb);
} // namespace qx::ui::drawer
