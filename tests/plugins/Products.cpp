/*
 * Supplies the plug-in tests with the two products they run over and with helpers to find and
 * drive them. Each product joins a factory for an in-process processor, a hand-written table of
 * the parameter texts a host should see, and accessors that cast the generic processor back to its
 * own class to read its meters. The tables are expectations, kept apart from the processors, so a
 * changed range or label there needs a matching change here. Row order counts as well: indexOf()
 * returns a row's position, which fits setNormalised() only while rows follow the processor's
 * parameter order.
 */
#include "plugins/Products.h"

#include "KorrinProcessor.h"
#include "OpalinProcessor.h"

#include <cstdlib>

namespace qx::test
{
namespace
{
// Choices are spread evenly over 0..1: five ratios lie 0.25 apart, four meter modes a third apart.
std::vector<ParameterSpec> korrinParameters()
{
    return {
        {"input", "Input", "0.0 dB", {{0.0f, "-20.0 dB"}, {1.0f, "40.0 dB"}}},
        {"output", "Output", "0.0 dB", {{0.0f, "-40.0 dB"}, {1.0f, "20.0 dB"}}},
        {"attack", "Attack", "200 us", {{0.0f, "20 us"}, {0.5f, "150 us"}, {1.0f, "800 us"}}},
        {"release", "Release", "300 ms", {{0.0f, "50 ms"}, {0.5f, "300 ms"}, {1.0f, "1100 ms"}}},
        {"ratio", "Ratio", "4:1", {{0.0f, "4:1"}, {0.25f, "8:1"}, {0.5f, "12:1"}, {0.75f, "20:1"}, {1.0f, "All"}}},
        {"mix", "Mix", "100 %", {{0.0f, "0 %"}, {0.5f, "50 %"}, {1.0f, "100 %"}}},
        {"colour", "Colour", "On", {{0.0f, "Off"}, {1.0f, "On"}}},
        {"meter", "Meter", "GR", {{0.0f, "GR"}, {1.0f / 3.0f, "+8"}, {2.0f / 3.0f, "+4"}, {1.0f, "Off"}}},
        {"power", "Power", "On", {{0.0f, "Off"}, {1.0f, "On"}}},
    };
}

// The 0.4237 row checks rounding: 42.37 on a 0..100 scale must read "42.4".
std::vector<ParameterSpec> opalinParameters()
{
    return {
        {"peakReduction", "Peak Reduction", "0.0", {{0.0f, "0.0"}, {0.4237f, "42.4"}, {1.0f, "100.0"}}},
        {"gain", "Gain", "30.0", {{0.0f, "0.0"}, {0.3f, "30.0"}, {1.0f, "100.0"}}},
        {"mode", "Mode", "Compress", {{0.0f, "Compress"}, {1.0f, "Limit"}}},
        {"emphasis", "Emphasis", "50.0", {{0.0f, "0.0"}, {1.0f, "100.0"}}},
        {"mix", "Mix", "100 %", {{0.0f, "0 %"}, {0.35f, "35 %"}, {1.0f, "100 %"}}},
        {"colour", "Colour", "On", {{0.0f, "Off"}, {1.0f, "On"}}},
        {"meter", "Meter", "GR", {{0.0f, "Output +10"}, {0.5f, "GR"}, {1.0f, "Output +4"}}},
        {"power", "Power", "On", {{0.0f, "Off"}, {1.0f, "On"}}},
    };
}

// The reference casts throw std::bad_cast if handed another product's processor. The level tap's
// lambda spells out its return type, as a deduced one would be a value and not a reference.
Product opalin()
{
    Product p{"Opalin",
              [] { return std::make_unique<OpalinAudioProcessor>(); },
              opalinParameters(),
              "power",
              "mix",
              [](juce::AudioProcessor& a) { return dynamic_cast<OpalinAudioProcessor&>(a).gainReductionDb.load(); },
              [](juce::AudioProcessor& a) { return dynamic_cast<OpalinAudioProcessor&>(a).outputLevelDb.load(); },
              [](juce::AudioProcessor& a) -> qx::LevelTap& { return dynamic_cast<OpalinAudioProcessor&>(a).levelTap; }};
    // Peak Reduction 0 (the default) leaves the leveler idle; at 50 it holds a loud sine down by
    // several dB. Gain 21.57 is unity output gain, so a quiet sine comes out at its own level.
    p.sineSettings = {{"peakReduction", 0.5f}, {"gain", 0.2157f}};
    return p;
}
} // namespace

// Built once on the first call and constant afterwards, so references into it stay valid between
// tests.
const std::vector<Product>& products()
{
    static const std::vector<Product> list{
        {"Korrin", [] { return std::make_unique<KorrinAudioProcessor>(); }, korrinParameters(), "power", "mix",
         [](juce::AudioProcessor& p) { return dynamic_cast<KorrinAudioProcessor&>(p).gainReductionDb.load(); },
         [](juce::AudioProcessor& p) { return dynamic_cast<KorrinAudioProcessor&>(p).outputLevelDb.load(); },
         [](juce::AudioProcessor& p) -> qx::LevelTap& { return dynamic_cast<KorrinAudioProcessor&>(p).levelTap; }},
        opalin(),
    };
    return list;
}

juce::File bundleOf(const Product& product)
{
    juce::String root;
    if (auto* env = std::getenv("QX_TEST_BUILD_DIR"))
        root = env;
#ifdef QX_BUILD_DIR
    if (root.isEmpty())
        root = QX_BUILD_DIR;
#endif
    const auto artefacts = juce::File(root)
                               .getChildFile("plugins")
                               .getChildFile(product.name.toLowerCase())
                               .getChildFile(product.name + "_artefacts");
    // The first configuration found wins, so Release is taken even if Debug is there too, as in
    // plugins/korrin/Korrin_artefacts/Release/VST3/Korrin.vst3. The empty name covers builds
    // without a configuration folder.
    for (const char* config : {"Release", "RelWithDebInfo", "MinSizeRel", "Debug", ""})
    {
        auto bundle = artefacts.getChildFile(config).getChildFile("VST3").getChildFile(product.name + ".vst3");
        if (bundle.isDirectory())
            return bundle;
    }
    return {};
}

// The index must be a real position, so a -1 from indexOf() has to be caught before this call.
void setNormalised(juce::AudioProcessor& processor, int index, float value)
{
    auto* p = processor.getParameters()[index];
    p->beginChangeGesture();
    p->setValueNotifyingHost(value);
    p->endChangeGesture();
}

int indexOf(const Product& product, const juce::String& id)
{
    for (size_t i = 0; i < product.parameters.size(); ++i)
        if (product.parameters[i].id == id)
            return (int)i;
    return -1;
}
} // namespace qx::test
