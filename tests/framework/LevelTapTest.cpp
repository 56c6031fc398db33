/*
 * Checks how level readings pass from pushed audio blocks to whoever takes them. A push raises
 * each slot's held peak and replaces its RMS; a take returns both and clears only the peaks. Gain
 * reduction is held and cleared in the same way as a peak. The tests look at the stored atomics
 * directly where the slots matter, and at the result of take() where the reading does.
 */
#include "leveltap/LevelTap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Makes one channel per listed value. Since the sign alternates at constant magnitude, peak and
// RMS are equal and one expected number serves for both.
juce::AudioBuffer<float> constantBlock(std::initializer_list<float> channelValues, int samples)
{
    juce::AudioBuffer<float> b((int)channelValues.size(), samples);
    int c = 0;
    for (float v : channelValues)
    {
        for (int i = 0; i < samples; ++i)
            b.setSample(c, i, (i % 2 == 0) ? v : -v); // magnitude v, RMS v
        ++c;
    }
    return b;
}
} // namespace

TEST(LevelTap, StartsAtZeroWithTwoChannels)
{
    qx::LevelTap tap;
    for (auto* side : {&tap.input, &tap.output})
    {
        EXPECT_EQ(side->channels.load(), 2);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(side->peak[c].load(), 0.0f);
            EXPECT_EQ(side->rms[c].load(), 0.0f);
        }
    }
    EXPECT_EQ(tap.gainReduction.load(), 0.0f);
}

TEST(LevelTap, MeasuresPeakAndRmsPerChannel)
{
    struct Case
    {
        const char* name;
        std::initializer_list<float> values;
        int numChannels;
        int expectedChannels;
        float peak0, peak1;
    };
    // The channel count passed to push is held between 1 and 2: 3 gives 2, and 0 gives 1. When two
    // are asked of a one-channel buffer, channel 0 fills both slots.
    const Case cases[] = {
        {"stereo", {0.5f, 0.25f}, 2, 2, 0.5f, 0.25f},
        {"mono leaves slot 1", {0.5f}, 1, 1, 0.5f, 0.0f},
        {"three channels measure two", {0.5f, 0.25f, 0.9f}, 3, 2, 0.5f, 0.25f},
        {"zero channel count is mono", {0.75f, 0.25f}, 0, 1, 0.75f, 0.0f},
        {"two slots from a mono buffer", {0.5f}, 2, 2, 0.5f, 0.5f},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        qx::LevelTap::Levels levels;
        auto block = constantBlock(k.values, 64);
        levels.push(block, k.numChannels);
        EXPECT_EQ(levels.channels.load(), k.expectedChannels);
        EXPECT_FLOAT_EQ(levels.peak[0].load(), k.peak0);
        EXPECT_FLOAT_EQ(levels.peak[1].load(), k.peak1);
        EXPECT_FLOAT_EQ(levels.rms[0].load(), k.peak0);
        EXPECT_FLOAT_EQ(levels.rms[1].load(), k.peak1);
    }
}

// One full-scale sample in four gives sqrt(1 / 4) = 0.5, which tells RMS from a mean of
// magnitudes, 0.25.
TEST(LevelTap, RmsSumsSquaresOfTheWholeBlock)
{
    qx::LevelTap::Levels levels;
    juce::AudioBuffer<float> b(1, 4);
    const float v[] = {1.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        b.setSample(0, i, v[i]);
    levels.push(b, 1);
    EXPECT_FLOAT_EQ(levels.rms[0].load(), 0.5f);
    EXPECT_FLOAT_EQ(levels.peak[0].load(), 1.0f);
}

// With no samples there is nothing to average, so the old levels stay, even slot 1's RMS although
// the count drops to 1.
TEST(LevelTap, EmptyBlockSetsChannelsOnly)
{
    qx::LevelTap::Levels levels;
    auto loud = constantBlock({0.5f, 0.5f}, 32);
    levels.push(loud, 2);
    juce::AudioBuffer<float> empty(1, 0);
    levels.push(empty, 1);
    EXPECT_EQ(levels.channels.load(), 1);
    EXPECT_FLOAT_EQ(levels.peak[0].load(), 0.5f);
    EXPECT_FLOAT_EQ(levels.rms[0].load(), 0.5f);
    EXPECT_FLOAT_EQ(levels.rms[1].load(), 0.5f);
}

TEST(LevelTap, ClearedBlockKeepsPeaksAndZeroesRms)
{
    qx::LevelTap::Levels levels;
    auto loud = constantBlock({0.5f, 0.25f}, 32);
    levels.push(loud, 2);
    juce::AudioBuffer<float> silent(2, 32);
    silent.clear();
    // Makes sure the push below really gets a buffer carrying JUCE's cleared flag, not merely one
    // full of zeros.
    ASSERT_TRUE(silent.hasBeenCleared());
    levels.push(silent, 2);
    EXPECT_FLOAT_EQ(levels.peak[0].load(), 0.5f);
    EXPECT_FLOAT_EQ(levels.peak[1].load(), 0.25f);
    EXPECT_EQ(levels.rms[0].load(), 0.0f);
    EXPECT_EQ(levels.rms[1].load(), 0.0f);
}

TEST(LevelTap, PeakHoldsTheMaximumBetweenReadingsRmsTheLastBlock)
{
    qx::LevelTap::Levels levels;
    auto a = constantBlock({0.2f, 0.9f}, 16);
    auto b = constantBlock({0.7f, 0.1f}, 16);
    auto c = constantBlock({0.3f, 0.3f}, 16);
    levels.push(a, 2);
    levels.push(b, 2);
    levels.push(c, 2);

    // Slot 0 peaks in `b` at 0.7 and slot 1 in `a` at 0.9, while both RMS values come from `c`.
    auto r = levels.take();
    EXPECT_FLOAT_EQ(r.peak[0], 0.7f);
    EXPECT_FLOAT_EQ(r.peak[1], 0.9f);
    EXPECT_FLOAT_EQ(r.rms[0], 0.3f);
    EXPECT_FLOAT_EQ(r.rms[1], 0.3f);

    // The reading cleared the peaks; the RMS stays that of the last block.
    auto again = levels.take();
    EXPECT_EQ(again.peak[0], 0.0f);
    EXPECT_EQ(again.peak[1], 0.0f);
    EXPECT_FLOAT_EQ(again.rms[0], 0.3f);
}

TEST(LevelTap, MonoReadingShowsSlotZeroOnBothSides)
{
    qx::LevelTap::Levels levels;
    auto stereo = constantBlock({0.1f, 0.8f}, 16);
    levels.push(stereo, 2);
    // Clears the stereo peaks, so the next reading's peaks come from the mono block alone.
    levels.take();
    auto mono = constantBlock({0.6f}, 16);
    levels.push(mono, 1);
    auto r = levels.take();
    EXPECT_EQ(r.channels, 1);
    EXPECT_FLOAT_EQ(r.peak[0], 0.6f);
    // A mono push leaves slot 1 alone, so it is take() that repeats slot 0 on the right.
    EXPECT_FLOAT_EQ(r.peak[1], 0.6f);
    EXPECT_FLOAT_EQ(r.rms[1], 0.6f);
}

TEST(LevelTap, GainReductionHoldsTheLargestUntilTaken)
{
    qx::LevelTap tap;
    // The later 3.0 and 0.0 must not lower the held 6.5.
    for (float gr : {1.0f, 6.5f, 3.0f, 0.0f})
        tap.raiseGainReduction(gr);
    EXPECT_FLOAT_EQ(tap.takeGainReduction(), 6.5f);
    EXPECT_EQ(tap.takeGainReduction(), 0.0f);
}
