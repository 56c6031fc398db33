#pragma once

#include <cmath>

namespace korrin
{
/** The model's transcendental functions, in two builds of the same arithmetic.

    PlainMath is the C library's single-precision functions: the straightforward computation.
    FastMath gives the same values to within a few units in the last place, which keeps the
    model's output within -120 dBFS of the plain build (a test holds it there), at a fraction of
    the cost: the library's tanhf goes through expm1f, the slowest call of the sample loop.
*/
struct PlainMath
{
    static float tanh(float x) noexcept { return std::tanh(x); }
    static float decibelsToGain(float dB) noexcept { return std::exp(dB * 0.11512925f); }
    static float log1p(float x) noexcept { return std::log1p(x); }
    static float div(float a, float b, float /*reciprocalOfB*/) noexcept { return a / b; }
};

struct FastMath
{
    /** 10^(dB/20) as exp(dB * 0.11512925); 0 dB, the resting value outside "All", is exactly 1. */
    static float decibelsToGain(float dB) noexcept { return dB == 0.0f ? 1.0f : std::exp(dB * 0.11512925f); }

    /** tanh: a Taylor polynomial near zero, 1 - 2 / (e^2|x| + 1) further out, exactly +-1 where
        single precision can no longer tell tanh from 1 (as tanhf). */
    static float tanh(float x) noexcept
    {
        const float a = std::abs(x);
        float r;
        if (a < 0.4f)
        {
            // Through x^15: the first term left out is below 1e-9 of the result here. Evaluated
            // in pairs of terms (Estrin) so the multiplications overlap.
            const float z = x * x;
            const float z2 = z * z;
            const float z4 = z2 * z2;
            const float p01 = 0.33333334f - 0.13333334f * z;      // 1/3, -2/15
            const float p23 = 0.053968254f - 0.021869488f * z;    // 17/315, -62/2835
            const float p45 = 0.0088632355f - 0.0035921280f * z;  // 1382/155925, -21844/6081075
            const float p67 = 0.0014558344f - 0.00059002744f * z; // 929569/638512875, -6404582/10854718875
            const float p = (p01 + p23 * z2) + (p45 + p67 * z2) * z4;
            return x - x * z * p;
        }
        if (a >= 9.0f)
            r = 1.0f;
        else
            r = 1.0f - 2.0f / (std::exp(2.0f * a) + 1.0f); // NaN stays NaN, as with tanhf
        return std::copysign(r, x);
    }

    /** log(1 + x) for x >= 0 through the (faster) logarithm, with the rounding of 1 + x corrected. */
    static float log1p(float x) noexcept
    {
        const float u = 1.0f + x;
        if (u == 1.0f)
            return x;
        return std::log(u) - ((u - 1.0f) - x) / u;
    }

    /** a / b where b's reciprocal is at hand: a multiplication, within an ulp of the division. */
    static float div(float a, float /*b*/, float reciprocalOfB) noexcept { return a * reciprocalOfB; }
};
} // namespace korrin
