#pragma once

#include <cmath>

/** Small numeric helpers of the leveler.

    The model keeps the library's own float functions throughout: its detector
    loop divides by small coefficients (the integrator's rate, the saturation's
    pole) and its output DC blocker sums rounding over thousands of samples, so
    a difference of one ulp anywhere grows to about -70 dB in the loop and
    -110 dB at the output. Only shortcuts that give the very same float are
    taken. */
namespace qx::opalin
{
/** x^e, with the whole exponents the tuning uses (2, 4, 6) taken by repeated
    multiplication and an exponent of 1 returning x itself. */
inline float powKnee(float x, float e)
{
    if (e == 1.0f)
        return x;
    if (e == 2.0f)
        return x * x;
    if (e == 4.0f)
        return x * x * x * x;
    if (e == 6.0f)
        return x * x * x * x * x * x;
    return std::pow(x, e);
}

/** The magnitude below which softClip() is exactly the identity in float:
    there |x|^p stays below 2^-26, so 1 + |x|^p rounds to 1, whose root is 1.
    0 (no shortcut) when p is not positive. */
inline float softClipIdentityBelow(float p)
{
    return p > 0.0f ? (float)std::exp2(-26.0 / (double)p) : 0.0f;
}

/** Soft clip x / (1 + |x|^p)^(1/p): unity slope at zero, limit of +-1.
    Small inputs skip the two powers, whose result would be exactly 1. */
inline float softClip(float x, float p, float invP, float identityBelow)
{
    if (std::abs(x) < identityBelow)
        return x;
    return x / std::pow(1.0f + std::pow(std::abs(x), p), invP);
}
} // namespace qx::opalin
