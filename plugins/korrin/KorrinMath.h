#pragma once

#include "dsp/PowerOfTwo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace korrin
{
/** The arithmetic the model's steps are built on, in three builds of the same steps.

    PlainArith is single precision with the C library's functions and true divisions: the
    straightforward computation, kept as the witness the tests measure the others by.
    ExactArith is the same steps in double precision: the tests' reference, never shipped.
    ShippedArith is single precision but for the input high-pass, which runs in double, with small
    state flushed once per span rather than on every step, and inline functions that give the
    library's values to within a few units in the last place (the feedback loop's tanh near zero to
    within 1e-6) and, in the passes off the feedback loop, run several samples per SIMD lane;
    divisions by a value whose reciprocal is at hand become multiplications.

    Each build offers scalar functions for the feedback loop and in-place functions over a span for
    the passes that have no feedback (the "All" gain detector's inputs, the output saturation).
*/
template <typename R> struct LibraryArith
{
    using Real = R;
    static constexpr bool fuseInputHalf = false; // the passes as written, one after the other
    static constexpr bool flushEachStep = true;  // small state flushed to zero as each step stores it
    static constexpr bool highPassInDouble = false; // the input high-pass in the build's own type

    static R tanh(R x) noexcept { return std::tanh(x); }
    static R exp(R x) noexcept { return std::exp(x); }
    static R log1p(R x) noexcept { return std::log1p(x); }
    static R pow(R x, R y) noexcept { return std::pow(x, y); }
    static R decibelsToGain(R dB) noexcept { return std::exp(dB * R(0.11512925f)); }
    static R div(R a, R b, R /*reciprocalOfB*/) noexcept { return a / b; }

    static void tanh(R* x, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] = std::tanh(x[i]);
    }
    static void log1p(R* x, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] = std::log1p(x[i]);
    }
    static void decibelsToGain(R* x, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] = decibelsToGain(x[i]);
    }
};

using PlainArith = LibraryArith<float>;
using ExactArith = LibraryArith<double>;

/** Branch-free single-precision functions: no calls, no tables, so a loop of them vectorises.
    Each is defined for every float: NaN gives NaN, and no argument reaches a float-to-integer
    conversion, a shift or an integer sum that could leave its range. */
struct FastMath
{
    /** e^x to about one unit in the last place; x is held to the range where e^x is a normal float
        (so -infinity gives e^-87 and infinity e^88). */
    static float exp(float x) noexcept
    {
        x = x < -87.0f ? -87.0f : (x > 88.0f ? 88.0f : x); // NaN passes on, through r to the result
        // x = n ln 2 + r with |r| <= ln 2 / 2; ln 2 in two parts so n ln 2 is exact.
        const float m = x * 1.44269504f;
        const float shifted = m + qx::dsp::roundingShift; // n, rounded to nearest, in the low mantissa bits
        const float n = shifted - qx::dsp::roundingShift;
        float r = x - n * 0.693359375f;
        r = r - n * -2.12194440e-4f;
        float p = 1.9875691500e-4f;
        p = p * r + 1.3981999507e-3f;
        p = p * r + 8.3334519073e-3f;
        p = p * r + 4.1665795894e-2f;
        p = p * r + 1.6666665459e-1f;
        p = p * r + 5.0000001201e-1f;
        p = p * (r * r) + r + 1.0f;
        return p * qx::dsp::powerOfTwoOfShifted(shifted);
    }

    /** log x for positive normal x, to about one unit in the last place; as the library's for the
        arguments outside: -infinity for zero, infinity for infinity, NaN for NaN and negatives. */
    static float log(float x) noexcept
    {
        // Zero, infinity, NaN and negatives, for which logOfPositive's bits mean nothing: chosen by
        // selections, so loops of log still vectorise.
        constexpr float infinity = std::numeric_limits<float>::infinity();
        const float outside = x == 0.0f ? -infinity : std::numeric_limits<float>::quiet_NaN();
        return x > 0.0f ? (x < infinity ? logOfPositive(x) : x) : outside;
    }

    /** log x for positive normal x; any other x gives a finite value that means nothing. */
    static float logOfPositive(float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        float e = (float)((std::int32_t)((bits >> 23) & 0xffu) - 126);
        bits = (bits & 0x007fffffu) | 0x3f000000u; // mantissa in [0.5, 1)
        float m;
        std::memcpy(&m, &bits, sizeof m);
        const bool low = m < 0.707106781f;
        e = low ? e - 1.0f : e;
        m = low ? (m + m) - 1.0f : m - 1.0f;
        const float z = m * m;
        float y = 7.0376836292e-2f;
        y = y * m + -1.1514610310e-1f;
        y = y * m + 1.1676998740e-1f;
        y = y * m + -1.2420140846e-1f;
        y = y * m + 1.4249322787e-1f;
        y = y * m + -1.6668057665e-1f;
        y = y * m + 2.0000714765e-1f;
        y = y * m + -2.4999993993e-1f;
        y = y * m + 3.3333331174e-1f;
        y = y * m * z;
        y = y + e * -2.12194440e-4f;
        y = y - 0.5f * z;
        return (m + y) + e * 0.693359375f;
    }

    /** tanh: a Taylor polynomial near zero, 1 - 2 / (e^2|x| + 1) further out, exactly +-1 where
        single precision can no longer tell tanh from 1 (as tanhf); NaN stays NaN. */
    static float tanh(float x) noexcept
    {
        const float a = std::abs(x);
        const float far = 1.0f - 2.0f / (exp(2.0f * (a > 9.0f ? 9.0f : a)) + 1.0f); // NaN passes on
        const float farSigned = std::copysign(a >= 9.0f ? 1.0f : far, x);
        return a < 0.4f ? tanhNearZero(x) : farSigned;
    }

    /** tanh for |x| < 0.4: the Taylor polynomial through x^15, whose first term left out is below
        1e-9 of the result there. Evaluated in pairs of terms (Estrin) so the multiplications overlap. */
    static float tanhNearZero(float x) noexcept
    {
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

    /** log(1 + x) for x >= 0, with the rounding of 1 + x corrected; infinity for infinity and NaN
        for NaN (whose correction is NaN whatever the logarithm gives). */
    static float log1p(float x) noexcept
    {
        const float u = 1.0f + x;
        const float corrected = logOfPositive(u) - ((u - 1.0f) - x) / u;
        // x itself where 1 + x rounds to 1, and at infinity, where the correction is inf - inf: one
        // selection for both, as a second one cost the span a fifth of its time.
        return u == 1.0f || u == std::numeric_limits<float>::infinity() ? x : corrected;
    }
};

struct ShippedArith
{
    using Real = float;
    static constexpr bool fuseInputHalf = true; // the input filters run inside the feedback loop
    /** Small state is flushed to zero once per span, not on every step: off the feedback loop's
        chain and the output filters'. */
    static constexpr bool flushEachStep = false;
    /** The 6.7 Hz input high-pass in double. Its poles sit so close to z = 1 that float coefficients
        move its low-frequency response; that, not the arithmetic of the steps, is most of a float
        build's distance from the exact one. In double the shipped build stays within about -80 dBFS
        of the exact build (the plain build: -37 to -73 dBFS), at no cost: the input half runs in
        the shadow of the feedback loop. */
    static constexpr bool highPassInDouble = true;

    /** tanh on the feedback loop: the Taylor polynomial through x^9 near zero (two multiplications
        fewer on the chain than FastMath's; the first term left out is 1e-6 of the result at 0.4 and
        falls as x^10 below), else 1 - 2 / (e^2|x| + 1) through the library's expf, which is faster
        than tanhf (that goes through expm1f); +-1 from |x| = 9. */
    static float tanh(float x) noexcept
    {
        const float a = std::abs(x);
        if (a < 0.4f)
        {
            const float z = x * x;
            const float p = (0.33333334f - 0.13333334f * z) + (0.053968254f - 0.021869488f * z) * (z * z);
            return x - x * z * p;
        }
        const float r = a >= 9.0f ? 1.0f : 1.0f - 2.0f / (std::exp(2.0f * a) + 1.0f); // NaN stays NaN
        return std::copysign(r, x);
    }
    static float exp(float x) noexcept { return std::exp(x); }
    /** log(1 + x) for x >= 0 through the (faster) logarithm, with the rounding of 1 + x corrected;
        infinity for infinity. */
    static float log1p(float x) noexcept
    {
        const float u = 1.0f + x;
        if (u == 1.0f || u == std::numeric_limits<float>::infinity()) // no inf - inf
            return x;
        return std::log(u) - ((u - 1.0f) - x) / u;
    }
    static float pow(float x, float y) noexcept { return std::pow(x, y); }
    /** 10^(dB/20); 0 dB, the resting value outside "All", is exactly 1. */
    static float decibelsToGain(float dB) noexcept { return dB == 0.0f ? 1.0f : std::exp(dB * 0.11512925f); }
    /** a / b where b's reciprocal is at hand: a multiplication, within an ulp of the division. */
    static float div(float a, float /*b*/, float reciprocalOfB) noexcept { return a * reciprocalOfB; }

    // Over a span: the branch-free functions, several samples per SIMD lane.
    /** tanh over a span. Where the whole span takes one branch of FastMath::tanh (the level terms
        of a compressing signal sit at +-1, the output saturation's arguments near zero), only that
        branch is computed: the same values for a fraction of the work. */
    static void tanh(float* x, int n) noexcept
    {
        // The smallest and largest magnitude by their bit patterns, which order like the values for
        // magnitudes (NaN above infinity): integer minima and maxima, which vectorise.
        std::int32_t least = 0x7fffffff, most = 0;
        for (int i = 0; i < n; ++i)
        {
            std::int32_t bits;
            std::memcpy(&bits, &x[i], sizeof bits);
            bits &= 0x7fffffff;
            least = bits < least ? bits : least;
            most = bits > most ? bits : most;
        }
        constexpr std::int32_t nine = 0x41100000, nearZero = 0x3ecccccd, infinity = 0x7f800000; // 9, 0.4f, inf
        const bool allSaturated = least >= nine && most <= infinity;
        const bool allNearZero = most < nearZero;
        if (allSaturated)
            for (int i = 0; i < n; ++i)
                x[i] = std::copysign(1.0f, x[i]);
        else if (allNearZero)
            for (int i = 0; i < n; ++i)
                x[i] = FastMath::tanhNearZero(x[i]);
        else
            for (int i = 0; i < n; ++i)
                x[i] = FastMath::tanh(x[i]);
    }
    static void log1p(float* x, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] = FastMath::log1p(x[i]);
    }
    static void decibelsToGain(float* x, int n) noexcept
    {
        bool allZero = true;
        for (int i = 0; i < n; ++i)
            allZero = allZero && x[i] == 0.0f;
        if (allZero) // outside "All", once the offset has left
        {
            for (int i = 0; i < n; ++i)
                x[i] = 1.0f;
            return;
        }
        for (int i = 0; i < n; ++i)
            x[i] = x[i] == 0.0f ? 1.0f : FastMath::exp(x[i] * 0.11512925f);
    }
};
} // namespace korrin
