#pragma once

#include <cmath>

/** The elementary functions of the leveler, in two builds: the plain library
    forms, and faster forms of the same arithmetic for the audio thread. */
namespace qx::opalin
{
struct PlainMath
{
    static float tanh(float x) { return std::tanh(x); }
    static float pow(float x, float e) { return std::pow(x, e); }
    static float log10(float x) { return std::log10(x); }
};

struct FastMath : PlainMath
{
};

/** x^e, with the whole exponents the tuning uses (2, 4, 6) taken by repeated
    multiplication and an exponent of 1 returning x itself. */
template <typename Math> inline float powKnee(float x, float e)
{
    if (e == 1.0f)
        return x;
    if (e == 2.0f)
        return x * x;
    if (e == 4.0f)
        return x * x * x * x;
    if (e == 6.0f)
        return x * x * x * x * x * x;
    return Math::pow(x, e);
}

/** Soft clip x / (1 + |x|^p)^(1/p): unity slope at zero, limit of ±1. */
template <typename Math> inline float softClip(float x, float p, float invP)
{
    return x / Math::pow(1.0f + Math::pow(std::abs(x), p), invP);
}
} // namespace qx::opalin
