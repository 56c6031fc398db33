#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace qx
{
/** Twice oversampling with JUCE's maximum-quality half-band equiripple FIR filters (up: transition
    width 0.05, -90 dB; down: 0.06, -75 dB), giving the very same samples as
    juce::dsp::Oversampling<float> set up that way with integer latency.

    Why our own: JUCE's stage shifts its whole filter state by one sample for every sample it
    filters, which costs more than the filtering. Here each channel keeps a history in front of
    the block, so a block is filtered in one pass, output by output in the same order of additions
    (so the results are identical to the float), and the state moves once per block.
*/
class HalfBandOversampler
{
public:
    /** Designs the filters (allocates). */
    explicit HalfBandOversampler(int numChannels)
        : HalfBandOversampler(numChannels, coefficientsOf(0.05f, -90.0f), coefficientsOf(0.06f, -75.0f))
    {
    }

    /** Sizes the buffers for blocks of up to maxSamples host samples (allocates) and resets. */
    void initProcessing(int maxSamples);

    /** Clears the filter histories. */
    void reset() noexcept;

    /** Latency in host samples: half the two filters' orders, halved again for the rate. */
    float getLatencyInSamples() const noexcept;

    /** Upsamples n samples of the first numChannels channels; the 2n results stay readable and
        writable through getUpsampled until the next call. */
    void processSamplesUp(const float* const* input, int numChannels, int n) noexcept;

    float* getUpsampled(int channel) noexcept { return upsampled[(size_t)channel].data(); }

    /** Downsamples the 2n upsampled samples into n output samples per channel. */
    void processSamplesDown(float* const* output, int numChannels, int n) noexcept;

    int getNumChannels() const noexcept { return (int)upsampled.size(); }

private:
    HalfBandOversampler(int numChannels, const std::vector<float>& up, const std::vector<float>& down);

    // Inline, so the design comes from the JUCE that the user of this class links (the framework
    // library itself links none).
    static std::vector<float> coefficientsOf(float transitionWidth, float stopbandDb)
    {
        auto c = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod(transitionWidth, stopbandDb);
        const float* raw = c->getRawCoefficients();
        return std::vector<float>(raw, raw + c->getFilterOrder() + 1);
    }

    std::vector<float> upTaps, downTaps; // the filters' even-indexed coefficients, then the centre one
    float upCentre = 0, downCentre = 0;
    int upHistory = 0, downHistory = 0, oddDelay = 0;

    std::vector<std::vector<float>> upLine, downLine, oddLine, upsampled;
    std::vector<float> scratch;
    int maxBlock = 0;
};
} // namespace qx
