// Opalin's processBlock against the same processor running the plain float build of its model,
// compressing (Peak Reduction 60).
#include "ModelSpeedUp.h"
#include "OpalinProcessor.h"

namespace
{
/** The plug-in's processor with the plain float model in the audio path: everything else (path,
    oversampling, parameters, meters) is the plug-in's own. */
class PlainOpalinProcessor : public OpalinAudioProcessor
{
public:
    void prepareToPlay(double sampleRate, int samplesPerBlock) override
    {
        OpalinAudioProcessor::prepareToPlay(sampleRate, samplesPerBlock);
        plain.prepare(std::max(1, getTotalNumOutputChannels()), 2.0 * sampleRate);
        plain.setParameters(modelParameters());
    }

private:
    void updateModel() noexcept override { plain.setParameters(modelParameters()); }
    void processModel(float* const* channels, int numChannels, int numSamples) noexcept override
    {
        plain.process(channels, numChannels, numSamples);
    }
    float modelGainReductionDb() const noexcept override { return plain.grDb; }
    void resetModel() noexcept override { plain.reset(); }

    PlainOpalinModel plain;
};

void opalinSpeed(benchmark::State& state)
{
    // Peak Reduction 60 levels the programme by several dB.
    qx::bench::speedUp<OpalinAudioProcessor, PlainOpalinProcessor>(state, "peakReduction", 60.0f);
}
} // namespace

QX_SPEED_UP_BENCHMARK(opalinSpeed);
