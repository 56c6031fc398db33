// Korrin's factory presets and its session: default preset, presets loading, host state.
#include "KorrinProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <map>

using qx::test::TempHome;

namespace
{
float plain(KorrinAudioProcessor& p, const juce::String& id)
{
    auto* param = p.apvts.getParameter(id);
    return param->convertFrom0to1(param->getValue());
}

void setPlain(KorrinAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(value));
}

const std::map<juce::String, float> defaults{{"input", 0.0f}, {"output", 0.0f}, {"attack", 200.0f}, {"release", 300.0f},
                                             {"ratio", 0.0f}, {"mix", 100.0f},  {"colour", 1.0f}};
} // namespace

TEST(KorrinSession, FactoryTableInMenuOrder)
{
    auto presets = KorrinAudioProcessor::createFactoryPresets();
    ASSERT_EQ(presets.size(), 16u);
    EXPECT_EQ(presets[0].name, "Default");
    EXPECT_TRUE(presets[0].category.isEmpty());
    EXPECT_TRUE(presets[0].values.empty());

    juce::StringArray categories, names;
    for (auto& p : presets)
    {
        if (p.category.isNotEmpty())
            categories.addIfNotAlreadyThere(p.category);
        names.add(p.name);
        for (auto& v : p.values)
            EXPECT_EQ(defaults.count(v.id), 1u) << p.name << " " << v.id;
    }
    EXPECT_EQ(categories.joinIntoString(","), "Vocals,Drums,Bass,Bus,Instruments,Limiting,Clean");
    EXPECT_EQ(names.joinIntoString(","),
              "Default,Vocal Forward,Vocal Grab,Rap Vocal,Snare Snap,Kick Punch,Room Smash,Parallel Smash,Bass Grip,"
              "Bass Even,Drum Bus Punch,Mix Bite,Guitar Sustain,Piano Control,Peak Catcher,Clean Control");
}

TEST(KorrinSession, EveryFactoryPresetLoadsItsValuesOverTheDefaults)
{
    TempHome home;
    KorrinAudioProcessor proc;
    auto& session = *proc.session;
    setPlain(proc, "power", 0.0f);
    setPlain(proc, "meter", 3.0f);

    const auto presets = KorrinAudioProcessor::createFactoryPresets();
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
            EXPECT_NEAR(plain(proc, id), value, 0.01f) << id;
        EXPECT_EQ(plain(proc, "power"), 0.0f);
        EXPECT_EQ(plain(proc, "meter"), 3.0f);
        EXPECT_FALSE(session.isModified());
    }

    session.loadFactoryPreset(6); // "Room Smash": All, output -0.5 dB
    EXPECT_EQ(plain(proc, "ratio"), 4.0f);
    EXPECT_NEAR(plain(proc, "output"), -0.5f, 1e-3);
    session.loadFactoryPreset(15); // "Clean Control": colour off, mix back to 100
    EXPECT_EQ(plain(proc, "colour"), 0.0f);
    EXPECT_NEAR(plain(proc, "mix"), 100.0f, 1e-3);
}

TEST(KorrinSession, NewInstanceAppliesTheDefaultPreset)
{
    TempHome home;
    {
        KorrinAudioProcessor proc;
        EXPECT_EQ(proc.session->presetName, "Default");
        EXPECT_EQ(proc.session->factoryIndex, 0);
        for (auto& [id, value] : defaults)
            EXPECT_NEAR(plain(proc, id), value, 0.01f) << id;
        EXPECT_EQ(plain(proc, "power"), 1.0f);
        EXPECT_EQ(plain(proc, "meter"), 0.0f);
        EXPECT_TRUE(proc.session->undoStack.empty());
        proc.session->loadFactoryPreset(7);
        proc.session->setCurrentAsDefault();
    }
    EXPECT_TRUE(home.config().getChildFile("Orvane/Korrin.settings").existsAsFile());

    KorrinAudioProcessor proc;
    EXPECT_EQ(proc.session->presetName, "Parallel Smash");
    EXPECT_NEAR(plain(proc, "mix"), 40.0f, 1e-3);
    EXPECT_TRUE(proc.session->undoStack.empty());
    EXPECT_TRUE(proc.session->redoStack.empty());
}

TEST(KorrinSession, HostStateCarriesPowerMeterAndTheSession)
{
    TempHome home;
    KorrinAudioProcessor proc;
    proc.session->loadFactoryPreset(3);
    ASSERT_TRUE(proc.session->savePresetAs("Rap Mine"));
    setPlain(proc, "input", 12.0f);
    proc.session->selectSlot(1);
    setPlain(proc, "attack", 700.0f);
    setPlain(proc, "power", 0.0f);
    setPlain(proc, "meter", 3.0f);
    proc.session->setUiProperty("drawer", true);
    juce::MemoryBlock block;
    proc.getStateInformation(block);

    KorrinAudioProcessor fresh;
    fresh.setStateInformation(block.getData(), (int)block.getSize());
    EXPECT_NEAR(plain(fresh, "attack"), 700.0f, 0.01f);
    EXPECT_NEAR(plain(fresh, "input"), 12.0f, 1e-3);
    EXPECT_EQ(plain(fresh, "power"), 0.0f);
    EXPECT_EQ(plain(fresh, "meter"), 3.0f);
    EXPECT_EQ(fresh.session->presetName, "Rap Mine");
    EXPECT_EQ(fresh.session->presetFile, proc.session->presetFile);
    EXPECT_EQ(fresh.session->slot, 1);
    EXPECT_TRUE(fresh.session->isModified());
    EXPECT_TRUE((bool)fresh.session->getUiProperty("drawer", false));
    fresh.session->selectSlot(0);
    EXPECT_NEAR(plain(fresh, "attack"), 40.0f, 0.01f);
    EXPECT_NEAR(plain(fresh, "input"), 12.0f, 1e-3);
}

TEST(KorrinSession, StateOfAnotherProductChangesNothing)
{
    TempHome home;
    KorrinAudioProcessor proc;
    proc.session->loadFactoryPreset(5);
    juce::MemoryBlock before;
    proc.getStateInformation(before);

    juce::ValueTree opalin("Opalin");
    juce::ValueTree param("PARAM");
    param.setProperty("id", "mix", nullptr).setProperty("value", 10.0, nullptr);
    opalin.appendChild(param, nullptr);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*opalin.createXml(), blob);

    proc.setStateInformation(blob.getData(), (int)blob.getSize());
    juce::MemoryBlock after;
    proc.getStateInformation(after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(proc.session->presetName, "Kick Punch");
}
