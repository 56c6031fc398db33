#pragma once

#include "dsp/PowerOfTwo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/** Small numeric helpers of the leveler, for every number kind it is built in. */
namespace qx::opalin
{
/** The magnitude below which softClip() is exactly the identity in float:
    there |x|^p stays below 2^-26, so 1 + |x|^p rounds to 1, whose root is 1.
    0 (no shortcut) when p is not positive. */
inline float softClipIdentityBelow(float p)
{
    return p > 0.0f ? (float)std::exp2(-26.0 / (double)p) : 0.0f;
}

/** Soft clip x / (1 + |x|^p)^(1/p): unity slope at zero, limit of +-1.
    Inputs below identityBelow skip the two powers, whose result would be exactly 1
    (give 0 to take the powers always, as a double build does). */
template <typename R> inline R softClip(R x, R p, R invP, R identityBelow)
{
    if (std::abs(x) < identityBelow)
        return x;
    return x / std::pow(R(1) + std::pow(std::abs(x), p), invP);
}

//==============================================================================
// Branch-free float log2 and exp2 to about 1e-7, written so that a loop over them runs
// several samples per vector register. log2 for positive normal arguments, and as the library's
// for zero, infinity, NaN and negatives; exp2 holds its argument to [-125, 127], so it never leaves
// the normal range, and gives NaN for NaN. The bit work is unsigned, so no argument, finite or not,
// meets an integer sum or shift that could leave its range, nor a conversion of a float to integer.

/** log2 x for positive normal x; any other x gives a finite value that means nothing. */
inline float log2QuickOfPositive(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // x = m * 2^e with m in [sqrt(1/2), sqrt(2)), where the series below converges fastest; 2^30 is
    // added before the shift and 128 taken off after, so the difference never goes below zero.
    const std::int32_t e = (std::int32_t)((bits + (0x40000000u - 0x3f3504f3u)) >> 23) - 128;
    const std::uint32_t mantissaBits = bits - ((std::uint32_t)e << 23);
    float m;
    std::memcpy(&m, &mantissaBits, sizeof m);

    // log2(m) = 2/ln2 * atanh(s), s = (m - 1)/(m + 1), |s| < 0.172
    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    const float series = 1.0f + s2 * (0.33333333f + s2 * (0.2f + s2 * (0.14285714f + s2 * 0.11111111f)));
    return (float)e + 2.8853900817779268f * s * series;
}

inline float log2Quick(float x)
{
    // Zero, infinity, NaN and negatives, for which log2QuickOfPositive's bits mean nothing: chosen
    // by selections, so the loops still vectorise.
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const float outside = x == 0.0f ? -infinity : std::numeric_limits<float>::quiet_NaN();
    return x > 0.0f ? (x < infinity ? log2QuickOfPositive(x) : x) : outside;
}

inline float exp2Quick(float y)
{
    y = y < -125.0f ? -125.0f : (y > 127.0f ? 127.0f : y); // NaN passes on, through f to the result
    // Round to the nearest whole number by the float's own rounding, which leaves n in the low
    // mantissa bits of `shifted`.
    const float shifted = y + qx::dsp::roundingShift;
    const float n = shifted - qx::dsp::roundingShift;
    const float f = y - n; // in [-0.5, 0.5]

    // 2^f by its Taylor series to the sixth power: below 1.2e-7 relative on this range.
    constexpr float c1 = 0.69314718f, c2 = 0.24022651f, c3 = 0.05550411f, c4 = 0.00961813f, c5 = 0.00133336f,
                    c6 = 0.00015404f;
    const float p = 1.0f + f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * (c5 + f * c6)))));

    // p * 2^n, exact, as p and the product are normal; a NaN p stays NaN in the product.
    return p * qx::dsp::powerOfTwoOfShifted(shifted);
}

/** softClip() over a span in place, from the quick log2 and exp2 (about 1e-7 from the library's
    powers). Written as x/(1 + |x|^p)^(1/p) below 1 and as sign(x)/(1 + |x|^-p)^(1/p) above, so no
    power ever overflows; tiny inputs come out exactly as they went in. (OpalinSoftClip.cpp) */
void softClipSpan(float* x, int count, float p, float invP);

//==============================================================================
// Double-precision log2 and exp2 (and tanh from them) for the serial detector chain, to about
// 1e-10 relative: far inside float rounding, and fewer steps on the chain than the library's
// general functions. Tables of 2^(j/64) and of reciprocals of the mantissa's 64 sub-intervals,
// filled once at load, leave short polynomials, evaluated in two halves side by side.
namespace detail
{
struct QuickTables
{
    QuickTables()
    {
        for (int j = 0; j < 64; ++j)
        {
            exp2Steps[j] = std::exp2(j / 64.0);
            const double centre = 1.0 + (j + 0.5) / 64.0;
            reciprocals[j] = 1.0 / centre;
            log2Reciprocals[j] = std::log2(reciprocals[j]);
        }
    }
    double exp2Steps[64];
    double reciprocals[64];
    double log2Reciprocals[64];
};
inline const QuickTables quickTables;
} // namespace detail

/** 2^y for y in [-1000, 1000] (held there); NaN for NaN. */
inline double exp2Double(double y)
{
    y = y < -1000.0 ? -1000.0 : (y > 1000.0 ? 1000.0 : y); // NaN passes on, through f to the result
    // The nearest multiple of 1/64 by the double's own rounding: adding 1.5 * 2^52 leaves
    // y * 64 rounded to a whole number in the low bits.
    const double shifted = y * 64.0 + 6755399441055744.0;
    std::uint64_t shiftedBits;
    std::memcpy(&shiftedBits, &shifted, sizeof shiftedBits);
    const double f = y - (shifted - 6755399441055744.0) * (1.0 / 64.0); // in [-1/128, 1/128]

    // 2^f = 1 + c1 f + c2 f^2 + c3 f^3, below 4e-11 relative on this range.
    constexpr double c1 = 0.69314718055994531, c2 = 0.24022650695910071, c3 = 0.055504108664821580;
    const double f2 = f * f;
    const double p = (1.0 + c1 * f) + f2 * (c2 + c3 * f);

    // 2^(j/64) from the table, j the low six bits of the rounded y * 64, times 2^(the bits above
    // them), exact, as both factors and the product are normal. That power of two is built from
    // the bits in unsigned arithmetic, which wraps: defined for NaN too, whose p stays NaN.
    const double r = detail::quickTables.exp2Steps[shiftedBits & 63] * p;
    const std::uint64_t scaleBits = ((shiftedBits >> 6) + 1023u) << 52;
    double scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    return r * scale;
}

/** log2 x for positive normal x; as the library's for zero, infinity, NaN and negatives. */
inline double log2Double(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const std::int64_t exponent = (std::int64_t)((bits >> 52) & 0x7ff) - 1023;
    const int j = (int)((bits >> 46) & 63);
    const std::uint64_t mantissaBits = (bits & (((std::uint64_t)1 << 52) - 1)) | ((std::uint64_t)1023 << 52);
    double m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    const double r = m * detail::quickTables.reciprocals[j] - 1.0; // |r| < 1/128

    // log2(1 + r) to the fifth power of r: below 2e-13 absolute on this range.
    constexpr double c1 = 1.4426950408889634, c2 = -0.72134752044448170, c3 = 0.48089834696298780,
                     c4 = -0.36067376022224085, c5 = 0.28853900817779268;
    const double r2 = r * r;
    const double series = (c1 * r + r2 * (c2 + c3 * r)) + (r2 * r2) * (c4 + c5 * r);
    const double log2X = ((double)exponent - detail::quickTables.log2Reciprocals[j]) + series;

    // Zero, infinity, NaN and negatives, for which the bits above mean nothing.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const double outside = x == 0.0 ? -infinity : std::numeric_limits<double>::quiet_NaN();
    return x > 0.0 ? (x < infinity ? log2X : x) : outside;
}

/** (1 - e)^n by the binomial series to e^7, for |e| <= 0.05: within 1e-12 relative there for the
    exponents up to 8 that the tuning uses. Coefficients for n are worked out once. */
struct BinomialPower
{
    explicit BinomialPower(double n)
    {
        b[0] = 1.0;
        for (int k = 1; k < 8; ++k)
            b[k] = -b[k - 1] * (n - (k - 1)) / k;
    }

    static constexpr double range = 0.05;

    double operator()(double e) const
    {
        const double e2 = e * e;
        const double low = (b[0] + b[1] * e) + e2 * (b[2] + b[3] * e);
        const double high = (b[4] + b[5] * e) + e2 * (b[6] + b[7] * e);
        return low + (e2 * e2) * high;
    }

    double b[8];
};

/** x^n for positive x that moves slowly: the power of a base times (1 - e)^n, e = (base - x)/base,
    by the binomial series. A new base, with its power worked out in full, once x strays more than
    2 % from the old one or the exponent changes; so the error never builds up from step to step. */
struct NearPower
{
    double base = 0.0;
    double power = 0.0;
    double inverse = 0.0;
    double exponent = 0.0;

    double operator()(double x, double n, const BinomialPower& series);
};

/** x^e for positive x. */
inline double powDouble(double x, double e)
{
    return exp2Double(e * log2Double(x));
}

inline double NearPower::operator()(double x, double n, const BinomialPower& series)
{
    if (n == exponent && base > 0.0)
    {
        const double e = (base - x) * inverse;
        if (std::abs(e) <= 0.02)
            return power * series(e);
    }
    base = x;
    exponent = n;
    power = powDouble(x, n);
    inverse = 1.0 / x;
    return power;
}

inline double tanhDouble(double x)
{
    const double a = std::abs(x);
    double t;
    if (a < 0.02)
    {
        const double x2 = a * a;
        t = a * (1.0 + x2 * (-1.0 / 3.0 + x2 * (2.0 / 15.0 + x2 * (-17.0 / 315.0 + x2 * (62.0 / 2835.0)))));
    }
    else if (a > 20.0)
    {
        t = 1.0;
    }
    else
    {
        t = 1.0 - 2.0 / (exp2Double(a * 2.8853900817779268) + 1.0);
    }
    return x < 0.0 ? -t : t;
}

/** tanh of a value that moves by small steps: tanh(x0 + d) = (T0 + tanh d)/(1 + T0 tanh d) about a
    kept base x0 with T0 = tanh(x0), tanh d by its series for |d| <= 0.05 (below 1e-16 there); a new
    base, from tanhDouble(), once x strays further. */
struct NearTanh
{
    double base = 0.0;
    double value = 0.0;
    bool set = false;

    double operator()(double x)
    {
        const double d = x - base;
        if (set && std::abs(d) <= 0.05)
        {
            const double d2 = d * d;
            const double td =
                d + (d * d2) * ((-1.0 / 3.0 + d2 * (2.0 / 15.0)) + (d2 * d2) * (-17.0 / 315.0 + d2 * (62.0 / 2835.0)));
            return (value + td) / (1.0 + value * td);
        }
        base = x;
        value = tanhDouble(x);
        set = true;
        return value;
    }
};
} // namespace qx::opalin
