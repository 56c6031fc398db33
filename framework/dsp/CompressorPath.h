#pragma once

#include "dsp/HalfBandOversampler.h"
#include "leveltap/LevelTap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace qx
{
/** The audio road both compressors share: input clean-up and metering, twice oversampling, the
    model in short chunks, a dry/wet blend that ramps with the power switch and mix, and an output
    check that silences an unstable block before any meter shows it.

    The power switch and host bypass only fade the wet path out; the model and the filters keep
    running, so switching back is seamless and the latency never changes. Only the model is the
    processor's own, reached through Model.
*/
class CompressorPath
{
public:
    /** What a processor's model offers the path. Called on the audio thread only. */
    struct Model
    {
        virtual ~Model() = default;
        /** Reads the current parameters into the model. */
        virtual void updateModel() noexcept = 0;
        /** Processes numSamples upsampled samples of numChannels channels in place. */
        virtual void processModel(float* const* channels, int numChannels, int numSamples) noexcept = 0;
        /** The latest gain reduction in dB, positive = reduction. */
        virtual float modelGainReductionDb() const noexcept = 0;
        /** Clears the model's state. */
        virtual void resetModel() noexcept = 0;
    };

    /** Where the path shows its levels. */
    struct Meters
    {
        LevelTap& levelTap;
        std::atomic<float>& gainReductionDb; // latest block, dB, positive = reduction
        std::atomic<float>& outputLevelDb;   // latest block's output RMS in dBFS, floor -100
    };

    static constexpr int maxChannels = 8;

    /** The model, the meters and the "power" and "mix" parameters must outlive the path. */
    CompressorPath(Model& model, Meters meters, const std::atomic<float>& powerParam,
                   const std::atomic<float>& mixParam, int modelMaxChannels);

    /** Builds the filters and buffers for numChannels channels and blocks of up to samplesPerBlock
        (allocates); the wet fraction starts settled at the current parameters. Returns the
        latency in host samples. The model is prepared by its owner, at twice sampleRate. */
    int prepare(double sampleRate, int samplesPerBlock, int numChannels)
    {
        // Inline, so the filters are designed by the JUCE that the plug-in links (this library links none).
        return prepare(sampleRate, samplesPerBlock, std::make_unique<HalfBandOversampler>(std::max(1, numChannels)));
    }

    /** Clears the filters and settles the wet ramp at its target (the model is its owner's). */
    void reset() noexcept;

    /** Processes a host block in place; blocks longer than prepared go in pieces. Channels from
        numInputChannels on are cleared first; numOutputChannels are processed. */
    void process(juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels,
                 bool hostBypassed) noexcept;

    /** Mono or stereo, the same on both sides. */
    static bool isLayoutSupported(const juce::AudioProcessor::BusesLayout& layouts);

private:
    int prepare(double sampleRate, int samplesPerBlock, std::unique_ptr<HalfBandOversampler> filters);
    void processPiece(juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels,
                      bool hostBypassed) noexcept;
    float wetFraction(bool on) const noexcept;

    Model& model;
    Meters meters;
    const std::atomic<float>& powerParam;
    const std::atomic<float>& mixParam;
    const int modelMaxChannels;

    std::unique_ptr<HalfBandOversampler> oversampling; // JUCE's filters, same samples, less shifting
    int maxBlockSize = 0;
    int preparedChannels = 0;
    juce::AudioBuffer<float> dryBuffer;
    juce::SmoothedValue<float> wetMix{0.0f};

    JUCE_DECLARE_NON_COPYABLE(CompressorPath)
};
} // namespace qx
