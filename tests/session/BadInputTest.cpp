// What files, the clipboard and hosts may hand in: nothing of it crashes, reaches a parameter
// as a non-number, or changes a file it was not meant to change.
#include "TestProcessor.h"

#include <cmath>

using namespace qx::test;

namespace
{
// Feeds malformed preset texts, odd preset names and damaged host blobs to a live session and
// checks what is left afterwards. The fixture gives every test a temporary home, a processor and
// its session, and adds two checks: a snapshot of the files below that home, and a test that no
// stored value is NaN or infinite. The cases are tables run in loops, and each round first returns
// to factory preset 0, so one bad input cannot hide the effect of the next. Refused input has to
// leave values, undo history and files as they were, while accepted input is clamped or replaced
// by defaults.
struct BadInput : SessionFixture
{
    /** Every file below the temporary home with its content. */
    juce::StringPairArray allFiles() const
    {
        // Keyed by full path, so comparing two snapshots shows an added, a removed and a rewritten
        // file alike.
        juce::StringPairArray files;
        for (auto& f : home.home().findChildFiles(juce::File::findFiles, true, "*"))
            files.set(f.getFullPathName(), f.loadFileAsString());
        return files;
    }

    // Checks the live parameters and the stored base values separately, because a NaN could sit in
    // the base values while every parameter still looks right.
    void expectAllFinite()
    {
        for (auto* p : session.params)
            EXPECT_TRUE(std::isfinite(p->getValue())) << p->getParameterID();
        for (auto v : session.baseValues)
            EXPECT_TRUE(std::isfinite(v));
    }
};

// One row drives both routes into the session, the clipboard and an imported file. The two
// expected values are compared after the clipboard step only.
struct PresetCase
{
    const char* what;
    juce::String text;
    // Expected return value of importPreset. A refused text keeps the 3 and 3 set before it, while
    // an accepted one first puts unlisted parameters back to their default of 0.
    bool accepted;
    float input;  // plain value of "input" afterwards
    float output; // plain value of "output" afterwards
};
} // namespace

TEST_F(BadInput, PresetTextsThroughClipboardAndFiles)
{
    // Inserts id and value without escaping, so the rows must pass text that is legal inside an
    // XML attribute.
    auto p = [](const juce::String& id, const juce::String& value) { return "<Param id=\"" + id + "\" value=\"" + value + "\"/>"; };
    // Numbers are read leniently: "7.5dB" gives 7.5 and "loud" gives 0. Out-of-range numbers
    // clamp, so 1000 becomes 40 and -1e9 becomes -40. Non-finite numbers end at the default 0
    // instead of a range end. -1e39 belongs to that group because it fits a double but not a
    // float.
    const PresetCase cases[] = {
        {"empty", "", false, 3, 3},
        {"not XML", "this is not a preset", false, 3, 3},
        {"truncated XML", "<OrvanePreset product=\"Korrin\"><Param id=\"input\" val", false, 3, 3},
        {"other root", "<Preset product=\"Korrin\">" + p("input", "5") + "</Preset>", false, 3, 3},
        {"other product", presetText("Opalin", "x", p("input", "5")), false, 3, 3},
        {"duplicated ids: the later wins", presetText("Korrin", "x", p("input", "5") + p("input", "6")), true, 6, 0},
        {"unknown ids ignored", presetText("Korrin", "x", p("attack", "5") + p("", "5") + p("input", "1")), true, 1, 0},
        {"excluded ids ignored", presetText("Korrin", "x", p("power", "0") + p("meter", "3")), true, 0, 0},
        {"above the range", presetText("Korrin", "x", p("input", "1000") + p("output", "-1e9")), true, 40, -40},
        {"non-numeric value", presetText("Korrin", "x", p("input", "loud") + p("output", "5")), true, 0, 5},
        {"leading number", presetText("Korrin", "x", p("input", "7.5dB")), true, 7.5f, 0},
        {"no value", presetText("Korrin", "x", "<Param id=\"output\"/>"), true, 0, 0},
        {"NaN", presetText("Korrin", "x", p("input", "nan") + p("output", "NaN")), true, 0, 0},
        {"infinite", presetText("Korrin", "x", p("input", "inf") + p("output", "-inf")), true, 0, 0},
        {"too big for a float", presetText("Korrin", "x", p("input", "1e99") + p("output", "-1e39")), true, 0, 0},
        {"nested elements", presetText("Korrin", "x", "<Group>" + p("input", "5") + "</Group>"), true, 0, 0},
    };

    auto folder = session.presetFolder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);

        // Clipboard.
        session.loadFactoryPreset(0);
        // 3 is neither the default nor a value used in the table, so an untouched parameter can be
        // told from one that was reset to 0.
        proc.turn("input", 3.0f);
        proc.turn("output", 3.0f);
        // One row tries to set this excluded parameter to 0. It must still be 1 after every row.
        proc.turn("power", 1.0f);
        session.applyPresetText(c.text);
        EXPECT_NEAR(proc.plain("input"), c.input, 1e-3);
        EXPECT_NEAR(proc.plain("output"), c.output, 1e-3);
        EXPECT_EQ(proc.plain("power"), 1.0f);
        // Pasting changes values only; the name stays that of factory preset 0, loaded at the
        // start of the round.
        EXPECT_EQ(session.presetName, "Default");
        expectAllFinite();

        // A file chosen for import: accepted ones are copied and loaded; refused ones leave
        // every file as it was.
        folder.deleteRecursively();
        // Written outside the preset folder, which was just removed, so the import has to make a
        // copy and finds its name free.
        auto chosen = writeText(home.home().getChildFile("in/c.qxpreset"), c.text);
        // Taken after the chosen file exists, so the comparison below covers that file too.
        auto before = allFiles();
        EXPECT_EQ(session.importPreset(chosen), c.accepted);
        if (! c.accepted)
            EXPECT_EQ(allFiles(), before);
        else
            EXPECT_EQ(session.presetFile.getParentDirectory(), folder);
        // The source must keep its text in both outcomes: an import copies and does not move or
        // rewrite.
        EXPECT_EQ(chosen.loadFileAsString(), c.text);
        expectAllFinite();
    }
}

TEST_F(BadInput, PresetNamesWithPathsAndStrangeLetters)
{
    // Covers path separators, parent and hidden names, a network path, non-ASCII letters, a tab
    // and leading tildes, which JUCE would otherwise read as a home folder.
    const char* names[] = {"a/b", "..", "../../../etc/passwd", ".", ".hidden", "\\\\server\\share", "Ünïcödé プリセット", "a\tb", "~", "~root", "~/x"};
    for (auto* raw : names)
    {
        // The bytes are UTF-8, and the plain char constructor of juce::String is meant for ASCII,
        // so the encoding is stated.
        const juce::String name = juce::CharPointer_UTF8(raw);
        SCOPED_TRACE(name);
        ASSERT_TRUE(session.savePresetAs(name));
        // Comparing the direct parent is stricter than asking for a descendant: "a/b" may not
        // create a subfolder either.
        EXPECT_EQ(session.presetFile.getParentDirectory(), session.presetFolder());
        // Only the file name is made legal. The shown name keeps its slashes and dots and loses
        // just the outer spaces.
        EXPECT_EQ(session.presetName, name.trim());
        // The suffix keeps the new name different from the old one once illegal characters are
        // gone, so this is a real move to another file.
        auto renamedTo = name + " 2";
        ASSERT_TRUE(session.renamePreset(session.presetFile, renamedTo));
        EXPECT_EQ(session.presetFile.getParentDirectory(), session.presetFolder());
        // Loading reads the name back from the file, which shows that the unaltered text survived
        // the XML and not just the session's memory.
        EXPECT_TRUE(session.loadUserPreset(session.presetFile));
        EXPECT_EQ(session.presetName, renamedTo);
    }
    // Imported files keep their names, also when they begin with a tilde.
    auto chosen = writeText(home.home().getChildFile("in/~Mine.qxpreset"), presetText("Korrin", "m", ""));
    ASSERT_TRUE(session.importPreset(chosen));
    // The expected path is joined as text because getChildFile takes a leading tilde for an
    // absolute path.
    EXPECT_EQ(session.presetFile.getFullPathName(), session.presetFolder().getFullPathName() + "/~Mine.qxpreset");
    // Removed so that the sweep below meets only files written by the session.
    chosen.deleteFile();

    // Nothing was written anywhere but the preset folder.
    for (auto& f : home.home().findChildFiles(juce::File::findFiles, true, "*"))
        EXPECT_TRUE(f.isAChildOf(session.presetFolder())) << f.getFullPathName();
}

TEST_F(BadInput, HostBlobsThatAreNotThisProductsState)
{
    juce::MemoryBlock good;
    proc.getStateInformation(good);
    juce::MemoryBlock opalin;
    {
        // A state of the same form from another product, so only the product can be the reason for
        // refusing it.
        TestProcessor other("Opalin");
        other.getStateInformation(opalin);
    }
    juce::MemoryBlock older;
    {
        // Edits a valid state through its XML. The 9 is a marker: reading it back at the end of
        // the test proves that the older version was really applied.
        auto xml = juce::AudioProcessor::getXmlFromBinary(good.getData(), (int) good.getSize());
        xml->setAttribute("stateVersion", 0);
        xml->getChildByAttribute("id", "input")->setAttribute("value", 9.0);
        juce::AudioProcessor::copyXmlToBinary(*xml, older);
    }
    // Appends the first byte in memory of each int, which is its low byte on a little-endian
    // machine.
    auto bytes = [](std::initializer_list<int> b) {
        juce::MemoryBlock m;
        for (auto x : b)
            m.append(&x, 1);
        return m;
    };
    // Overwrites bytes 4 to 7, the little-endian text length, and leaves magic and text intact.
    // 0x80000000 is negative as a signed int and is refused; 0x7fffffff is merely too long, and
    // the complete text still loads.
    auto withLength = [&](juce::uint32 length) {
        juce::MemoryBlock m(good);
        auto le = juce::ByteOrder::swapIfBigEndian(length);
        m.copyFrom(&le, 4, 4);
        return m;
    };
    auto otherMagic = good;
    static_cast<char*>(otherMagic.getData())[0] = 'X';
    auto truncated = juce::MemoryBlock(good.getData(), good.getSize() / 2);
    juce::MemoryBlock notXml;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("x"), notXml);
    // Starts at byte 8, behind magic and length, so the envelope stays valid and only the XML
    // parser can object.
    notXml.copyFrom("<<<<<", 8, 5);

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        bool loads;
    } cases[] = {
        {"empty", {}, false},
        {"eight bytes", juce::MemoryBlock(good.getData(), 8), false},
        {"magic only and a zero length", bytes({'V', 'C', '2', '!', 0, 0, 0, 0, 0}), false},
        {"length 0", withLength(0), false},
        {"negative length", withLength(0x80000000u), false},
        {"length beyond the data", withLength(0x7fffffffu), true},
        {"truncated", truncated, false},
        {"other magic", otherMagic, false},
        {"not XML", notXml, false},
        {"other product", opalin, false},
        {"older state version", older, true},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        session.loadFactoryPreset(0);
        proc.turn("input", 2.0f); // an undo entry that an ignored blob must leave alone
        const auto undoBefore = session.undoStack.size();
        proc.setStateInformation(c.blob.getData(), (int) c.blob.getSize());
        // The undo stack tells the outcomes apart: an applied state empties it, an ignored one
        // keeps both the entry and the value 2.
        if (c.loads)
        {
            EXPECT_TRUE(session.undoStack.empty());
        }
        else
        {
            EXPECT_NEAR(proc.plain("input"), 2.0f, 1e-3);
            EXPECT_EQ(session.undoStack.size(), undoBefore);
        }
        expectAllFinite();
    }
    proc.setStateInformation(older.getData(), (int) older.getSize());
    EXPECT_NEAR(proc.plain("input"), 9.0f, 1e-3);
    // No expectation follows: a null pointer with size 0 and a negative size merely have to return
    // without a crash.
    proc.setStateInformation(nullptr, 0);
    proc.setStateInformation(good.getData(), -5);
}

TEST_F(BadInput, NonFiniteValuesInTheHostStateNeverReachAParameter)
{
    proc.turn("output", 5.0f);
    proc.turn("mix", 50.0f);
    juce::MemoryBlock good;
    proc.getStateInformation(good);
    auto xml = juce::AudioProcessor::getXmlFromBinary(good.getData(), (int) good.getSize());
    // The state holds values twice, as live parameters below the root and as base values below
    // BASE. Both places get bad numbers, since each is read on its own.
    xml->getChildByAttribute("id", "input")->setAttribute("value", "nan");
    xml->getChildByAttribute("id", "output")->setAttribute("value", "1e99");
    xml->getChildByAttribute("id", "mix")->setAttribute("value", "-inf");
    auto* s = xml->getChildByName("QX_SESSION");
    s->getChildByName("BASE")->getChildByAttribute("id", "output")->setAttribute("value", "nan");
    juce::MemoryBlock bad;
    juce::AudioProcessor::copyXmlToBinary(*xml, bad);

    TestProcessor fresh;
    // Moves input off its default, so the 0 expected below shows that the default was applied and
    // not that the old value was kept.
    fresh.turn("input", 1.0f);
    fresh.setStateInformation(bad.getData(), (int) bad.getSize());
    EXPECT_NEAR(fresh.plain("input"), 0.0f, 1e-3);  // its default
    EXPECT_NEAR(fresh.plain("output"), 0.0f, 1e-3); // its default
    EXPECT_NEAR(fresh.plain("mix"), 100.0f, 1e-3);  // its default
    // Index 1 is output. Its base entry was NaN, so the base takes the current value instead.
    EXPECT_NEAR(fresh.session->baseValues[1], fresh.session->currentValues()[1], 1e-6); // fallback kept
    for (auto* p : fresh.session->params)
        EXPECT_TRUE(std::isfinite(p->getValue()));

    // Written back, the state holds numbers only.
    juce::MemoryBlock again;
    fresh.getStateInformation(again);
    // Skips the 8 bytes of magic and length; the 9 also takes off the closing zero byte.
    auto text = juce::String::fromUTF8(static_cast<const char*>(again.getData()) + 8, (int) again.getSize() - 9);
    // These searches cover the whole text, so a parameter id, preset name or path containing "nan"
    // or "inf" would fail them too.
    EXPECT_FALSE(text.containsIgnoreCase("nan"));
    EXPECT_FALSE(text.containsIgnoreCase("inf"));
}
