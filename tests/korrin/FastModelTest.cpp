// The shipped build of the model against the same steps in double precision (the exact build), with
// the plain float build (the C library's functions, divisions as written) as the witness: the
// shipped build may differ from the exact one by another rounding of the plain build's size, not by
// a cruder approximation.
#include "KorrinMath.h"
#include "KorrinModel.h"
#include "support/Yardstick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

TEST(KorrinFastMath, FunctionsWithinAFewUlps)
{
    using korrin::FastMath;
    double worstTanh = 0.0, worstLog1p = 0.0, worstExp = 0.0, worstLog = 0.0;
    for (float x = -12.0f; x <= 12.0f; x += 0.000731f)
    {
        const double exact = std::tanh((double)x);
        worstTanh = std::max(worstTanh, std::abs(FastMath::tanh(x) - exact) / std::max(std::abs(exact), 1e-30));
    }
    for (float x = -80.0f; x <= 80.0f; x += 0.00731f)
    {
        const double exact = std::exp((double)x);
        worstExp = std::max(worstExp, std::abs(FastMath::exp(x) - exact) / exact);
    }
    for (float x : {0.0f, 1e-30f, 1e-8f, 3e-6f})
        EXPECT_EQ(FastMath::log1p(x), std::log1p(x));
    for (float x = 1e-7f; x < 1e6f; x *= 1.0007f)
    {
        const double exact = std::log1p((double)x);
        worstLog1p = std::max(worstLog1p, std::abs(FastMath::log1p(x) - exact) / exact);
        const double exactLog = std::log((double)x);
        worstLog = std::max(worstLog, std::abs(FastMath::log(x) - exactLog) / std::max(std::abs(exactLog), 1.0));
    }
    EXPECT_LT(worstTanh, 3e-7);
    EXPECT_LT(worstExp, 2e-7);
    EXPECT_LT(worstLog1p, 3e-7);
    EXPECT_LT(worstLog, 2e-7);
    EXPECT_EQ(FastMath::tanh(30.0f), 1.0f);
    EXPECT_EQ(FastMath::tanh(-30.0f), -1.0f);
    EXPECT_EQ(FastMath::exp(0.0f), 1.0f);
    EXPECT_EQ(korrin::ShippedArith::decibelsToGain(0.0f), 1.0f);
    EXPECT_TRUE(std::isnan(FastMath::tanh(std::numeric_limits<float>::quiet_NaN())));
}

// Over a span the shipped tanh computes only the branch the whole span takes: the values must be
// those of the branch-free function, whichever spans take which path (NaN and infinities included).
TEST(KorrinFastMath, SpanTanhAsTheBranchFreeFunction)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 rng(5);
    const struct
    {
        const char* name;
        float low, high;
    } ranges[] = {{"saturated", 9.0f, 200.0f}, {"near zero", 0.0f, 0.3999f}, {"mixed", 0.0f, 12.0f},
                  {"edges", 0.39f, 9.01f}, {"just short of saturation", 8.0f, 8.9999f},
                  {"just off zero", 0.4f, 0.45f}};
    for (const auto& r : ranges)
        for (const float odd : {0.0f, 9.0f, 0.4f, inf, nan, 1e-30f})
        {
            SCOPED_TRACE(testing::Message() << r.name << ", one of " << odd);
            std::uniform_real_distribution<float> magnitude(r.low, r.high);
            float x[32], y[32];
            for (int i = 0; i < 32; ++i)
                x[i] = (i % 3 == 0 ? -1.0f : 1.0f) * magnitude(rng);
            x[17] = odd;
            x[5] = -odd;
            std::copy(x, x + 32, y);
            korrin::ShippedArith::tanh(y, 32);
            for (int i = 0; i < 32; ++i)
            {
                const float expected = korrin::FastMath::tanh(x[i]);
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(y[i])) << x[i];
                else
                    EXPECT_EQ(y[i], expected) << x[i];
            }
        }
}

// Past the ranges the model normally feeds them (a NaN parameter or sample, an overflowing state)
// each function gives the library's answer or its documented limit, and NaN for NaN: the
// processor's check of the output relies on NaN reaching it.
namespace
{
// NaN expected: any NaN; infinities and zero exactly; others to a few units in the last place.
bool matches(float value, float expected)
{
    if (std::isnan(expected))
        return std::isnan(value);
    if (std::isinf(expected) || expected == 0.0f)
        return value == expected;
    return std::abs(value - expected) <= 1e-6f * std::abs(expected);
}
} // namespace

TEST(KorrinFastMath, NonFiniteArgumentsGiveTheDefinedResults)
{
    using korrin::FastMath;
    using korrin::ShippedArith;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        float (*function)(float);
        float x, expected;
    } cases[] = {
        {"exp", FastMath::exp, nan, nan},
        {"exp", FastMath::exp, inf, std::exp(88.0f)}, // held where e^x is a normal float
        {"exp", FastMath::exp, -inf, std::exp(-87.0f)},
        {"log", FastMath::log, nan, nan},
        {"log", FastMath::log, inf, inf},
        {"log", FastMath::log, -inf, nan},
        {"log", FastMath::log, 0.0f, -inf},
        {"log", FastMath::log, -0.0f, -inf},
        {"log", FastMath::log, -2.0f, nan},
        {"tanh", FastMath::tanh, nan, nan},
        {"tanh", FastMath::tanh, inf, 1.0f},
        {"tanh", FastMath::tanh, -inf, -1.0f},
        {"tanh near zero", FastMath::tanhNearZero, nan, nan},
        {"log1p", FastMath::log1p, nan, nan},
        {"log1p", FastMath::log1p, inf, inf},
        {"log1p", FastMath::log1p, -inf, nan},
        {"shipped tanh", ShippedArith::tanh, nan, nan},
        {"shipped tanh", ShippedArith::tanh, inf, 1.0f},
        {"shipped tanh", ShippedArith::tanh, -inf, -1.0f},
        {"shipped log1p", ShippedArith::log1p, nan, nan},
        {"shipped log1p", ShippedArith::log1p, inf, inf},
        {"shipped dB to gain", ShippedArith::decibelsToGain, nan, nan},
        {"shipped dB to gain", ShippedArith::decibelsToGain, inf, inf},
        {"shipped dB to gain", ShippedArith::decibelsToGain, -inf, 0.0f},
    };
    for (const auto& c : cases)
    {
        const float value = c.function(c.x);
        EXPECT_TRUE(matches(value, c.expected)) << c.name << "(" << c.x << ") = " << value << ", not " << c.expected;
    }
}

// Over a span the NaN or infinity sits among ordinary values, which keep their own results.
TEST(KorrinFastMath, SpansWithANonFiniteValueInside)
{
    using korrin::ShippedArith;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    using Library = double (*)(double);
    const Library tanh = [](double v) { return std::tanh(v); }, log1p = [](double v) { return std::log1p(v); },
                  decibelsToGain = [](double dB) { return std::pow(10.0, dB / 20.0); };
    const struct
    {
        const char* name;
        void (*span)(float*, int);
        Library library;
        float x, expected;
    } cases[] = {
        {"tanh", ShippedArith::tanh, tanh, nan, nan},
        {"tanh", ShippedArith::tanh, tanh, inf, 1.0f},
        {"tanh", ShippedArith::tanh, tanh, -inf, -1.0f},
        {"log1p", ShippedArith::log1p, log1p, nan, nan},
        {"log1p", ShippedArith::log1p, log1p, inf, inf},
        {"log1p", ShippedArith::log1p, log1p, -inf, nan},
        {"dB to gain", ShippedArith::decibelsToGain, decibelsToGain, nan, nan},
        {"dB to gain", ShippedArith::decibelsToGain, decibelsToGain, inf, std::exp(88.0f)}, // held, as exp
        {"dB to gain", ShippedArith::decibelsToGain, decibelsToGain, -inf, std::exp(-87.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " over a span holding " << c.x);
        float x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = 0.05f + 0.7f * (float)i;
        x[9] = c.x;
        float y[16];
        std::copy(x, x + 16, y);
        c.span(y, 16);
        for (int i = 0; i < 16; ++i)
        {
            const float expected = i == 9 ? c.expected : (float)c.library((double)x[i]);
            EXPECT_TRUE(matches(y[i], expected)) << "at " << i << ": " << y[i] << ", not " << expected;
        }
    }
}

namespace
{
struct Case
{
    const char* name;
    KorrinModel::Parameters parameters;
    float mix = 1.0f; // the processor's dry/wet blend, applied as its audio path does
};

KorrinModel::Parameters settings(float inputDb, int ratio, float attackUs, float releaseMs, bool colour)
{
    KorrinModel::Parameters p;
    p.inputDb = inputDb;
    p.ratio = ratio;
    p.attackUs = attackUs;
    p.releaseMs = releaseMs;
    p.colour = colour;
    return p;
}

// A few seconds of programme at several levels: low, middle and high tones with noise, each level
// held for most of a second, so the detector attacks, holds and releases.
std::vector<float> programme(int channel, double rate, double seconds)
{
    const double levelsDb[] = {-30.0, -12.0, 0.0, -20.0, -6.0};
    const int n = (int)(seconds * rate);
    std::vector<float> x((size_t)n);
    std::mt19937 rng(11 + (unsigned)channel);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    double lowpassed = 0.0;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const int segment = (int)(t / (seconds / 5.0)) % 5;
        const double amplitude = std::pow(10.0, levelsDb[segment] / 20.0);
        lowpassed += 0.2 * (noise(rng) - lowpassed);
        const double s = 0.4 * std::sin(2.0 * pi * 82.0 * t + channel) + 0.3 * std::sin(2.0 * pi * 440.0 * t) +
                         0.15 * std::sin(2.0 * pi * 2500.0 * t + 0.5 * channel) + 0.15 * lowpassed;
        x[(size_t)i] = (float)(amplitude * s);
    }
    return x;
}

struct Rendered
{
    std::vector<std::vector<double>> out; // per channel
    std::vector<double> grDb;             // the reported gain reduction after each chunk
};

// Runs one build over the programme in the processor's chunks of 32 and blends as its path does,
// in the build's own number type.
template <typename Model> Rendered render(const Case& k, double rate, const std::vector<float> (&input)[2])
{
    using Real = typename Model::Real;
    Model model;
    model.prepare(rate, 2);
    model.setParameters(k.parameters);
    Rendered r{std::vector<std::vector<double>>(2, std::vector<double>(input[0].size())), {}};
    float chunk[2][32];
    const Real wet = (Real)k.mix;
    for (size_t start = 0; start < input[0].size(); start += 32)
    {
        const int len = (int)std::min<size_t>(32, input[0].size() - start);
        float* ptrs[2] = {chunk[0], chunk[1]};
        for (int c = 0; c < 2; ++c)
            std::copy_n(input[c].data() + start, len, chunk[c]);
        r.grDb.push_back(model.process(ptrs, 2, len));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < len; ++i)
            {
                Real y = chunk[c][i];
                if (k.mix < 0.9999f)
                    y = wet * y + (Real(1) - wet) * (Real)input[c][start + (size_t)i];
                r.out[(size_t)c][start + (size_t)i] = (double)y;
            }
    }
    return r;
}

double worstDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

qx::test::Deviation worst(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b,
                          double rate)
{
    qx::test::Deviation d;
    for (size_t c = 0; c < a.size(); ++c)
    {
        const auto one = qx::test::deviation(a[c], b[c], rate);
        d.fullBandDb = std::max(d.fullBandDb, one.fullBandDb);
        d.audibleDb = std::max(d.audibleDb, one.audibleDb);
    }
    return d;
}
} // namespace

// The exact model carries the single precision of the shipped model's input and output (the
// samples are floats) but nothing of its arithmetic; each build is run as the processor does, at
// twice the host rate, with the blend of its audio path.
TEST(KorrinFastModel, AsFaithfulAsThePlainBuild)
{
    const Case cases[] = {
        {"defaults", {}},
        {"Input +20 dB, All, 20 us, 50 ms", settings(20.0f, 4, 20.0f, 50.0f, true)},
        {"4:1, 20 us, Input +10 dB", settings(10.0f, 0, 20.0f, 300.0f, true)},
        {"8:1, colour off, mix 50 %", settings(0.0f, 1, 200.0f, 300.0f, false), 0.5f},
        {"20:1, Input +30 dB, 800 us, 1100 ms", settings(30.0f, 3, 800.0f, 1100.0f, true)},
    };
    double worstMargin = std::numeric_limits<double>::infinity();
    for (const double hostRate : {44100.0, 48000.0, 96000.0})
    {
        const double rate = 2.0 * hostRate;
        const std::vector<float> input[2] = {programme(0, rate, 4.0), programme(1, rate, 4.0)};
        for (const auto& k : cases)
        {
            SCOPED_TRACE(testing::Message() << k.name << " at " << hostRate << " Hz");
            const auto exact = render<ExactKorrinModel>(k, rate, input);
            const auto shippedRun = render<KorrinModel>(k, rate, input);
            const auto plainRun = render<PlainKorrinModel>(k, rate, input);
            const auto shipped = worst(shippedRun.out, exact.out, rate);
            const auto plain = worst(plainRun.out, exact.out, rate);
            const auto verdict = qx::test::judge(shipped, plain);

            // The meter too: the shipped build's reading strays from the exact one no more than the
            // plain build's does (twice that, or a ten-thousandth of a dB, whichever is larger).
            const double grShipped = worstDifference(shippedRun.grDb, exact.grDb);
            const double grPlain = worstDifference(plainRun.grDb, exact.grDb);
            EXPECT_LE(grShipped, std::max(2.0 * grPlain, 1e-4)) << "plain " << grPlain << " dB";
            EXPECT_TRUE(verdict.holds) << "shipped " << shipped.fullBandDb << " / " << shipped.audibleDb
                                       << " dBFS, plain " << plain.fullBandDb << " / " << plain.audibleDb << " dBFS";
            // With its input high-pass in double the shipped build follows the exact one far more
            // closely than the plain build does (-37 to -73 dBFS here); a float high-pass, or a
            // function approximated more crudely, shows here first.
            EXPECT_LT(shipped.fullBandDb, -75.0);
            EXPECT_LT(shipped.audibleDb, -75.0);
            worstMargin = std::min(worstMargin, verdict.marginDb);
            std::printf("%-40s %6.0f Hz  shipped %7.1f / %7.1f  plain %7.1f / %7.1f dBFS  margin %5.2f dB  "
                        "meter %.1e / %.1e dB\n",
                        k.name, hostRate, shipped.fullBandDb, shipped.audibleDb, plain.fullBandDb, plain.audibleDb,
                        verdict.marginDb, grShipped, grPlain);
        }
    }
    std::printf("worst margin %.2f dB\n", worstMargin);
}
