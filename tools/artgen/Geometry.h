#pragma once

#include <cmath>

namespace qx::artgen
{
/** Where things sit on the panel artwork, as pure functions so the drawing code and the checks
    over the finished images agree on one set of numbers. Angles are degrees clockwise from
    12 o'clock, lengths are pixels of the 1920-pixel design canvas.
*/

/** The needle's angle for a reading: the meter's position law, 0 at the left stop, 1 at +3 dB,
    spread over ±46 degrees. The printed scale uses it, so the needle and the scale agree. */
inline double meterAngleDeg(double dB)
{
    return 92.0 * std::pow(10.0, (dB - 3.0) / 20.0) - 46.0;
}

/** The rotation drawn in frame `index` of a knob strip of `frames` frames covering `sweepDeg`
    degrees, starting at `startDeg`. */
inline double knobFrameAngleDeg(int index, int frames, double sweepDeg = 270.0, double startDeg = -135.0)
{
    return frames < 2 ? startDeg : startDeg + sweepDeg * index / (frames - 1);
}

/** A point at `radius` from `(cx, cy)` in the direction `angleDeg`. */
struct Polar
{
    double x, y;
};
inline Polar polar(double cx, double cy, double radius, double angleDeg)
{
    const double a = angleDeg * 3.14159265358979323846 / 180.0;
    return {cx + radius * std::sin(a), cy - radius * std::cos(a)};
}

/** The readings printed on both meter scales, left to right. */
constexpr double meterScaleDb[] = {-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3};

/** The radius inside which a spinning knob's cap turns, as a fraction of half the frame. */
constexpr double spinClip = 0.655;

struct MeterLayout
{
    double faceX, faceY, faceW, faceH; // the window the meter component covers
    double pivotX, pivotY;
    double tipRadius; // where the needle's tip ends
};

constexpr MeterLayout korrinMeter{1317, 83, 246, 128, 1440, 252, 128 + 16 * 0.6};
constexpr MeterLayout opalinMeter{800, 156, 320, 160, 960, 372, 170 + 16 * 0.74};

/** The radii of the printed scale, measured from the pivot: ticks end just short of the needle tip. */
struct MeterScaleRadii
{
    double arc, minorOuter, majorOuter, label;
};
inline MeterScaleRadii meterScaleRadii(const MeterLayout& m)
{
    const double t = m.tipRadius;
    return {t * 0.86, t * 0.925, t * 0.965, t * 1.06};
}
} // namespace qx::artgen
