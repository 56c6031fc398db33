// The Opalin processor as the host drives it: parameters, power, bypass, meters.
#include "OpalinProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Sends a value in the parameter's own units. setValueNotifyingHost takes a normalised 0 to 1
// value, so convertTo0to1 maps it through the parameter's range first. The id must name a real
// parameter: getParameter returns null for an unknown one, and the pointer is used unchecked.
void setParam(OpalinAudioProcessor& p, const char* id, float plainValue)
{
    auto* param = p.apvts.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(plainValue));
}

// Every channel gets the same samples. `start` is the absolute index of the first sample, so
// blocks made with consecutive starts join without a phase jump, and a test can rebuild any
// stretch of the input later.
juce::AudioBuffer<float> sine(int channels, int samples, float amplitude, double hz, double rate, long start = 0)
{
    juce::AudioBuffer<float> b(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample(c, i, amplitude * (float)std::sin(6.283185307179586 * hz * (double)(start + i) / rate));
    return b;
}

/** Runs `blocks` blocks of a 200 Hz sine through the processor; returns the last output. */
juce::AudioBuffer<float> run(OpalinAudioProcessor& p, int blocks, bool bypassed = false, int firstBlock = 0)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b;
    // k is an absolute block number, not a count from 0. A run of 4 blocks followed by a run of 16
    // with firstBlock 4 covers blocks 0 to 19, the same input as one run of 20; leaving firstBlock
    // at 0 would restart the sine.
    for (int k = firstBlock; k < firstBlock + blocks; ++k)
    {
        b = sine(2, 512, 0.5f, 200.0, 48000.0, k * 512L);
        if (bypassed)
            p.processBlockBypassed(b, midi);
        else
            p.processBlock(b, midi);
    }
    return b;
}
} // namespace

TEST(OpalinProcessor, ParametersInHostOrderWithTheirTexts)
{
    OpalinAudioProcessor p;
    struct Case
    {
        const char* id;
        const char* name;
        const char* defaultText;
        float value;
        const char* valueText;
    };
    // The rows stand in the order the host sees the parameters, so moving one is a change for
    // saved automation that goes by index. The values also pin the rounding: 42.37 must read
    // "42.4", with one decimal.
    const Case cases[] = {
        {"peakReduction", "Peak Reduction", "0.0", 42.37f, "42.4"},
        {"gain", "Gain", "30.0", 30.0f, "30.0"},
        {"mode", "Mode", "Compress", 1.0f, "Limit"},
        {"emphasis", "Emphasis", "50.0", 100.0f, "100.0"},
        {"mix", "Mix", "100 %", 35.0f, "35 %"},
        {"colour", "Colour", "On", 0.0f, "Off"},
        {"meter", "Meter", "GR", 2.0f, "Output +4"},
        {"power", "Power", "On", 0.0f, "Off"},
    };
    const auto& params = p.getParameters();
    // Fatal on a mismatch, because the loop below indexes `cases` by the processor's parameter
    // count and would read past its end if a parameter were added.
    ASSERT_EQ(params.size(), (int)std::size(cases));
    for (int i = 0; i < params.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.id);
        auto* param = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->getParameterID(), c.id);
        EXPECT_EQ(param->getName(100), c.name);
        EXPECT_EQ(param->getCurrentValueAsText(), c.defaultText);
        // The 2 is the maximum text length a host may ask for. The expected texts, such as "Output
        // +4", are longer, so a parameter must give its text whole whatever length is requested.
        EXPECT_EQ(param->getText(param->convertTo0to1(c.value), 2), c.valueText);
        EXPECT_TRUE(param->isAutomatable());
        EXPECT_FALSE(param->isMetaParameter());
    }
    EXPECT_EQ(p.apvts.getParameter("mix")->getLabel(), "%");
    EXPECT_EQ(p.getName(), "Opalin");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
}

TEST(OpalinProcessor, ModelRecordFollowsTheParameters)
{
    for (const float mode : {0.0f, 1.0f})
    {
        SCOPED_TRACE(mode);
        OpalinAudioProcessor p;
        setParam(p, "peakReduction", 63.5f);
        setParam(p, "gain", 71.0f);
        setParam(p, "mode", mode);
        setParam(p, "emphasis", 12.5f);
        setParam(p, "colour", 0.0f);
        // The host rate is 48000 and the model is expected at 96000, as the model runs on the
        // twice oversampled signal.
        p.prepareToPlay(48000.0, 512);
        EXPECT_EQ(p.model.numChannels, 2);
        EXPECT_EQ(p.model.sampleRate, 96000.0);
        // The record is read after one block has gone through processBlock. The comparisons can be
        // exact because 63.5, 71 and 12.5 are all held by a float without rounding.
        run(p, 1);
        EXPECT_EQ(p.model.params.peakReduction, 63.5f);
        EXPECT_EQ(p.model.params.gain, 71.0f);
        EXPECT_EQ(p.model.params.mode, (int)mode);
        EXPECT_EQ(p.model.params.emphasis, 12.5f);
        EXPECT_FALSE(p.model.params.colour);
    }
}

TEST(OpalinProcessor, SilenceReportsNoReductionAndTheLevelFloor)
{
    OpalinAudioProcessor p;
    // A high setting over a silent input: reduction has to come from the signal, not from the knob
    // alone.
    setParam(p, "peakReduction", 100.0f);
    p.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> b(2, 512);
    b.clear();
    juce::MidiBuffer midi;
    p.processBlock(b, midi);
    EXPECT_EQ(p.gainReductionDb.load(), 0.0f);
    // The level of pure silence would be minus infinity in decibels; the meter value stays finite
    // at -100.
    EXPECT_EQ(p.outputLevelDb.load(), -100.0f);
    EXPECT_EQ(b.getMagnitude(0, 512), 0.0f);
}

TEST(OpalinProcessor, PowerOffAndHostBypassGiveTheDelayedDrySignal)
{
    // Reference: power on, Mix 0, which blends to the dry signal exactly.
    OpalinAudioProcessor dry;
    setParam(dry, "peakReduction", 80.0f);
    setParam(dry, "mix", 0.0f);
    dry.prepareToPlay(48000.0, 512);
    const int latency = dry.getLatencySamples();
    // With no latency the delay check at the end would prove nothing, since an undelayed dry
    // signal would pass it too.
    ASSERT_GT(latency, 0);
    const auto expected = run(dry, 20);

    for (const bool hostBypass : {false, true})
    {
        SCOPED_TRACE(hostBypass ? "host bypass" : "power off");
        OpalinAudioProcessor p;
        setParam(p, "peakReduction", 80.0f);
        p.prepareToPlay(48000.0, 512);
        run(p, 4);
        // The leveler must be working before it is switched off, or the zero reduction expected
        // below would hold trivially.
        EXPECT_GT(p.gainReductionDb.load(), 1.0f);

        // In the host bypass case power stays on, and processBlockBypassed alone has to bring the
        // dry signal.
        if (!hostBypass)
            setParam(p, "power", 0.0f);
        // Blocks 4 to 19 are 8192 samples, about 171 ms, so the 960-sample fade is long over in
        // the last one. That block is number 19, the same as the last of the reference run.
        const auto out = run(p, 16, hostBypass, 4);

        // After the 20 ms fade the output is the dry path, delayed by the reported latency.
        EXPECT_EQ(p.getLatencySamples(), latency);
        // The reported reduction and the model's own are separate values: the meter shows 0 while
        // the model still holds more than 1 dB.
        EXPECT_EQ(p.gainReductionDb.load(), 0.0f);
        EXPECT_GT(p.model.grDb, 1.0f) << "the model keeps running";
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ(out.getSample(c, i), expected.getSample(c, i)) << i;
        // The reference shares the processor's delay code, so equality with it cannot show that
        // the delay is right. This compares with the input itself, starting at 9728 minus the
        // latency; the tolerance is 0.4 % of the 0.5 amplitude.
        const auto input = sine(2, 512, 0.5f, 200.0, 48000.0, 19 * 512L - latency);
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR(out.getSample(0, i), input.getSample(0, i), 2.0e-3f) << i;
    }
}

TEST(OpalinProcessor, NonFiniteOutputIsSilencedBeforeTheMetersSeeIt)
{
    OpalinAudioProcessor p;
    setParam(p, "peakReduction", 60.0f);
    p.prepareToPlay(48000.0, 512);
    run(p, 4);
    // Both readings are thrown away: they empty the tap of what the four loud blocks left there,
    // so the zeros expected below speak for the bad block alone.
    p.levelTap.output.take();
    p.levelTap.takeGainReduction();

    // An unstable filter: its state has gone non-finite.
    p.model.channels[1].outputDcOut = std::numeric_limits<float>::infinity();
    const auto out = run(p, 1);
    // Only channel 1 was spoiled, but getMagnitude without a channel looks at both, so the whole
    // block must be silent.
    EXPECT_EQ(out.getMagnitude(0, 512), 0.0f);
    EXPECT_EQ(p.gainReductionDb.load(), 0.0f);
    EXPECT_EQ(p.outputLevelDb.load(), -100.0f);
    EXPECT_EQ(p.levelTap.takeGainReduction(), 0.0f);
    const auto reading = p.levelTap.output.take();
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(reading.peak[c], 0.0f);
        EXPECT_EQ(reading.rms[c], 0.0f);
    }

    // The next block starts from a clean model.
    const auto next = run(p, 1);
    // Checks the state as well as the sound: muting the output while leaving the infinity in the
    // filter would silence each later block too.
    EXPECT_TRUE(std::isfinite(p.model.channels[1].outputDcOut));
    EXPECT_GT(next.getMagnitude(0, 512), 0.0f);
    EXPECT_GT(p.outputLevelDb.load(), -100.0f);
}

// A host may send NaN for a parameter: no block comes out non-finite (a non-finite one is silenced),
// the meters stay finite, and the leveler works again once the parameter is back.
TEST(OpalinProcessor, NaNParameterNeverLeavesTheOutputNonFinite)
{
    const struct
    {
        const char* id;
        float value; // restored afterwards
    } cases[] = {{"peakReduction", 60.0f}, {"gain", 30.0f}, {"emphasis", 50.0f}, {"mix", 100.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        OpalinAudioProcessor p;
        setParam(p, "peakReduction", 60.0f);
        p.prepareToPlay(48000.0, 512);
        run(p, 4);

        // Sent directly as the normalised value, not through setParam, so the range conversion
        // cannot alter the NaN on its way in.
        p.apvts.getParameter(c.id)->setValueNotifyingHost(std::numeric_limits<float>::quiet_NaN());
        const auto out = run(p, 2, false, 4);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE(std::isfinite(out.getSample(ch, i))) << ch << ", " << i;
        EXPECT_TRUE(std::isfinite(p.gainReductionDb.load()));
        EXPECT_TRUE(std::isfinite(p.outputLevelDb.load()));

        setParam(p, c.id, c.value);
        // Blocks 6 to 15 give the model about 107 ms to build its reduction up again. The level is
        // then compared with -40 dB, far above the -100 a silenced block reports.
        run(p, 10, false, 6);
        EXPECT_GT(p.outputLevelDb.load(), -40.0f);
        EXPECT_GT(p.gainReductionDb.load(), 0.0f);
    }
}
