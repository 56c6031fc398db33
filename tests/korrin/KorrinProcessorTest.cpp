/*
 * Checks the processor's audio sample by sample against a rebuild of its signal path, and its
 * meters, latency, bypass and fades by their published values. Fixture owns a processor and
 * normally prepares it, sineBlock supplies a signal that runs on from block to block, and
 * Reference runs an oversampler and model by hand. Both process in place, so a test that compares
 * them copies the input first. Filters and model carry state between blocks, so both sides must
 * get the same blocks in the same order. Mix and power changes glide, so a test that needs a
 * setting from the first sample prepares again after setting it.
 */
#include "KorrinProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double hostRate = 48000.0;
// At 48 kHz one block lasts 256 / 48000 s, about 5.3 ms; the tests count their warm-up and fade
// times in such blocks.
constexpr int hostBlock = 256;

// Holds one processor with the MIDI buffer that processBlock demands. Parameters are at their
// defaults when the constructor prepares it.
struct Fixture
{
    KorrinAudioProcessor processor;
    juce::MidiBuffer midi;

    // The stereo layout, rate and block size are declared before prepareToPlay. With `prepare`
    // false only that declaration happens, which leaves a processor that has never been prepared.
    explicit Fixture(int block = hostBlock, double rate = hostRate, bool prepare = true)
    {
        processor.setPlayConfigDetails(2, 2, rate, block);
        if (prepare)
            processor.prepareToPlay(rate, block);
    }

    void set(const char* id, float plainValue)
    {
        // The id has to name an existing parameter, because the pointer is used without a check.
        auto* p = processor.apvts.getParameter(id);
        // JUCE parameters take a normalised 0 to 1 value here, so the plain value is converted
        // through the parameter's own range first.
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    }
};

// Advances `phase` by `length`, so consecutive calls join without a jump. The channel index is
// added to the angle in radians, which makes the channels differ and lets a swap of left and right
// show up. The pitch is 997 Hz only at hostRate.
juce::AudioBuffer<float> sineBlock(int length, float amplitude, long long& phase, int channels = 2)
{
    juce::AudioBuffer<float> b(channels, length);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < channels; ++c)
            b.setSample(
                c, i, amplitude * (float)std::sin(2.0 * 3.14159265358979 * 997.0 * (double)(phase + i) / hostRate + c));
    phase += length;
    return b;
}

// The audio path rebuilt from its parts: the same oversampler, the model at twice the host rate in
// chunks of 32, the blend with the upsampled dry signal, back down.
struct Reference
{
    // Two channels and one doubling stage, so 2^1 = 2 times the rate. The last two flags ask for
    // maximum filter quality and a whole-sample latency; the settings must equal the processor's
    // or the exact comparison fails.
    juce::dsp::Oversampling<float> oversampling{2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true,
                                                true};
    KorrinModel model;
    float wet;

    Reference(int block, const KorrinModel::Parameters& p, float wetFraction) : wet(wetFraction)
    {
        oversampling.initProcessing((size_t)block);
        oversampling.reset();
        // The model runs on upsampled audio, so it is told 96000 Hz for a 48000 Hz host.
        model.prepare(2.0 * hostRate, 2);
        model.setParameters(p);
    }

    void process(juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block(buffer);
        auto up = oversampling.processSamplesUp(block);
        const int n = (int)up.getNumSamples();
        std::vector<float> dry[2];
        // The model overwrites the upsampled block, so the dry signal is saved before the first
        // chunk. Taking it after the upsampler gives dry and wet the same filter delay, which
        // keeps the blend aligned.
        for (int c = 0; c < 2; ++c)
            dry[c].assign(up.getChannelPointer((size_t)c), up.getChannelPointer((size_t)c) + n);
        // A host block of 256 becomes 512 samples, or 16 chunks of 32. If the length is no
        // multiple of 32, the last chunk is shorter.
        for (int offset = 0; offset < n; offset += 32)
        {
            float* ptrs[2] = {up.getChannelPointer(0) + offset, up.getChannelPointer(1) + offset};
            const int len = std::min(32, n - offset);
            model.process(ptrs, 2, len);
            // At full wet the model's output is left as it is, with no blend arithmetic applied.
            if (wet < 0.9999f)
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < len; ++i)
                        ptrs[c][i] = wet * ptrs[c][i] + (1.0f - wet) * dry[c][(size_t)(offset + i)];
        }
        // Writes back into `buffer`, since `block` only refers to its memory.
        oversampling.processSamplesDown(block);
    }
};

// The default tolerance of 0 demands equal values, and a NaN on either side fails too. A failed
// ASSERT leaves only this helper, so the calling test carries on.
void expectSameAudio(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float tolerance = 0.0f)
{
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_NEAR(a.getSample(c, i), b.getSample(c, i), tolerance) << "channel " << c << " sample " << i;
}
} // namespace

//==============================================================================
// The processor is exactly its parts: the model at twice the host rate, blended with the upsampled dry signal.
TEST(KorrinProcessor, AudioPathMatchesItsParts)
{
    struct Case
    {
        float mix;
        int ratio;
    };
    // Covers fully wet, an even blend and fully dry, each with another ratio.
    for (const auto& k : {Case{100.0f, 0}, Case{50.0f, 4}, Case{0.0f, 2}})
    {
        SCOPED_TRACE(testing::Message() << "mix " << k.mix << " ratio " << k.ratio);
        Fixture f;
        f.set("mix", k.mix);
        f.set("ratio", (float)k.ratio);
        // Prepared again so that the new mix and ratio hold from the first sample, as they do in
        // the reference; a glide from the defaults would break the exact match.
        f.processor.prepareToPlay(hostRate, hostBlock);
        // Everything but the ratio stays at the model's defaults, so the match also requires the
        // processor's default parameters to give the same values.
        KorrinModel::Parameters p;
        p.ratio = k.ratio;
        Reference ref(hostBlock, p, k.mix * 0.01f);

        long long phase = 0;
        for (int b = 0; b < 20; ++b)
        {
            auto in = sineBlock(hostBlock, 0.5f, phase);
            juce::AudioBuffer<float> expected;
            expected.makeCopyOf(in);
            ref.process(expected);
            f.processor.processBlock(in, f.midi);
            expectSameAudio(in, expected);
        }
        EXPECT_EQ(f.processor.gainReductionDb.load(), ref.model.getGainReductionDb());
    }
}

TEST(KorrinProcessor, LatencyIsTheOversamplersWhateverThePower)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (float power : {1.0f, 0.0f})
        {
            Fixture f(512, rate);
            f.set("power", power);
            f.processor.prepareToPlay(rate, 512);
            juce::dsp::Oversampling<float> os(2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true,
                                              true);
            // The expected latency is read from a separate oversampler with the same settings, so
            // no number is fixed here.
            os.initProcessing(512);
            EXPECT_EQ(f.processor.getLatencySamples(), juce::roundToInt(os.getLatencyInSamples()));
            EXPECT_GT(f.processor.getLatencySamples(), 0);
        }
}

TEST(KorrinProcessor, BeforePrepareAudioPassesUntouched)
{
    Fixture f(hostBlock, hostRate, false);
    long long phase = 0;
    auto in = sineBlock(hostBlock, 0.5f, phase);
    juce::AudioBuffer<float> copy;
    copy.makeCopyOf(in);
    f.processor.processBlock(in, f.midi);
    expectSameAudio(in, copy);
    // Level and input peak still hold their starting values, which shows that the unprepared call
    // skipped metering as well.
    EXPECT_EQ(f.processor.outputLevelDb.load(), -100.0f);
    EXPECT_EQ(f.processor.levelTap.input.peak[0].load(), 0.0f);
}

// A host block longer than prepared is processed in pieces of the prepared size.
TEST(KorrinProcessor, LongBlocksEqualTheirPieces)
{
    Fixture whole(128), pieces(128);
    long long phase = 0;
    auto in = sineBlock(1000, 0.7f, phase);
    juce::AudioBuffer<float> split;
    split.makeCopyOf(in);

    whole.processor.processBlock(in, whole.midi);
    // 1000 samples make seven pieces of 128 and a last one of 104.
    for (int start = 0; start < 1000; start += 128)
    {
        const int len = std::min(128, 1000 - start);
        // Refers to the samples of `split` without copying them, so the processed pieces end up
        // joined in `split`.
        juce::AudioBuffer<float> piece(split.getArrayOfWritePointers(), 2, start, len);
        pieces.processor.processBlock(piece, pieces.midi);
    }
    expectSameAudio(in, split);
}

// Non-finite and out-of-range input is mended before the level tap and the model see it.
TEST(KorrinProcessor, InputIsSanitisedBeforeTheTap)
{
    struct Case
    {
        float sample;
        float peak;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Non-finite samples become 0 and finite ones are limited to a magnitude of 1000, so 1e6 reads
    // as 1000 while -999 passes and reads as 999. Peaks are absolute values.
    for (const auto& k : {Case{nan, 0.0f}, Case{inf, 0.0f}, Case{-inf, 0.0f}, Case{1e6f, 1000.0f}, Case{-1e6f, 1000.0f},
                          Case{-999.0f, 999.0f}})
    {
        SCOPED_TRACE(k.sample);
        Fixture f;
        juce::AudioBuffer<float> b(2, hostBlock);
        b.clear();
        // The rest of the block is silent, so each channel's peak can come only from its one test
        // sample.
        b.setSample(0, 10, k.sample);
        b.setSample(1, 20, k.sample);
        f.processor.processBlock(b, f.midi);
        EXPECT_EQ(f.processor.levelTap.input.peak[0].load(), k.peak);
        EXPECT_EQ(f.processor.levelTap.input.peak[1].load(), k.peak);
        EXPECT_TRUE(std::isfinite(f.processor.outputLevelDb.load()));
    }
}

//==============================================================================
// Power off: the wet path glides out over 20 ms; what remains is the dry signal through the same
// filters. No gain reduction is shown, but the model keeps running.
TEST(KorrinProcessor, PowerOffLeavesTheFilteredDrySignal)
{
    Fixture on, off;
    off.set("power", 0.0f);
    off.processor.prepareToPlay(hostRate, hostBlock); // off from the start: no glide
    // With a wet share of 0 the model still runs, but the blend keeps only the dry signal after
    // both filters.
    Reference dry(hostBlock, {}, 0.0f);

    long long phase = 0;
    for (int b = 0; b < 10; ++b)
    {
        auto in = sineBlock(hostBlock, 0.5f, phase);
        juce::AudioBuffer<float> a, expected;
        a.makeCopyOf(in);
        expected.makeCopyOf(in);
        on.processor.processBlock(in, on.midi);
        off.processor.processBlock(a, off.midi);
        dry.process(expected);
        expectSameAudio(a, expected, 1e-6f);
    }
    EXPECT_EQ(off.processor.gainReductionDb.load(), 0.0f);
    EXPECT_EQ(off.processor.levelTap.gainReduction.load(), 0.0f);
    EXPECT_GT(on.processor.gainReductionDb.load(), 3.0f);

    // Switching on again shows the reduction of a model that kept running.
    off.set("power", 1.0f);
    auto in = sineBlock(hostBlock, 0.5f, phase);
    off.processor.processBlock(in, off.midi);
    EXPECT_GT(off.processor.gainReductionDb.load(), 3.0f);
}

// Host bypass keeps the reported latency: an impulse comes out `latency` samples late, as with power off.
TEST(KorrinProcessor, HostBypassKeepsTheLatency)
{
    Fixture bypassed, powerOff;
    powerOff.set("power", 0.0f);
    const int latency = bypassed.processor.getLatencySamples();
    ASSERT_GT(latency, 0);

    // 40 ms of silence lets the wet fade finish.
    for (int b = 0; b < 8; ++b)
    {
        juce::AudioBuffer<float> s1(2, hostBlock), s2(2, hostBlock);
        s1.clear();
        s2.clear();
        bypassed.processor.processBlockBypassed(s1, bypassed.midi);
        powerOff.processor.processBlock(s2, powerOff.midi);
    }
    juce::AudioBuffer<float> a(2, hostBlock), b(2, hostBlock);
    a.clear();
    a.setSample(0, 0, 1.0f);
    a.setSample(1, 0, 1.0f);
    b.makeCopyOf(a);
    bypassed.processor.processBlockBypassed(a, bypassed.midi);
    powerOff.processor.processBlock(b, powerOff.midi);

    // The filters spread the impulse over several samples, so its arrival is taken as the position
    // of the largest magnitude, with one sample of leeway.
    int peakAt = 0;
    for (int i = 0; i < hostBlock; ++i)
        if (std::abs(a.getSample(0, i)) > std::abs(a.getSample(0, peakAt)))
            peakAt = i;
    EXPECT_NEAR(peakAt, latency, 1);
    EXPECT_GT(std::abs(a.getSample(0, peakAt)), 0.5f);
    expectSameAudio(a, b, 1e-6f);
    EXPECT_EQ(bypassed.processor.gainReductionDb.load(), 0.0f);
}

// A non-finite output (here from a parameter value a host could send) is silenced before any meter
// sees it, and the processor recovers once the cause is gone.
TEST(KorrinProcessor, NonFiniteOutputNeverReachesTheMeters)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* id : {"input", "output"})
    {
        SCOPED_TRACE(id);
        Fixture f;
        long long phase = 0;
        auto warm = sineBlock(hostBlock, 0.5f, phase);
        f.processor.processBlock(warm, f.midi);
        ASSERT_GT(f.processor.gainReductionDb.load(), 0.0f);
        // Empties the tap of the warm-up block, so that the values taken further down describe the
        // NaN block alone.
        f.processor.levelTap.output.take();
        f.processor.levelTap.takeGainReduction();

        // Bypasses Fixture::set, whose range conversion would stand between the NaN and the
        // parameter.
        f.processor.apvts.getParameter(id)->setValueNotifyingHost(nan);
        auto in = sineBlock(hostBlock, 0.5f, phase);
        f.processor.processBlock(in, f.midi);
        // The whole block has to be exactly zero, on both channels.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < hostBlock; ++i)
                ASSERT_EQ(in.getSample(c, i), 0.0f);
        EXPECT_EQ(f.processor.outputLevelDb.load(), -100.0f);
        EXPECT_EQ(f.processor.gainReductionDb.load(), 0.0f);
        auto out = f.processor.levelTap.output.take();
        EXPECT_EQ(out.peak[0], 0.0f);
        EXPECT_EQ(out.rms[0], 0.0f);
        EXPECT_EQ(f.processor.levelTap.takeGainReduction(), 0.0f);

        f.set(id, 0.0f);
        for (int b = 0; b < 10; ++b)
        {
            auto next = sineBlock(hostBlock, 0.5f, phase);
            f.processor.processBlock(next, f.midi);
        }
        EXPECT_GT(f.processor.outputLevelDb.load(), -20.0f);
        EXPECT_TRUE(std::isfinite(f.processor.gainReductionDb.load()));
    }
}

TEST(KorrinProcessor, SilenceShowsTheFloorAndTheIdleReduction)
{
    Fixture f;
    for (int b = 0; b < 4; ++b)
    {
        juce::AudioBuffer<float> s(2, hostBlock);
        s.clear();
        f.processor.processBlock(s, f.midi);
    }
    // Silence reads as the -100 dB floor, but the reduction stays just above 0 because the model
    // has a small idle reduction, about 0.000027 dB.
    EXPECT_EQ(f.processor.outputLevelDb.load(), -100.0f);
    EXPECT_GT(f.processor.gainReductionDb.load(), 0.0f);
    EXPECT_LT(f.processor.gainReductionDb.load(), 0.0001f);
}

// A change of mix glides linearly over 20 ms at the oversampled rate: from 100 % to 0 % the output
// leaves the processed signal at once and, 20 ms plus the filters' delay later, is the filtered dry signal.
TEST(KorrinProcessor, MixChangeGlidesOver20Ms)
{
    constexpr int block = 48; // 1 ms
    Fixture f(block);
    Reference dry(block, {}, 0.0f);
    long long phase = 0;
    // 40 ms of warm-up lets the compressor act and gives the dry reference the same filter history
    // as the processor.
    for (int b = 0; b < 40; ++b)
    {
        auto in = sineBlock(block, 0.5f, phase);
        juce::AudioBuffer<float> expected;
        expected.makeCopyOf(in);
        dry.process(expected);
        f.processor.processBlock(in, f.midi);
    }

    f.set("mix", 0.0f);
    const int latency = f.processor.getLatencySamples();
    for (int ms = 0; ms < 30; ++ms)
    {
        SCOPED_TRACE(testing::Message() << ms << " ms after the change");
        auto in = sineBlock(block, 0.5f, phase);
        juce::AudioBuffer<float> expected;
        expected.makeCopyOf(in);
        dry.process(expected);
        f.processor.processBlock(in, f.midi);

        float difference = 0.0f;
        for (int i = 0; i < block; ++i)
            difference = std::max(difference, std::abs(in.getSample(0, i) - expected.getSample(0, i)));
        // Counted in samples: 960 for the glide, then the latency and one spare block. With a
        // latency of 48 that is 1056, so the check starts at 22 ms. The loop ends at 29 ms, or
        // 1392 samples, so a latency above 384 would never reach this branch. From 15 ms until
        // then nothing is checked, as the remaining wet share is small.
        if (ms * block >= 20 * block + latency + block)
            EXPECT_LT(difference, 1e-5f);
        else if (ms < 15)
            EXPECT_GT(difference, 1e-3f); // still partly processed
    }
}
