#pragma once

#include "leveltap/LevelTap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace qx::test
{
/** One host parameter as the host must see it: id, name and the text of a few values. */
struct ParameterSpec
{
    juce::String id;
    juce::String name;
    juce::String defaultText;                          // text of the default value
    std::vector<std::pair<float, juce::String>> texts; // normalised value -> value text
};

/** One plug-in product: its bundle, its processor for in-process tests and its host parameters. */
struct Product
{
    juce::String name; // "Korrin": bundle Korrin.vst3 under plugins/korrin
    std::function<std::unique_ptr<juce::AudioProcessor>()> create;
    std::vector<ParameterSpec> parameters;
    juce::String powerId; // the switch that fades the wet path out
    juce::String mixId;   // the dry/wet blend, 0..100 %

    // What the editor reads from an in-process processor of this product.
    std::function<float(juce::AudioProcessor&)> gainReductionDb;
    std::function<float(juce::AudioProcessor&)> outputLevelDb;
    std::function<qx::LevelTap&(juce::AudioProcessor&)> levelTap;

    // A 1 kHz sine at the default settings changed by sineSettings (parameter id, normalised value):
    // the reduction (input minus output level, dB) a loud one shows and the most a quiet one may show.
    std::vector<std::pair<juce::String, float>> sineSettings;
    float loudDb = -6.0f, loudReductionLow = 3.0f, loudReductionHigh = 30.0f;
    float quietDb = -40.0f, quietReductionMax = 1.0f;
};

/** Every product the plug-in tests run over. */
const std::vector<Product>& products();

/** The built VST3 bundle of a product, found under the build folder (QX_TEST_BUILD_DIR or QX_BUILD_DIR). */
juce::File bundleOf(const Product& product);

/** Sets a parameter of an in-process or hosted processor by its position, as the host would (normalised). */
void setNormalised(juce::AudioProcessor& processor, int index, float value);

/** Position of a parameter id in a product's table. */
int indexOf(const Product& product, const juce::String& id);
} // namespace qx::test
