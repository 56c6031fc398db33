// Opalin's factory presets and its session: default preset, presets loading, host state.
#include "OpalinProcessor.h"
#include "support/ProductSession.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using qx::test::TempHome;

namespace
{
float plain(OpalinAudioProcessor& p, const juce::String& id)
{
    return qx::test::plainValue(p.apvts, id);
}

void setPlain(OpalinAudioProcessor& p, const char* id, float value)
{
    qx::test::setPlainValue(p.apvts, id, value);
}

// Stores the default preset through a processor that lives only for this call, so the setting is
// in place before the instance under test is built. The caller must hold a TempHome, which keeps
// the settings file in a temporary folder.
void storeDefault(const juce::String& text)
{
    OpalinAudioProcessor writer;
    writer.session->setSetting("defaultPreset", text);
}

// Plain values that a factory preset falls back on for parameters it does not list. Meter and
// power are absent: they travel with the host state, not with presets.
const qx::test::PlainValues defaults {
    {"peakReduction", 0.0f}, {"gain", 30.0f}, {"mode", 0.0f}, {"emphasis", 50.0f}, {"mix", 100.0f}, {"colour", 1.0f}};
} // namespace

TEST(OpalinSession, FactoryTableInMenuOrder)
{
    auto presets = OpalinAudioProcessor::createFactoryPresets();
    // Seventeen presets make 0 to 16 the valid indices; tests below rely on 16 being the last and
    // 17 being out of range.
    ASSERT_EQ(presets.size(), 17u);
    qx::test::expectFactoryTable(presets, defaults, "Vocals,Bass,Drums,Bus,Instruments,Clean",
              "Default,Vocal Leveler,Vocal Upfront,Gentle Vocal,Vocal Limit,Bass Even,Bass Sustain,Room Squash,"
              "Parallel Drums,Snare Body,Mix Glue,Parallel Bus,Acoustic Guitar,Piano Smooth,Pad Leveler,"
              "Clean Leveler,Clean Limit");
}

TEST(OpalinSession, EveryFactoryPresetLoadsItsValuesOverTheDefaults)
{
    // Declared before the processor, and so destroyed after it: the session never outlives the
    // temporary folders it uses.
    TempHome home;
    OpalinAudioProcessor proc;
    auto& session = *proc.session;
    const auto presets = OpalinAudioProcessor::createFactoryPresets();
    // Backwards: each load starts from another preset.
    qx::test::expectEveryFactoryPresetLoads(proc.apvts, session, presets, defaults, 2.0f, 1e-3);

    // A later preset without a colour pair turns colour back on.
    session.loadFactoryPreset(16);
    EXPECT_EQ(plain(proc, "colour"), 0.0f);
    EXPECT_EQ(plain(proc, "mode"), 1.0f);
    // Stepping forward from 16, the last preset, wraps round to 0.
    session.stepPreset(+1);
    EXPECT_EQ(session.presetName, "Default");
    EXPECT_EQ(plain(proc, "colour"), 1.0f);
}

TEST(OpalinSession, NewInstanceAppliesTheDefaultPreset)
{
    TempHome home;
    {
        // The inner scope ends this instance, which sees no stored default, before the cases below
        // write one.
        OpalinAudioProcessor proc;
        EXPECT_EQ(proc.session->presetName, "Default");
        EXPECT_EQ(plain(proc, "gain"), 30.0f);
        // Meter 1 is the "GR" view, the parameter's default.
        EXPECT_EQ(plain(proc, "meter"), 1.0f);
        EXPECT_EQ(plain(proc, "power"), 1.0f);
        // Applying the default preset while constructing is not a user's edit, so there must be
        // nothing to undo.
        EXPECT_TRUE(proc.session->undoStack.empty());
        EXPECT_EQ(proc.session->presetFolder(), home.config().getChildFile("Audio/Presets/Orvane/Opalin"));
    }

    // A stored default is "factory:" with a zero-based index, or "user:" with a file path. 17 is
    // one past the last preset and the user file is never created; both fall back to Default
    // instead of leaving the session without a preset.
    struct Case
    {
        juce::String stored;
        juce::String name;
    } cases[] = {
        {"factory:8", "Parallel Drums"},
        {"factory:0", "Default"},
        {"factory:17", "Default"},
        {"user:" + home.home().getChildFile("unreadable.qxpreset").getFullPathName(), "Default"},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        storeDefault(c.stored);
        OpalinAudioProcessor proc;
        EXPECT_EQ(proc.session->presetName, c.name);
        EXPECT_TRUE(proc.session->undoStack.empty());
        EXPECT_TRUE(proc.session->redoStack.empty());
        if (c.name == "Parallel Drums")
        {
            // The name alone could be set without the values. Mix 45 and mode 1 both differ from
            // the defaults of 100 and 0, so they show that the preset was really applied.
            EXPECT_NEAR(plain(proc, "mix"), 45.0f, 1e-3);
            EXPECT_EQ(plain(proc, "mode"), 1.0f);
        }
    }
    EXPECT_TRUE(home.config().getChildFile("Orvane/Opalin.settings").existsAsFile());
}

TEST(OpalinSession, HostStateCarriesPowerMeterAndTheSession)
{
    TempHome home;
    OpalinAudioProcessor proc;
    // The order matters: the preset is loaded while slot 0 is current, then slot 1 is selected,
    // and only there is gain moved to 60. Slot 0 keeps the preset's 44.5.
    proc.session->loadFactoryPreset(11);
    proc.session->selectSlot(1);
    setPlain(proc, "gain", 60.0f);
    setPlain(proc, "power", 0.0f);
    setPlain(proc, "meter", 2.0f);
    proc.session->setUiProperty("width", 1200);
    juce::MemoryBlock block;
    proc.getStateInformation(block);

    OpalinAudioProcessor fresh;
    fresh.setStateInformation(block.getData(), (int) block.getSize());
    EXPECT_EQ(plain(fresh, "gain"), 60.0f);
    EXPECT_EQ(plain(fresh, "power"), 0.0f);
    EXPECT_EQ(plain(fresh, "meter"), 2.0f);
    EXPECT_EQ(fresh.session->presetName, "Parallel Bus");
    EXPECT_EQ(fresh.session->factoryIndex, 11);
    EXPECT_EQ(fresh.session->slot, 1);
    // Modified because gain is 60 where Parallel Bus has 44.5; the restored session must still
    // know the preset's values to tell.
    EXPECT_TRUE(fresh.session->isModified());
    EXPECT_EQ((int) fresh.session->getUiProperty("width", 0), 1200);
    // Going back to slot 0 shows that the state carried the slot that was not current. Power stays
    // off, since it does not belong to a slot.
    fresh.session->selectSlot(0);
    EXPECT_NEAR(plain(fresh, "gain"), 44.5f, 1e-3);
    EXPECT_EQ(plain(fresh, "power"), 0.0f);
}

TEST(OpalinSession, StateOfAnotherProductChangesNothing)
{
    TempHome home;
    OpalinAudioProcessor proc;
    // A preset other than the default, so that a state which merely reset the session would be
    // noticed.
    proc.session->loadFactoryPreset(3);
    juce::MemoryBlock before;
    proc.getStateInformation(before);

    // Apart from its root name this tree looks usable: it has a version and a "gain" parameter
    // this processor also owns. If the root were not checked, gain would become 90.
    juce::ValueTree korrin("Korrin");
    korrin.setProperty("stateVersion", 1, nullptr);
    juce::ValueTree param("PARAM");
    param.setProperty("id", "gain", nullptr).setProperty("value", 90.0, nullptr);
    korrin.appendChild(param, nullptr);
    const auto blob = qx::test::stateBlobOf(korrin);

    proc.setStateInformation(blob.getData(), (int) blob.getSize());
    juce::MemoryBlock after;
    proc.getStateInformation(after);
    // Comparing the whole saved blocks covers the parameters and the session at once, with no list
    // of fields to keep up to date.
    EXPECT_EQ(before, after);
    EXPECT_EQ(proc.session->presetName, "Gentle Vocal");
}
