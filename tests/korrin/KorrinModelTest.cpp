#include "ModelHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using korrin::test::Harness;
using korrin::test::modelRate;
using korrin::test::toDb;

namespace
{
KorrinModel::Parameters withRatio(int ratio)
{
    KorrinModel::Parameters p;
    p.ratio = ratio;
    return p;
}

// RMS in dB of one channel over the last `window` samples of a run.
struct TailRms
{
    long long from;
    int channel = 0;
    double sum = 0.0;
    long long count = 0;
    void operator()(long long n, const float* frame)
    {
        if (n >= from)
        {
            sum += (double)frame[channel] * frame[channel];
            ++count;
        }
    }
    double db() const { return toDb(std::sqrt(sum / (double)count)); }
};

// Time in ms from `start` until the gain reduction first crosses `level` (rising or falling).
double crossingMs(const std::vector<std::pair<long long, float>>& trace, long long start, float level, bool rising)
{
    for (const auto& [n, gr] : trace)
        if (rising ? gr >= level : gr <= level)
            return (double)(n - start) * 1000.0 / modelRate;
    return -1.0;
}
} // namespace

//==============================================================================
// The softplus of 0 is log 2, so even silence leaves a small reduction.
TEST(KorrinModel, IdleGainReductionOfSilence)
{
    const float idle = 20.0f * std::log10(1.0f + 1.77288f * std::pow(0.0100855f * std::log(2.0f), 2.66985f));
    ASSERT_NEAR(idle, 0.000027f, 0.000001f);

    for (double rate : {88200.0, 96000.0, 192000.0, 384000.0})
        for (int ratio = 0; ratio <= 4; ++ratio)
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " ratio " << ratio);
            Harness h(withRatio(ratio), 2, rate);
            const float gr = h.run(2048, Harness::silence());
            EXPECT_GT(gr, 0.0f);
            EXPECT_NEAR(gr, idle, idle * 1e-3f);
        }
}

TEST(KorrinModel, ZeroSamplesChangeNothing)
{
    Harness h;
    const float gr = h.run(9600, Harness::sine(0.5f));
    float* none[2]{nullptr, nullptr};
    EXPECT_EQ(h.model.process(none, 2, 0), gr);
    EXPECT_EQ(h.model.process(none, 2, -5), gr);
}

//==============================================================================
// Steady gain reduction of a 1 kHz sine after two seconds, per ratio and level. The feedback
// detector's thresholds rise with the ratio, so a higher ratio starts compressing later.
TEST(KorrinModel, StaticCurve)
{
    struct Case
    {
        int ratio;
        float levelDb;
        float grDb;
    };
    const Case cases[] = {
        {0, -40.0f, 0.0f},    {0, -20.0f, 1.5482f}, {0, -10.0f, 9.2427f}, {0, 0.0f, 17.4290f},  {0, 10.0f, 25.6266f},
        {1, -20.0f, 0.0f},    {1, -10.0f, 7.9403f}, {1, 0.0f, 16.8834f},  {2, -10.0f, 6.9451f}, {2, 0.0f, 16.2783f},
        {3, -10.0f, 5.4577f}, {3, 0.0f, 14.9794f},  {3, 10.0f, 24.5072f}, {4, -20.0f, 0.0016f}, {4, -10.0f, 7.8251f},
        {4, 0.0f, 16.9468f},  {4, 10.0f, 26.0237f},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "ratio " << k.ratio << " level " << k.levelDb);
        Harness h(withRatio(k.ratio));
        const float gr = h.run(2 * (long long)modelRate, Harness::sine(std::pow(10.0f, k.levelDb / 20.0f)));
        EXPECT_NEAR(gr, k.grDb, 0.002f);
    }
}

// A very loud side chain is soft-limited: the detector target never exceeds its limit, which bounds
// the envelope, the slow average and so the reduction.
TEST(KorrinModel, SoftLimitBoundsTheReduction)
{
    const float limit = 28.3956f;
    const float bound = 20.0f * std::log10(1.0f + 1.77288f * std::pow(limit * (1.0f + 0.940318f), 2.66985f));
    for (float amplitude : {10.0f, 1000.0f})
    {
        KorrinModel::Parameters p;
        p.inputDb = 40.0f;
        Harness h(p);
        float peak = 0.0f;
        const float gr = h.run(48000, Harness::sine(amplitude),
                               [&](long long, const float* f)
                               {
                                   ASSERT_TRUE(std::isfinite(f[0]));
                                   peak = std::max(peak, std::abs(f[0]));
                               });
        EXPECT_GT(gr, 40.0f);
        EXPECT_LT(gr, bound);
    }
}

//==============================================================================
// Attack: onset of a loud sine after silence, gain reduction sampled every sample.
TEST(KorrinModel, AttackTiming)
{
    struct Case
    {
        float attackUs;
        int ratio;
        double t63LowMs, t63HighMs;
    };
    // Plain ratios follow the attack control (times 11.63); "All" is held by the envelope's slew limit.
    const Case cases[] = {
        {20.0f, 0, 0.05, 0.6}, {200.0f, 0, 0.8, 2.0}, {800.0f, 0, 3.5, 7.0},
        {20.0f, 4, 1.6, 2.4},  {200.0f, 4, 1.6, 2.4}, {800.0f, 4, 1.6, 2.6},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "attack " << k.attackUs << " ratio " << k.ratio);
        KorrinModel::Parameters p;
        p.attackUs = k.attackUs;
        p.ratio = k.ratio;
        Harness h(p);
        h.chunk = 1;
        h.run(4800, Harness::silence());
        const long long start = h.sampleIndex;
        std::vector<std::pair<long long, float>> trace;
        const float final = h.run(48000, Harness::sine(0.5f), {},
                                  [&](long long n, float gr) {
                                      trace.push_back({n, gr});
                                  });
        const double t63 = crossingMs(trace, start, 0.63f * final, true);
        EXPECT_GE(t63, k.t63LowMs);
        EXPECT_LE(t63, k.t63HighMs);
    }
}

// Release: the reduction of a sine that stops, down to 37 % of where it was.
TEST(KorrinModel, ReleaseTiming)
{
    struct Case
    {
        float releaseMs;
        int ratio;
        double t37LowMs, t37HighMs;
    };
    // Close to the control for plain ratios; "All" releases 0.120309 times as long.
    const Case cases[] = {
        {50.0f, 0, 35.0, 50.0}, {300.0f, 0, 250.0, 300.0}, {1100.0f, 0, 1050.0, 1220.0},
        {50.0f, 4, 3.0, 5.5},   {300.0f, 4, 22.0, 28.0},   {1100.0f, 4, 80.0, 100.0},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "release " << k.releaseMs << " ratio " << k.ratio);
        KorrinModel::Parameters p;
        p.releaseMs = k.releaseMs;
        p.ratio = k.ratio;
        Harness h(p);
        const float held = h.run(48000, Harness::sine(0.5f));
        h.chunk = 1;
        const long long start = h.sampleIndex;
        std::vector<std::pair<long long, float>> trace;
        h.run(4 * (long long)modelRate, Harness::silence(), {},
              [&](long long n, float gr) {
                  trace.push_back({n, gr});
              });
        const double t37 = crossingMs(trace, start, 0.37f * held, false);
        EXPECT_GE(t37, k.t37LowMs);
        EXPECT_LE(t37, k.t37HighMs);
    }
}

//==============================================================================
// The first parameters after prepare or reset apply at once; later ones glide.
TEST(KorrinModel, FirstParametersSnapLaterOnesGlide)
{
    KorrinModel::Parameters quietOff;
    quietOff.colour = false;
    auto loud = quietOff;
    loud.outputDb = 20.0f;

    const auto signal = Harness::sine(0.001f);
    auto firstSamples = [&](Harness& h)
    {
        std::vector<float> out;
        h.run(64, signal, [&](long long, const float* f) { out.push_back(f[0]); });
        return out;
    };

    Harness reference(quietOff);
    const auto base = firstSamples(reference);

    Harness snapped(loud);
    const auto jumped = firstSamples(snapped);

    Harness afterReset(quietOff);
    afterReset.model.reset();
    afterReset.model.setParameters(loud);
    const auto jumpedAfterReset = firstSamples(afterReset);

    Harness gliding(quietOff);
    gliding.model.setParameters(loud);
    const auto glided = firstSamples(gliding);

    for (int i = 4; i < 64; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(jumped[(size_t)i], base[(size_t)i] * 10.0f, std::abs(base[(size_t)i]) * 1e-4f + 1e-9f);
        EXPECT_EQ(jumpedAfterReset[(size_t)i], jumped[(size_t)i]);
        EXPECT_LT(std::abs(glided[(size_t)i]), std::abs(base[(size_t)i]) * 1.5f + 1e-9f);
    }
}

//==============================================================================
// One detector for all channels: a quiet channel is turned down as much as a loud neighbour.
TEST(KorrinModel, ChannelsAreLinked)
{
    const float quiet = 0.01f;
    auto quietRightLoudLeft = [&](int c, long long n) { return Harness::sine(c == 0 ? 0.5f : quiet)(c, n); };
    auto quietBoth = [&](int c, long long n) { return Harness::sine(quiet)(c, n); };

    const long long length = 96000;
    Harness linked;
    TailRms linkedRight{length / 2, 1};
    const float gr = linked.run(length, quietRightLoudLeft, std::ref(linkedRight));

    Harness alone;
    TailRms aloneRight{length / 2, 1};
    alone.run(length, quietBoth, std::ref(aloneRight));

    EXPECT_GT(gr, 6.0f);
    EXPECT_NEAR(aloneRight.db() - linkedRight.db(), gr, 0.3);

    // Swapping the channels gives the same reduction.
    Harness swapped;
    const float grSwapped = swapped.run(length, [&](int c, long long n) { return quietRightLoudLeft(1 - c, n); });
    EXPECT_FLOAT_EQ(grSwapped, gr);
}

// Channels beyond the prepared count, and beyond eight, pass through untouched.
TEST(KorrinModel, PreparedChannelCount)
{
    struct Case
    {
        int requested, prepared;
    };
    const Case cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {8, 8}, {9, 8}, {48000, 8}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.requested);
        KorrinModel m;
        m.prepare(96000.0, k.requested);
        m.setParameters({});
        EXPECT_EQ(m.getNumChannels(), k.prepared);
        EXPECT_EQ(m.getSampleRate(), 96000.0);

        std::vector<std::vector<float>> data(10, std::vector<float>(32, 0.25f));
        float* ptrs[10];
        for (int c = 0; c < 10; ++c)
            ptrs[c] = data[(size_t)c].data();
        m.process(ptrs, 10, 32);
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(data[(size_t)c][31] == 0.25f, c >= k.prepared) << "channel " << c;
    }
}

// The rate given first to prepare sets the filter corners: the same signal through models prepared
// at the host's twice rate and at another rate differs, and a rate given as a channel count shows.
TEST(KorrinModel, PrepareTakesRateThenChannels)
{
    KorrinModel m;
    m.prepare(96000.0, 2);
    EXPECT_EQ(m.getSampleRate(), 96000.0);
    EXPECT_EQ(m.getNumChannels(), 2);

    // Release of 300 ms measured at the rate the model was told.
    for (double rate : {88200.0, 96000.0, 192000.0})
    {
        SCOPED_TRACE(rate);
        Harness h({}, 2, rate);
        const float held = h.run((long long)(rate / 2), Harness::sine(0.5f, 1000.0, rate));
        const long long start = h.sampleIndex;
        h.chunk = 1;
        std::vector<std::pair<long long, float>> trace;
        h.run((long long)rate, Harness::silence(), {}, [&](long long n, float gr) { trace.push_back({n, gr}); });
        double ms = -1;
        for (const auto& [n, gr] : trace)
            if (gr <= 0.37f * held)
            {
                ms = (double)(n - start) * 1000.0 / rate;
                break;
            }
        EXPECT_NEAR(ms, 276.0, 15.0);
    }
}

//==============================================================================
// "All" adds a make-up offset of up to +2.41013 dB when quiet, gone again with any other ratio.
TEST(KorrinModel, AllRatioRaisesQuietSignals)
{
    struct Case
    {
        float levelDb;
        double lowDb, highDb;
    };
    const Case cases[] = {{-100.0f, 2.40, 2.411}, {-80.0f, 2.36, 2.411}, {-60.0f, 1.5, 2.35}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.levelDb);
        auto plain = withRatio(0);
        plain.colour = false;
        auto all = withRatio(4);
        all.colour = false;
        const long long length = 2 * (long long)modelRate;
        const auto signal = Harness::sine(std::pow(10.0f, k.levelDb / 20.0f));

        Harness a(plain), b(all);
        TailRms ra{length / 2}, rb{length / 2};
        a.run(length, signal, std::ref(ra));
        b.run(length, signal, std::ref(rb));
        EXPECT_GE(rb.db() - ra.db(), k.lowDb);
        EXPECT_LE(rb.db() - ra.db(), k.highDb);

        // Leaving "All" glides the offset back to 0 dB.
        b.model.setParameters(plain);
        TailRms back{b.sampleIndex + length / 2};
        b.run(length, signal, std::ref(back));
        EXPECT_NEAR(back.db(), ra.db(), 0.01);
    }
}

// With colour off and below threshold the model is a linear filter: twice the input, twice the output.
TEST(KorrinModel, ColourOffIsLinearBelowThreshold)
{
    KorrinModel::Parameters p;
    p.colour = false;
    Harness one(p), two(p);
    std::vector<float> a, b;
    one.run(9600, Harness::sine(0.001f), [&](long long, const float* f) { a.push_back(f[0]); });
    two.run(9600, Harness::sine(0.002f), [&](long long, const float* f) { b.push_back(f[0]); });
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, (double)std::abs(b[i] - 2.0f * a[i]));
    EXPECT_LT(worst, 1e-8);

    // Colour on bends the same signal measurably.
    Harness coloured;
    double diff = 0.0;
    size_t i = 0;
    coloured.run(9600, Harness::sine(0.001f),
                 [&](long long, const float* f) { diff = std::max(diff, (double)std::abs(f[0] - a[i++])); });
    EXPECT_GT(diff, 1e-8);
}

// At the twice-rate of 176.4 and 192 kHz hosts the input high-pass's float coefficients would put
// its poles on or outside the unit circle; the model must still pass audio at unity and compress
// as at lower rates.
TEST(KorrinModel, HighRatesStayStable)
{
    struct Case
    {
        double rate;
        float amplitude;
    };
    for (const auto& k : {Case{192000.0, 0.01f}, Case{352800.0, 0.01f}, Case{384000.0, 0.01f}, Case{384000.0, 0.5f},
                          Case{768000.0, 0.01f}})
    {
        SCOPED_TRACE(testing::Message() << k.rate << " Hz, amplitude " << k.amplitude);
        Harness h({}, 2, k.rate);
        const long long length = (long long)(2.0 * k.rate);
        TailRms out{length / 2};
        bool finite = true;
        const float gr = h.run(length, Harness::sine(k.amplitude, 1000.0, k.rate),
                               [&](long long n, const float* f)
                               {
                                   finite = finite && std::isfinite(f[0]);
                                   out(n, f);
                               });
        ASSERT_TRUE(finite);
        const double inDb = toDb(k.amplitude / std::sqrt(2.0));
        if (k.amplitude < 0.05f)
        {
            EXPECT_NEAR(out.db(), inDb, 0.05);
            EXPECT_LT(gr, 0.001f);
        }
        else
        {
            Harness reference({}, 2, 96000.0);
            const float grReference = reference.run(2 * 96000, Harness::sine(k.amplitude, 1000.0, 96000.0));
            EXPECT_NEAR(gr, grReference, 0.5f);
        }
    }
}
