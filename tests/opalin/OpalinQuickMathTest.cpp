// The quick arithmetic's own functions against the library's, over the ranges the model feeds them.
#include "OpalinMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace qx::opalin;

TEST(OpalinQuickMath, DoubleFunctionsStayFarInsideFloatRounding)
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> exponent(-60.0, 60.0), power(0.5, 7.0), slope(-12.0, 12.0);
    for (int i = 0; i < 200000; ++i)
    {
        const double y = exponent(rng);
        ASSERT_NEAR(exp2Double(y) / std::exp2(y), 1.0, 1.0e-10) << y;

        const double x = std::exp2(exponent(rng));
        ASSERT_NEAR(log2Double(x), std::log2(x), 1.0e-12) << x;

        const double n = power(rng);
        ASSERT_NEAR(powDouble(x, n) / std::pow(x, n), 1.0, 1.0e-9) << x << "^" << n;

        const double s = slope(rng) * std::exp2(exponent(rng) / 6.0);
        ASSERT_NEAR(tanhDouble(s), std::tanh(s), 1.0e-11 + 1.0e-9 * std::abs(std::tanh(s))) << s;
    }
    EXPECT_EQ(exp2Double(0.0), 1.0);
    EXPECT_EQ(tanhDouble(0.0), 0.0);
    EXPECT_EQ(exp2Double(-5000.0), exp2Double(-1000.0)) << "held to its range";
}

// Values that move in small and large steps, as the model's states do: each result as close as the
// function it stands for, whether it comes from the kept base or from a new one.
TEST(OpalinQuickMath, PowersAndTangentsAboutAKeptBaseMatchTheLibrary)
{
    for (const double n : {0.861213, 1.28257, 2.69517, 5.40446})
    {
        SCOPED_TRACE(n);
        const BinomialPower series(n);
        NearPower near;
        double x = 3.0;
        std::mt19937_64 rng(9);
        std::normal_distribution<double> step(0.0, 0.01);
        for (int i = 0; i < 100000; ++i)
        {
            x = std::max(1.0e-6, x * (1.0 + (i % 500 == 0 ? 20.0 : 1.0) * step(rng)));
            ASSERT_NEAR(near(x, n, series) / std::pow(x, n), 1.0, 1.0e-9) << x;
        }
    }

    NearTanh near;
    double x = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        x = 2.5 * std::sin(i * 0.003) + (i % 997 == 0 ? 0.3 : 0.0);
        ASSERT_NEAR(near(x), std::tanh(x), 1.0e-10) << x;
    }
}

TEST(OpalinQuickMath, SoftClipOverASpanMatchesThePowersAndPassesTinyValuesUnchanged)
{
    const float p = 5.93f, invP = 1.0f / p;
    std::vector<float> xs = {0.0f, -0.0f, 1.0e-30f, -1.0e-20f, 1.0e-3f, 0.5f, -1.0f, 1.0f, 3.0f, -1.0e4f, 1.0e8f};
    for (float x = 1.0e-6f; x < 1.0e6f; x *= 1.013f)
    {
        xs.push_back(x);
        xs.push_back(-x);
    }
    std::vector<float> clipped = xs;
    softClipSpan(clipped.data(), (int)clipped.size(), p, invP);
    for (size_t i = 0; i < xs.size(); ++i)
    {
        const double x = xs[i];
        const double reference = x / std::pow(1.0 + std::pow(std::abs(x), (double)p), 1.0 / p);
        ASSERT_NEAR(clipped[i], reference, 3.0e-7 * std::abs(reference)) << x;
        if (std::abs(x) < 1.0e-5)
            ASSERT_EQ(clipped[i], xs[i]) << "the identity below the clip's reach";
    }
}

// Past the ranges the model feeds them (a NaN parameter or sample, an overflowing state) each function
// gives the library's answer or its documented limit, and NaN for NaN, whatever the NaN's payload: the
// processor's check of the output relies on NaN reaching it.
TEST(OpalinQuickMath, NonFiniteArgumentsGiveTheDefinedResults)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    double payloadNan;
    const std::uint64_t payloadBits = 0x7ff8000012345678u;
    std::memcpy(&payloadNan, &payloadBits, sizeof payloadNan);

    using Function = double (*)(double);
    const Function log2Float = [](double x) { return (double)log2Quick((float)x); },
                   exp2Float = [](double x) { return (double)exp2Quick((float)x); },
                   power = [](double x) { return powDouble(x, 2.69517); },
                   nearPower = [](double x)
    {
        NearPower near;
        return near(x, 2.69517, BinomialPower(2.69517));
    };
    const struct
    {
        const char* name;
        Function function;
        double x, expected; // NaN expected: any NaN
    } cases[] = {
        {"log2Quick", log2Float, nan, nan},
        {"log2Quick", log2Float, inf, inf},
        {"log2Quick", log2Float, -inf, nan},
        {"log2Quick", log2Float, 0.0, -inf},
        {"log2Quick", log2Float, -0.5, nan},
        {"log2Quick", log2Float, -3.0, nan},
        {"exp2Quick", exp2Float, nan, nan},
        {"exp2Quick", exp2Float, inf, std::exp2(127.0)}, // held where 2^y is a normal float
        {"exp2Quick", exp2Float, -inf, std::exp2(-125.0)},
        {"exp2Double", exp2Double, nan, nan},
        {"exp2Double", exp2Double, payloadNan, nan},
        {"exp2Double", exp2Double, inf, std::exp2(1000.0)},
        {"exp2Double", exp2Double, -inf, std::exp2(-1000.0)},
        {"log2Double", log2Double, nan, nan},
        {"log2Double", log2Double, inf, inf},
        {"log2Double", log2Double, 0.0, -inf},
        {"log2Double", log2Double, -1.0, nan},
        {"powDouble", power, nan, nan},
        {"powDouble", power, payloadNan, nan},
        {"NearPower", nearPower, nan, nan},
        {"tanhDouble", tanhDouble, nan, nan},
        {"tanhDouble", tanhDouble, payloadNan, nan},
        {"tanhDouble", tanhDouble, inf, 1.0},
        {"tanhDouble", tanhDouble, -inf, -1.0},
    };
    for (const auto& c : cases)
    {
        const double value = c.function(c.x);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(value)) << c.name << "(" << c.x << ") = " << value;
        else
            EXPECT_EQ(value, c.expected) << c.name << "(" << c.x << ")";
    }

    // The soft clip over a span with a NaN or an infinity among ordinary values: NaN stays NaN, the
    // infinities clip to +-1, and the values beside them keep their own results.
    const float p = 5.93f, invP = 1.0f / p;
    const struct
    {
        float x, expected; // NaN expected: any NaN
    } spanCases[] = {{(float)nan, (float)nan}, {(float)inf, 1.0f}, {(float)-inf, -1.0f}};
    for (const auto& c : spanCases)
    {
        SCOPED_TRACE(testing::Message() << "soft clip over a span holding " << c.x);
        float x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = (i % 2 == 0 ? 1.0f : -1.0f) * 0.37f * (float)i;
        x[7] = c.x;
        float y[16];
        std::copy(x, x + 16, y);
        softClipSpan(y, 16, p, invP);
        for (int i = 0; i < 16; ++i)
        {
            if (i == 7)
            {
                if (std::isnan(c.expected))
                    EXPECT_TRUE(std::isnan(y[i])) << y[i];
                else
                    EXPECT_EQ(y[i], c.expected);
                continue;
            }
            const double v = x[i];
            const double reference = v / std::pow(1.0 + std::pow(std::abs(v), (double)p), 1.0 / p);
            EXPECT_NEAR(y[i], reference, 3.0e-7 * std::abs(reference)) << v;
        }
    }
}
