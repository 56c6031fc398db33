// The product's settings file and the preset new instances start with.
#include "TestProcessor.h"

using namespace qx::test;

namespace
{
// The fixture holds no processor, because an instance picks its starting preset when it is
// constructed: a test has to store the setting first and create the instance afterwards.
struct Settings : ::testing::Test
{
    TempHome home;

    juce::File settingsFile() const { return home.config().getChildFile("Orvane/Korrin.settings"); }

    /** Stores a default through one instance, as the options menu does. */
    void storeDefault(const juce::String& text)
    {
        TestProcessor writer;
        writer.session->setSetting("defaultPreset", text);
    }
};
} // namespace

TEST_F(Settings, FileLivesInTheXdgConfigFolderAndReadsFresh)
{
    TestProcessor a, b;
    EXPECT_EQ(a.session->getSetting("width", 0).toString(), "0");
    a.session->setSetting("width", 1375);
    EXPECT_TRUE(settingsFile().existsAsFile());
    EXPECT_FALSE(home.home().getChildFile("Orvane").exists());
    // This instance existed before the write, so getSetting has to look at the present setting and
    // not at one remembered from its construction.
    EXPECT_EQ(b.session->getSetting("width", 0).toString(), "1375");
    // The number was stored as an int and comes back as text, so callers have to convert it.
    EXPECT_TRUE(b.session->getSetting("width", 0).isString());

    // Storing an empty string makes the setting count as absent: the reader gets its own fallback,
    // 42, and not an empty value.
    b.session->setSetting("width", juce::String());
    EXPECT_EQ(a.session->getSetting("width", 42).toString(), "42");
}

TEST_F(Settings, DefaultPresetTextsGiveTheStartingPreset)
{
    // The name contains a colon and a space, so everything after "user:" has to be taken as the
    // path, not split at the next colon.
    auto userPreset = writeText(home.config().getChildFile("Audio/Presets/Orvane/Korrin/Mine: v2.qxpreset"),
                                presetText("Korrin", "Mine: v2", "<Param id=\"output\" value=\"5\"/>"));
    // Lies in Korrin's folder but names Opalin as its product. The product in the text decides, so
    // it is turned down.
    auto otherProduct = writeText(home.config().getChildFile("Audio/Presets/Orvane/Korrin/Foreign.qxpreset"),
                                  presetText("Opalin", "Foreign", ""));
    // Unusable texts fall back to Default at index 0: no number, an index outside the table, too
    // many digits, a prefix in the wrong case, a missing file or a relative path. A space and a
    // plus sign are accepted, so "factory: +2" gives index 2.
    struct Case
    {
        juce::String stored;
        juce::String presetName;
        int factoryIndex;
    } cases[] = {
        {"factory:3", "Clean", 3},
        {"factory: +2", "Quiet", 2},
        {"factory:0", "Default", 0},
        {"factory:", "Default", 0},
        {"factory:x", "Default", 0},
        {"factory:-1", "Default", 0},
        {"factory:99", "Default", 0},
        {"factory:99999999999999999999", "Default", 0},
        {"Factory:3", "Default", 0},
        {"user:" + userPreset.getFullPathName(), "Mine: v2", -1},
        {"user:" + otherProduct.getFullPathName(), "Default", 0},
        {"user:" + home.home().getChildFile("gone.qxpreset").getFullPathName(), "Default", 0},
        {"user:relative/Mine.qxpreset", "Default", 0},
        {"nonsense", "Default", 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        storeDefault(c.stored);
        TestProcessor proc;
        EXPECT_EQ(proc.session->presetName, c.presetName);
        EXPECT_EQ(proc.session->factoryIndex, c.factoryIndex);
        // The starting preset is no undo step, unlike a factory preset loaded later.
        EXPECT_TRUE(proc.session->undoStack.empty());
        EXPECT_TRUE(proc.session->redoStack.empty());
        EXPECT_FALSE(proc.session->isModified());
    }
}

TEST_F(Settings, CurrentPresetBecomesTheDefault)
{
    TestProcessor proc;
    auto& session = *proc.session;
    ChangeCounter changes(session);

    session.loadFactoryPreset(4);
    session.setCurrentAsDefault();
    // A factory preset is stored by its index and a user preset by its full path;
    // defaultPresetName turns either back into a name.
    EXPECT_EQ(session.getSetting("defaultPreset", {}).toString(), "factory:4");
    EXPECT_EQ(session.defaultPresetName(), "Glue");

    ASSERT_TRUE(session.savePresetAs("Mine"));
    session.setCurrentAsDefault();
    EXPECT_EQ(session.getSetting("defaultPreset", {}).toString(), "user:" + session.presetFile.getFullPathName());
    EXPECT_EQ(session.defaultPresetName(), "Mine");

    // A user preset that no longer exists is not stored, but the call still reports a change.
    {
        const juce::ScopedLock sl(session.lock);
        session.presetFile = session.presetFolder().getChildFile("Gone.qxpreset");
        session.factoryIndex = -1;
    }
    // Drains the messages of the loads and saves above, so the count that follows belongs to
    // setCurrentAsDefault alone.
    changes.take();
    session.setCurrentAsDefault();
    EXPECT_EQ(changes.take(), 1);
    // The refused preset leaves the earlier default in place.
    EXPECT_EQ(session.defaultPresetName(), "Mine");

    session.clearDefault();
    EXPECT_EQ(changes.take(), 1);
    EXPECT_EQ(session.defaultPresetName(), "");
    // The key itself leaves the file; it is not kept with an empty value.
    EXPECT_FALSE(settingsFile().loadFileAsString().contains("defaultPreset"));
    session.clearDefault(); // nothing stored: still a change message
    EXPECT_EQ(changes.take(), 1);
}
