#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// How far a model's output strays from a reference run of the same steps in double precision.
// Two measures of the largest absolute difference, in dBFS: over the full band, and after a
// 20 Hz high-pass of the difference, so that slow drift (DC blockers, the input high-pass)
// is judged apart from what the ear hears.
namespace qx::test
{
struct Deviation
{
    double fullBandDb = -400.0;
    double audibleDb = -400.0;
};

inline double toDbfs(double magnitude) { return magnitude > 0.0 ? 20.0 * std::log10(magnitude) : -400.0; }

namespace detail
{
// One high-pass biquad section (RBJ cookbook), direct form I in double.
struct HighPassSection
{
    HighPassSection(double cutoffHz, double q, double sampleRate)
    {
        const double w = 2.0 * 3.14159265358979323846 * cutoffHz / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double cw = std::cos(w);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 + cw) / 2.0 / a0;
        b1 = -(1.0 + cw) / a0;
        b2 = b0;
        a1 = -2.0 * cw / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};
} // namespace detail

// The deviation of `signal` from `reference` (both n samples at sampleRate). A fourth-order
// Butterworth high-pass at 20 Hz separates the audible measure.
template <typename A, typename B>
Deviation deviation(const A* signal, const B* reference, std::size_t n, double sampleRate)
{
    detail::HighPassSection low(20.0, 0.54119610014619698, sampleRate);
    detail::HighPassSection high(20.0, 1.3065629648763766, sampleRate);
    double full = 0.0, audible = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double d = static_cast<double>(signal[i]) - static_cast<double>(reference[i]);
        full = std::max(full, std::abs(d));
        audible = std::max(audible, std::abs(high.process(low.process(d))));
    }
    return {toDbfs(full), toDbfs(audible)};
}

template <typename A, typename B>
Deviation deviation(const std::vector<A>& signal, const std::vector<B>& reference, double sampleRate)
{
    return deviation(signal.data(), reference.data(), std::min(signal.size(), reference.size()), sampleRate);
}

// A faster build of a model is as faithful as the plain float build when, in both measures, its
// error against the exact model is at most `slackDb` above the plain build's (another rounding of
// the same size), or it lies within `floorDb` of the exact model outright.
struct Faithfulness
{
    bool holds = false;
    double marginDb = 0.0; // how far inside the rule the worse of the two measures lies (negative: outside)
};

inline Faithfulness judge(Deviation shipped, Deviation plain, double slackDb = 3.0, double floorDb = -100.0)
{
    const double asPlain = std::min(plain.fullBandDb + slackDb - shipped.fullBandDb,
                                    plain.audibleDb + slackDb - shipped.audibleDb);
    const double belowFloor = std::min(floorDb - shipped.fullBandDb, floorDb - shipped.audibleDb);
    const double margin = std::max(asPlain, belowFloor);
    return {margin >= 0.0, margin};
}
} // namespace qx::test
