// Factory presets, preset XML, the clipboard text, the user list order, stepping and the
// modified test.
#include "TestProcessor.h"

using namespace qx::test;

namespace
{
// Covers how a preset changes a session: which XML is accepted, which parameters it touches, how
// the current preset is named and in what order stepping visits presets. A preset first resets its
// parameters to defaults and then applies its entries, while power and meter keep their values.
// The fixture offers two ways in: XML applied directly, and a user file written straight to the
// preset folder, which the session finds when it lists that folder. Factory presets come before
// user files in the stepping order, and the list wraps at both ends.
struct Presets : SessionFixture
{
    // Returns false both for text that does not parse and for XML the session refuses. The null
    // test has to come first, as the XML is dereferenced after it.
    bool apply(const juce::String& text, const juce::File& file = {}, bool makeCurrent = true)
    {
        auto xml = juce::parseXML(text);
        return xml != nullptr && session.applyPresetXml(*xml, file, makeCurrent);
    }

    juce::File userFile(const juce::String& name, const juce::String& params = {})
    {
        return writeText(session.presetFolder().getChildFile(name + ".qxpreset"), presetText("Korrin", name, params));
    }
};
} // namespace

TEST_F(Presets, FolderIsBelowTheXdgConfigFolder)
{
    EXPECT_EQ(session.presetFolder(), home.config().getChildFile("Audio/Presets/Orvane/Korrin"));
    // Asking for the path must not create the folder.
    EXPECT_FALSE(session.presetFolder().exists());
}

TEST_F(Presets, FactoryPresetStartsFromDefaultsAndKeepsExcludedIds)
{
    proc.turn("mix", 20.0f);
    proc.turn("power", 0.0f);
    proc.turn("meter", 2.0f);
    session.loadFactoryPreset(1);
    EXPECT_NEAR(proc.plain("input"), 10.0f, 1e-3);
    EXPECT_EQ(proc.plain("ratio"), 2.0f);
    EXPECT_NEAR(proc.plain("mix"), 100.0f, 1e-3); // not listed: back to its default
    // Excluded from presets, so the value set above stays, although mix went back to 100.
    EXPECT_EQ(proc.plain("power"), 0.0f);
    EXPECT_EQ(proc.plain("meter"), 2.0f);
    EXPECT_EQ(session.presetName, "Loud");
    EXPECT_EQ(session.factoryIndex, 1);
    EXPECT_FALSE(session.isModified());

    ChangeCounter changes(session);
    // There are five factory presets, 0 to 4. 5 and -1 are outside, so nothing is loaded and no
    // change is announced.
    session.loadFactoryPreset(5);
    session.loadFactoryPreset(-1);
    EXPECT_EQ(changes.take(), 0);
    EXPECT_EQ(session.factoryIndex, 1);
}

TEST_F(Presets, PresetXmlRoundTripsThroughText)
{
    proc.turn("input", 3.5f);
    proc.turn("ratio", 4.0f);
    // Differs from the default, so the 1 expected in the other instance shows that power did not
    // travel with the text.
    proc.turn("power", 0.0f);
    auto text = session.toPresetText();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(text.contains("<OrvanePreset product=\"Korrin\" format=\"1\" name=\"Default\">"));
    EXPECT_FALSE(text.contains("power"));
    EXPECT_FALSE(text.contains("meter"));

    // Gives the second instance a home of its own; it must exist before that processor is built.
    TempHome otherHome;
    TestProcessor other;
    other.session->applyPresetText(text);
    EXPECT_NEAR(other.plain("input"), 3.5f, 1e-3);
    EXPECT_EQ(other.plain("ratio"), 4.0f);
    EXPECT_EQ(other.plain("power"), 1.0f);
    EXPECT_EQ(other.session->presetName, "Default"); // a paste changes values, not the preset
    EXPECT_TRUE(other.session->isModified());
    // Several parameters change, but one undo step takes the whole paste back.
    EXPECT_EQ(other.session->undoStack.size(), 1u);
}

// Tag names match in any case, but attribute names and the product value do not. An entry with
// "ID" in capitals therefore has no id: the preset is accepted, the entry is skipped and input
// stays at its default of 0.
TEST_F(Presets, AcceptanceRules)
{
    const juce::String input5 = "<Param id=\"input\" value=\"5\"/>";
    struct Case
    {
        const char* what;
        juce::String text;
        bool accepted;
        float input;
    } cases[] = {
        {"no product attribute", "<OrvanePreset name=\"n\">" + input5 + "</OrvanePreset>", true, 5.0f},
        {"other product", presetText("Opalin", "n", input5), false, 0.0f},
        {"root tag in other case", "<orvanepreset product=\"Korrin\">" + input5 + "</orvanepreset>", true, 5.0f},
        {"param tag in other case", presetText("Korrin", "n", "<PARAM id=\"input\" value=\"5\"/>"), true, 5.0f},
        {"id attribute in capitals", presetText("Korrin", "n", "<Param ID=\"input\" value=\"5\"/>"), true, 0.0f},
        {"value beyond the range", presetText("Korrin", "n", "<Param id=\"input\" value=\"1000\"/>"), true, 40.0f},
        {"later entry wins", presetText("Korrin", "n", input5 + "<Param id=\"input\" value=\"7\"/>"), true, 7.0f},
        {"product in other case", presetText("korrin", "n", input5), false, 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts input at 0 first, so a refused row must still show 0 and not the value of the row
        // before.
        session.loadFactoryPreset(0);
        EXPECT_EQ(apply(c.text), c.accepted);
        EXPECT_NEAR(proc.plain("input"), c.input, 1e-3);
    }
}

TEST_F(Presets, OnlyInputListedSetsOthersToDefaults)
{
    proc.turn("output", 9.0f);
    proc.turn("power", 0.0f);
    ASSERT_TRUE(apply(presetText("Korrin", "Only input", "<Param id=\"input\" value=\"2\"/>"), {}, true));
    EXPECT_NEAR(proc.plain("output"), 0.0f, 1e-3);
    EXPECT_NEAR(proc.plain("input"), 2.0f, 1e-3);
    EXPECT_EQ(proc.plain("power"), 0.0f);
    EXPECT_EQ(session.presetName, "Only input");
    EXPECT_EQ(session.factoryIndex, -1);
}

TEST_F(Presets, NamelessFileIsNamedAfterTheFile)
{
    auto file = writeText(session.presetFolder().getChildFile("Warm Bus.qxpreset"),
                          "<OrvanePreset product=\"Korrin\"><Param id=\"mix\" value=\"30\"/></OrvanePreset>");
    // The file has no name attribute, so the file name without its extension is used.
    ASSERT_TRUE(session.loadUserPreset(file));
    EXPECT_EQ(session.presetName, "Warm Bus");
    EXPECT_EQ(session.presetFile, file);
    EXPECT_FALSE(session.isModified());
}

// Digits compare as numbers, so 2 comes before 10, and case does not separate "Preset 1" from
// "preset 2". Other extensions and a folder with the preset extension are left out, while a dot
// file is listed.
TEST_F(Presets, UserPresetsAreListedInNaturalOrder)
{
    userFile("Preset 10");
    userFile("preset 2");
    userFile("Preset 1");
    writeText(session.presetFolder().getChildFile("notes.txt"), "x");
    session.presetFolder().getChildFile("folder.qxpreset").createDirectory();
    userFile(".hidden");

    juce::StringArray names;
    for (auto& f : session.userPresets())
        names.add(f.getFileNameWithoutExtension());
    EXPECT_EQ(names.joinIntoString("|"), ".hidden|Preset 1|preset 2|Preset 10");
}

// The ring has seven entries here: factory 0 to 4, then A and B.
TEST_F(Presets, SteppingWrapsThroughFactoryAndUserPresets)
{
    auto a = userFile("A", "<Param id=\"input\" value=\"1\"/>");
    auto b = userFile("B", "<Param id=\"input\" value=\"2\"/>");

    session.stepPreset(-1); // from factory 0 back to the last user preset
    EXPECT_EQ(session.presetFile, b);
    session.stepPreset(+1); // from the last user preset forward to factory 0
    EXPECT_EQ(session.factoryIndex, 0);
    session.stepPreset(+1);
    EXPECT_EQ(session.factoryIndex, 1);
    // From factory 1, four steps pass 2, 3 and 4 and reach A.
    for (int i = 0; i < 4; ++i)
        session.stepPreset(+1);
    EXPECT_EQ(session.presetFile, a);
    EXPECT_NEAR(proc.plain("input"), 1.0f, 1e-3);

    // Unknown current preset: forward lands on the first entry, back on the last.
    {
        // The fields are changed directly, under the session's lock, to build a state in which no
        // preset is known.
        const juce::ScopedLock sl(session.lock);
        session.factoryIndex = -1;
        session.presetFile = juce::File();
    }
    session.stepPreset(+1);
    EXPECT_EQ(session.factoryIndex, 0);
    {
        const juce::ScopedLock sl(session.lock);
        // The step to factory 0 has already emptied the file path, so only the index needs
        // clearing.
        session.factoryIndex = -1;
    }
    session.stepPreset(-1);
    EXPECT_EQ(session.presetFile, b);
}

TEST_F(Presets, SteppingTellsFilesApartByCaseWhereTheFileSystemDoes)
{
    auto upper = userFile("Bass", "<Param id=\"input\" value=\"1\"/>");
    auto lower = userFile("bass", "<Param id=\"input\" value=\"2\"/>");
    // The names are equal apart from case, and the capital one comes first. The step below depends
    // on this order.
    ASSERT_EQ(session.userPresets(), (juce::Array<juce::File> {upper, lower}));

    ASSERT_TRUE(session.loadUserPreset(lower));
    // A comparison that ignored case would find "Bass" first and step to "bass" instead of
    // wrapping.
    session.stepPreset(+1); // "bass" is the last entry: forward wraps to factory 0
    EXPECT_EQ(session.factoryIndex, 0);
    EXPECT_EQ(session.presetFile, juce::File());
}

TEST_F(Presets, FactoryListAloneWrapsOnItself)
{
    // With no user files, stepping back from 0 reaches the last factory preset, 4.
    session.stepPreset(-1);
    EXPECT_EQ(session.factoryIndex, 4);
    session.stepPreset(+1);
    EXPECT_EQ(session.factoryIndex, 0);
}

TEST_F(Presets, UnreadableUserFileIsSkippedWithoutMoving)
{
    writeText(session.presetFolder().getChildFile("Broken.qxpreset"), "not xml");
    session.loadFactoryPreset(4);
    // The next entry after factory 4 is the broken file. It fails to load, so index and name stay
    // where they were.
    session.stepPreset(+1);
    EXPECT_EQ(session.factoryIndex, 4);
    EXPECT_EQ(session.presetName, "Glue");
}

TEST_F(Presets, ModifiedIgnoresExcludedParameters)
{
    proc.turn("power", 0.0f);
    proc.turn("meter", 1.0f);
    EXPECT_FALSE(session.isModified());
    // One step away from the default of 100 is enough to count, since mix belongs to the preset.
    proc.turn("mix", 99.0f);
    EXPECT_TRUE(session.isModified());
}
