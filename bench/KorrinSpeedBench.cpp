// Korrin's processBlock against the same processor running the plain float build of its model,
// compressing hard (Input +20 dB).
#include "KorrinProcessor.h"
#include "ModelSpeedUp.h"

namespace
{
// The same processor and audio path with the plain float build of the model in place of the shipped one.
class PlainModelKorrin : public KorrinAudioProcessor
{
public:
    void prepareToPlay(double sampleRate, int samplesPerBlock) override
    {
        KorrinAudioProcessor::prepareToPlay(sampleRate, samplesPerBlock);
        plain.prepare(2.0 * sampleRate, std::max(1, getTotalNumOutputChannels()));
        plain.setParameters(modelParameters());
    }

private:
    void updateModel() noexcept override { plain.setParameters(modelParameters()); }
    void processModel(float* const* channels, int numChannels, int numSamples) noexcept override
    {
        plain.process(channels, numChannels, numSamples);
    }
    float modelGainReductionDb() const noexcept override { return plain.getGainReductionDb(); }
    void resetModel() noexcept override { plain.reset(); }

    PlainKorrinModel plain;
};

void korrinSpeed(benchmark::State& state)
{
    qx::bench::speedUp<KorrinAudioProcessor, PlainModelKorrin>(state, "input", 20.0f);
}
} // namespace

QX_SPEED_UP_BENCHMARK(korrinSpeed);
