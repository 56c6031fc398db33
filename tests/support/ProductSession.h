#pragma once

#include "session/Session.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

namespace qx::test
{
/** Each parameter of a product's presets with its value in the parameter's own units. */
using PlainValues = std::map<juce::String, float>;

/** A parameter's value in its own units (dB, ms, %, index), not the host's 0..1. */
inline float plainValue(juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    auto* param = apvts.getParameter(id);
    return param->convertFrom0to1(param->getValue());
}

/** Sets a parameter as the host would, from a value in its own units. */
inline void setPlainValue(juce::AudioProcessorValueTreeState& apvts, const juce::String& id, float value)
{
    auto* param = apvts.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(value));
}

/** A factory table as the preset menu shows it: "Default" first with no values, then the
    categories in the order they first appear and the names in menu order; every value of a
    preset names one of the product's preset parameters. */
inline void expectFactoryTable(const std::vector<FactoryPreset>& presets, const PlainValues& defaults,
                               const juce::String& categories, const juce::String& names)
{
    ASSERT_FALSE(presets.empty());
    EXPECT_EQ(presets[0].name, "Default");
    EXPECT_TRUE(presets[0].category.isEmpty());
    EXPECT_TRUE(presets[0].values.empty());

    juce::StringArray seenCategories, seenNames;
    for (auto& p : presets)
    {
        if (p.category.isNotEmpty())
            seenCategories.addIfNotAlreadyThere(p.category);
        seenNames.add(p.name);
        for (auto& v : p.values)
            EXPECT_EQ(defaults.count(v.id), 1u) << p.name << " " << v.id;
    }
    EXPECT_EQ(seenCategories.joinIntoString(","), categories);
    EXPECT_EQ(seenNames.joinIntoString(","), names);
}

/** Loads every factory preset, last first so that each load starts from another preset: each
    sets its own values over the defaults, leaves power (off) and meter (at meterValue) alone
    and is not modified. */
inline void expectEveryFactoryPresetLoads(juce::AudioProcessorValueTreeState& apvts, Session& session,
                                          const std::vector<FactoryPreset>& presets, const PlainValues& defaults,
                                          float meterValue, double tolerance)
{
    setPlainValue(apvts, "power", 0.0f);
    setPlainValue(apvts, "meter", meterValue);

    for (int i = (int)presets.size(); --i >= 0;)
    {
        SCOPED_TRACE(presets[(size_t)i].name);
        session.loadFactoryPreset(i);
        EXPECT_EQ(session.presetName, presets[(size_t)i].name);
        EXPECT_EQ(session.factoryIndex, i);
        auto expected = defaults;
        for (auto& v : presets[(size_t)i].values)
            expected[v.id] = v.value;
        for (auto& [id, value] : expected)
            EXPECT_NEAR(plainValue(apvts, id), value, tolerance) << id;
        EXPECT_EQ(plainValue(apvts, "power"), 0.0f);
        EXPECT_EQ(plainValue(apvts, "meter"), meterValue);
        EXPECT_FALSE(session.isModified());
    }
}

/** The host state another product would write: its tree as binary XML. */
inline juce::MemoryBlock stateBlobOf(const juce::ValueTree& tree)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*tree.createXml(), blob);
    return blob;
}
} // namespace qx::test
