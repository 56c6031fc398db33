// Save as, rename, delete to the Trash and import of user preset files.
#include "TestProcessor.h"

using namespace qx::test;

namespace
{
// Runs the file operations on user presets and compares the session with what is on disk. Saving,
// renaming, deleting and importing each change a file and then the session's current preset, so
// the tests look at the folder listing, the XML inside the file and the session's name and path.
// Refused operations must leave the folder listing as it was. The fixture adds a sorted listing of
// the preset folder, whose joined form checks the number and the names of the files in one
// comparison.
struct PresetFiles : SessionFixture
{
    juce::File folder() const { return session.presetFolder(); }

    juce::StringArray fileNames() const
    {
        juce::StringArray names;
        for (auto& f : folder().findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
            names.add(f.getFileName());
        names.sort(false);
        return names;
    }
};
} // namespace

TEST_F(PresetFiles, SaveAsWritesAndMakesCurrent)
{
    proc.turn("input", 6.0f);
    // Outer spaces are trimmed from the file name and the shown name alike.
    ASSERT_TRUE(session.savePresetAs("  My Vocal  "));
    auto file = folder().getChildFile("My Vocal.qxpreset");
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(session.presetFile, file);
    EXPECT_EQ(session.presetName, "My Vocal");
    EXPECT_EQ(session.factoryIndex, -1);
    // Saving makes the current values the new base, so input 6 no longer counts as a change.
    EXPECT_FALSE(session.isModified());

    auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("name"), "My Vocal");
    // Five of the seven parameters; power and meter are not part of a preset.
    EXPECT_EQ(xml->getNumChildElements(), 5);

    proc.turn("input", 8.0f); // saving again under the same name replaces the file
    ASSERT_TRUE(session.savePresetAs("My Vocal"));
    EXPECT_EQ(fileNames().joinIntoString("|"), "My Vocal.qxpreset");
    // Read from disk, because the session would show 8 even if the file had kept the old 6.
    EXPECT_NEAR((float) juce::parseXML(file)->getChildByAttribute("id", "input")->getDoubleAttribute("value"), 8.0f, 1e-3);
}

// Illegal characters are removed, not replaced: "../../escape" loses its two slashes and becomes
// "....escape". Dots are legal, so ".." plus the extension is an ordinary file name. A name with
// nothing left is refused.
TEST_F(PresetFiles, SaveNamesAreMadeLegalInsideTheFolder)
{
    struct Case
    {
        const char* typed;
        // The shown name keeps the typed characters, so it can differ from this one.
        const char* fileName; // nullptr: refused, nothing written
        const char* presetName;
    } cases[] = {
        {"Drums/Room", "DrumsRoom.qxpreset", "Drums/Room"},
        {"../../escape", "....escape.qxpreset", "../../escape"},
        {"..", "...qxpreset", ".."},
        {".hidden", ".hidden.qxpreset", ".hidden"},
        {"Grüße Größe", "Grüße Größe.qxpreset", "Grüße Größe"},
        {"   ", nullptr, nullptr},
        {"///", nullptr, nullptr},
        {"\"*?<>|:", nullptr, nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Starts each row with an empty folder, so the listing shows this row's file only.
        folder().deleteRecursively();
        const auto saved = session.savePresetAs(juce::CharPointer_UTF8(c.typed));
        EXPECT_EQ(saved, c.fileName != nullptr);
        if (c.fileName != nullptr)
        {
            EXPECT_EQ(fileNames().joinIntoString("|"), juce::String(juce::CharPointer_UTF8(c.fileName)));
            EXPECT_EQ(session.presetName, juce::String(juce::CharPointer_UTF8(c.presetName)));
        }
        else
        {
            EXPECT_TRUE(fileNames().isEmpty());
            // This is the name an empty stem would produce if the refusal were missing.
            EXPECT_FALSE(folder().getChildFile(".qxpreset").exists());
        }
        // Searches the whole home, so a second preset file written elsewhere in it would be
        // noticed.
        EXPECT_TRUE(home.home().findChildFiles(juce::File::findFiles, true, "*.qxpreset").size() <= 1);
    }
}

TEST_F(PresetFiles, RenameMovesTheFileAndFollowsCurrentAndDefault)
{
    ASSERT_TRUE(session.savePresetAs("Old"));
    auto old = session.presetFile;
    // Stores the path of the current file as the default, which the rename has to keep up to date.
    session.setCurrentAsDefault();
    // Counts from here, after the set-up, since saving may announce changes of its own.
    ChangeCounter changes(session);

    ASSERT_TRUE(session.renamePreset(old, " New "));
    auto renamed = folder().getChildFile("New.qxpreset");
    EXPECT_FALSE(old.exists());
    EXPECT_EQ(session.presetFile, renamed);
    EXPECT_EQ(session.presetName, "New");
    // The name is also stored inside the file. Moving the file alone would bring the old name back
    // at the next load.
    EXPECT_EQ(juce::parseXML(renamed)->getStringAttribute("name"), "New");
    // The setting is the prefix "user:" followed by the full path. Left at the old path, it would
    // name a file that no longer exists.
    EXPECT_EQ(session.getSetting("defaultPreset", {}).toString(), "user:" + renamed.getFullPathName());
    EXPECT_EQ(changes.take(), 1);
}

TEST_F(PresetFiles, RenameToOtherCaseIsANewNameOnCaseSensitiveDisks)
{
    ASSERT_TRUE(session.savePresetAs("Bass"));
    auto upper = session.presetFile;

    // Another file already holds the lower-case name: it must not be overwritten.
    auto lower = writeText(folder().getChildFile("bass.qxpreset"), presetText("Korrin", "bass", "<Param id=\"mix\" value=\"10\"/>"));
    const auto before = lower.loadFileAsString();
    // "Bass" and "bass" are two files here. The clash must be found before anything is written,
    // and the session must stay on its old file.
    EXPECT_FALSE(session.renamePreset(upper, "bass"));
    EXPECT_EQ(lower.loadFileAsString(), before);
    EXPECT_TRUE(upper.existsAsFile());
    EXPECT_EQ(session.presetFile, upper);

    // Without it, the rename succeeds and leaves one file.
    lower.deleteFile();
    ASSERT_TRUE(session.renamePreset(upper, "bass"));
    EXPECT_EQ(fileNames().joinIntoString("|"), "bass.qxpreset");
    // The path object made for the deleted file names the same place as the renamed one.
    EXPECT_EQ(session.presetFile, lower);
}

TEST_F(PresetFiles, RenameToTheSameNameRewritesOneFile)
{
    ASSERT_TRUE(session.savePresetAs("Same"));
    // The target exists, but it is the source itself. It must count neither as a taken name nor as
    // a leftover to be removed.
    EXPECT_TRUE(session.renamePreset(session.presetFile, "Same"));
    EXPECT_EQ(fileNames().joinIntoString("|"), "Same.qxpreset");
}

TEST_F(PresetFiles, RenameRefusals)
{
    ASSERT_TRUE(session.savePresetAs("Keep"));
    auto keep = session.presetFile;
    // Occupies the name used by the first row and makes "Other" the current preset, so the rows
    // rename a file that is not current.
    ASSERT_TRUE(session.savePresetAs("Other"));
    auto outside = writeText(home.home().getChildFile("outside.qxpreset"), presetText("Korrin", "o", ""));
    // Has the right extension and folder but a foreign root element, so only its content can cause
    // the refusal.
    auto notPreset = writeText(folder().getChildFile("Text.qxpreset"), "<Something/>");

    struct Case
    {
        const char* what;
        juce::File file;
        juce::String name;
    } cases[] = {
        {"name taken", keep, "Other"},
        {"blank name", keep, "  "},
        {"name of illegal characters only", keep, "//:"},
        {"file outside the folder", outside, "Moved"},
        {"not a preset", notPreset, "Moved"},
        {"missing file", folder().getChildFile("Gone.qxpreset"), "Moved"},
    };

    // Taken after all set-up files exist; each row has to leave exactly this listing.
    const auto before = fileNames();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A missing file is an error here, unlike in deletePreset, because a rename has to produce
        // a new file.
        EXPECT_FALSE(session.renamePreset(c.file, c.name));
        EXPECT_EQ(fileNames(), before);
        EXPECT_TRUE(outside.existsAsFile());
    }
}

TEST_F(PresetFiles, DeleteMovesToTheTrashAndMarksTheName)
{
    ASSERT_TRUE(session.savePresetAs("Doomed"));
    auto file = session.presetFile;
    session.setCurrentAsDefault();

    ASSERT_TRUE(session.deletePreset(file));
    EXPECT_FALSE(file.exists());
    // The session lets go of the path but keeps a marked name, so the user can see where the
    // current sound came from.
    EXPECT_EQ(session.presetFile, juce::File());
    EXPECT_EQ(session.presetName, "Doomed (deleted)");
    // The content and its restore record go to separate folders below the data folder and share
    // one name.
    EXPECT_TRUE(home.data().getChildFile("Trash/files/Doomed.qxpreset").existsAsFile());
    EXPECT_TRUE(home.data().getChildFile("Trash/info/Doomed.qxpreset.trashinfo").existsAsFile());
    // The default keeps naming the deleted file; new instances fall back to factory 0.
    EXPECT_EQ(session.getSetting("defaultPreset", {}).toString(), "user:" + file.getFullPathName());

    auto outside = writeText(home.home().getChildFile("outside.qxpreset"), "x");
    // The file exists and could be deleted, but only files of the preset folder are accepted.
    EXPECT_FALSE(session.deletePreset(outside));
    EXPECT_TRUE(outside.existsAsFile());

    // Already absent is the wanted result, so this succeeds.
    EXPECT_TRUE(session.deletePreset(folder().getChildFile("never-there.qxpreset")));
}

TEST_F(PresetFiles, ImportCopiesUnderAFreeNameAndLoads)
{
    auto chosen = writeText(home.home().getChildFile("Downloads/Shared.qxpreset"),
                            presetText("Korrin", "Shared", "<Param id=\"input\" value=\"3\"/>"));

    ASSERT_TRUE(session.importPreset(chosen));
    EXPECT_EQ(session.presetFile, folder().getChildFile("Shared.qxpreset"));
    EXPECT_NEAR(proc.plain("input"), 3.0f, 1e-3);

    // The same file again: its name is taken by the first copy, so the second gets a numbered one
    // and nothing is overwritten.
    ASSERT_TRUE(session.importPreset(chosen));
    EXPECT_EQ(fileNames().size(), 2);
    // Only the start is compared, which leaves the number open.
    EXPECT_TRUE(session.presetFile.getFileName().startsWith("Shared ("));

    // A file already in the folder loads without another copy.
    auto inside = folder().getChildFile("Shared.qxpreset");
    ASSERT_TRUE(session.importPreset(inside));
    EXPECT_EQ(session.presetFile, inside);
    EXPECT_EQ(fileNames().size(), 2);
}

TEST_F(PresetFiles, ImportRefusesWhatIsNotThisProductsPreset)
{
    auto dir = home.home().getChildFile("Downloads");
    // One reason for refusal each: another product, no XML, a foreign root, an empty file, a
    // missing file and an empty path.
    juce::File files[] = {
        writeText(dir.getChildFile("a.qxpreset"), presetText("Opalin", "a", "")),
        writeText(dir.getChildFile("b.qxpreset"), "plain text"),
        writeText(dir.getChildFile("c.qxpreset"), "<Other/>"),
        writeText(dir.getChildFile("d.qxpreset"), ""),
        dir.getChildFile("missing.qxpreset"),
        juce::File(),
    };
    for (auto& f : files)
    {
        SCOPED_TRACE(f.getFullPathName());
        EXPECT_FALSE(session.importPreset(f));
    }
    // An empty listing shows that nothing was copied before the content had been checked.
    EXPECT_TRUE(fileNames().isEmpty());
    EXPECT_EQ(session.presetName, "Default");
}
