// Korrin's factory presets and its session: default preset, presets loading, host state.
#include "KorrinProcessor.h"
#include "support/ProductSession.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using qx::test::TempHome;

namespace
{
float plain(KorrinAudioProcessor& p, const juce::String& id)
{
    return qx::test::plainValue(p.apvts, id);
}

void setPlain(KorrinAudioProcessor& p, const char* id, float value)
{
    qx::test::setPlainValue(p.apvts, id, value);
}

// Power and meter are left out of this table, so a test that cares about them has to check them by
// name.
const qx::test::PlainValues defaults{{"input", 0.0f}, {"output", 0.0f}, {"attack", 200.0f}, {"release", 300.0f},
                                     {"ratio", 0.0f}, {"mix", 100.0f},  {"colour", 1.0f}};
} // namespace

TEST(KorrinSession, FactoryTableInMenuOrder)
{
    auto presets = KorrinAudioProcessor::createFactoryPresets();
    ASSERT_EQ(presets.size(), 16u);
    // The order is part of the contract: the other tests load presets by position, so an entry
    // moved or inserted would make 3 stop being "Rap Vocal" and 7 stop being "Parallel Smash".
    qx::test::expectFactoryTable(
        presets, defaults, "Vocals,Drums,Bass,Bus,Instruments,Limiting,Clean",
        "Default,Vocal Forward,Vocal Grab,Rap Vocal,Snare Snap,Kick Punch,Room Smash,Parallel Smash,Bass Grip,"
        "Bass Even,Drum Bus Punch,Mix Bite,Guitar Sustain,Piano Control,Peak Catcher,Clean Control");
}

TEST(KorrinSession, EveryFactoryPresetLoadsItsValuesOverTheDefaults)
{
    // Declared before the processor so that the temporary home is in place when the session is
    // built and outlives it on the way out.
    TempHome home;
    KorrinAudioProcessor proc;
    auto& session = *proc.session;
    const auto presets = KorrinAudioProcessor::createFactoryPresets();
    // Backwards: each load starts from another preset.
    qx::test::expectEveryFactoryPresetLoads(proc.apvts, session, presets, defaults, 3.0f, 0.01f);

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
        // The inner scope destroys this instance before the next one is built, so the second can
        // only learn the default from what was stored.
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
    // 40 tells the stored preset from the factory default, whose mix is 100.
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
    // Edited after the save and before the slot switch: this makes the session differ from "Rap
    // Mine", and both slots are expected to hold 12 later.
    setPlain(proc, "input", 12.0f);
    proc.session->selectSlot(1);
    // Set while slot 1 is selected, so only that slot holds 700; slot 0 still has the 40 that came
    // with the preset.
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
    // The fallback is false, so true can only come from the restored state.
    EXPECT_TRUE((bool)fresh.session->getUiProperty("drawer", false));
    fresh.session->selectSlot(0);
    EXPECT_NEAR(plain(fresh, "attack"), 40.0f, 0.01f);
    EXPECT_NEAR(plain(fresh, "input"), 12.0f, 1e-3);
}

TEST(KorrinSession, StateOfAnotherProductChangesNothing)
{
    TempHome home;
    KorrinAudioProcessor proc;
    // A preset other than the default, so a reset to defaults would show up as well as a foreign
    // value.
    proc.session->loadFactoryPreset(5);
    juce::MemoryBlock before;
    proc.getStateInformation(before);

    juce::ValueTree opalin("Opalin");
    juce::ValueTree param("PARAM");
    // Korrin has a "mix" parameter too, so only the type of the tree marks this state as foreign.
    param.setProperty("id", "mix", nullptr).setProperty("value", 10.0, nullptr);
    opalin.appendChild(param, nullptr);
    const auto blob = qx::test::stateBlobOf(opalin);

    proc.setStateInformation(blob.getData(), (int)blob.getSize());
    juce::MemoryBlock after;
    proc.getStateInformation(after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(proc.session->presetName, "Kick Punch");
}
