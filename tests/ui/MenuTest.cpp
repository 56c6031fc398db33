// The preset and options menus and the dialogs they open, driven by their item ids.
#include "ui/ShellTestSupport.h"
#include "ui/ShellTexts.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

using qx::test::ShellTestProcessor;
using qx::test::TestEditor;
using Shell = qx::ui::Shell;

namespace
{
// Button clicks and dialog answers arrive as messages, so a test has to run the message loop
// before it checks their effect.
void pump(int ms = 40)
{
    qx::test::pumpMessages(ms);
}

// A flat copy of one menu entry. sub points into the menu it was read from, so that menu must stay
// alive for as long as sub is used.
struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked, header, separator;
    const juce::PopupMenu* sub;
};

std::vector<Item> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // false keeps the iterator at the top level; submenus are read by calling itemsOf() again on
    // sub.
    juce::PopupMenu::MenuItemIterator it(menu, false);
    while (it.next())
    {
        const auto& i = it.getItem();
        items.push_back({i.itemID, i.text, i.isEnabled, i.isTicked, i.isSectionHeader, i.isSeparator, i.subMenu.get()});
    }
    return items;
}

// Returns the first entry with exactly this text, or null. The pointer leads into items, so the
// vector must outlive it.
const Item* find(const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

// Like find(), but by id. Separators and headers are passed over, since they cannot be chosen and
// their ids mean nothing here.
const Item* findId(const std::vector<Item>& items, int id)
{
    for (const auto& i : items)
        if (i.id == id && !i.separator && !i.header)
            return &i;
    return nullptr;
}

// Writes the smallest preset a test needs, with a single input value. The product attribute
// decides which plug-in accepts it, and an existing file of that name is overwritten.
juce::File writePreset(const juce::File& folder, const juce::String& name, const juce::String& product, float input)
{
    folder.createDirectory();
    auto f = folder.getChildFile(name + ".qxpreset");
    f.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvanePreset product=\"" + product +
                      "\" format=\"1\" name=\"" + name + "\"><Param id=\"input\" value=\"" + juce::String(input) +
                      "\"/></OrvanePreset>\n");
    return f;
}

// Members are destroyed in reverse order: editor, processor, then the temporary home. The editor
// is held by pointer so that a test can close it early while the processor lives on.
struct MenuFixture : ::testing::Test
{
    qx::test::TempHome home;
    ShellTestProcessor processor;
    std::unique_ptr<TestEditor> editor;

    MenuFixture() { editor = std::make_unique<TestEditor>(processor, qx::test::korrinConfig()); }
    qx::Session& session() { return *processor.session; }
    juce::File currentFile()
    {
        // The session's file is read under its lock and handed back as a copy, so callers can keep
        // it after the session moves on to another preset.
        const juce::ScopedLock sl(session().lock);
        return session().presetFile;
    }
    /** Ends the open dialog as a user would, then lets its outcome arrive. */
    void answer(bool ok, const juce::String& text = {})
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(editor->dialog, nullptr);
        // Empty text leaves the field as it is. To enter a blank name, a test passes spaces.
        if (text.isNotEmpty())
            editor->dialog->editor.setText(text);
        if (ok)
            editor->dialog->okButton.triggerClick();
        else
            editor->dialog->cancelButton.triggerClick();
        pump();
    }
};
} // namespace

TEST_F(MenuFixture, PresetMenuListsFactoryThenUserPresets)
{
    auto menu = editor->buildPresetMenu({}, {});
    auto items = itemsOf(menu);
    // Guards the fixed indexes used below.
    ASSERT_GE(items.size(), 8u);
    EXPECT_TRUE(items[0].header);
    EXPECT_EQ(items[0].text, "FACTORY");
    // Factory items have the id 1000 plus the preset's factory index.
    EXPECT_EQ(items[1].id, 1000);
    EXPECT_TRUE(items[1].ticked) << "the current preset";
    EXPECT_EQ(items[2].text, "Hot");
    EXPECT_EQ(items[3].text, "Vocals") << "categories after the uncategorised presets";
    ASSERT_NE(items[3].sub, nullptr);
    EXPECT_FALSE(items[3].ticked);
    const auto vocals = itemsOf(*items[3].sub);
    ASSERT_EQ(vocals.size(), 2u);
    // Ids follow the factory index and not the place in the menu, so one category can hold 1002
    // and 1004 with a gap between them.
    EXPECT_EQ(vocals[0].id, 1002);
    EXPECT_EQ(vocals[1].id, 1004);
    EXPECT_EQ(items[4].text, "Drums");

    const auto* none = find(items, "No user presets yet");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->id, -1);
    EXPECT_FALSE(none->enabled);
    EXPECT_EQ(find(items, "Save As...")->id, Shell::saveAs);
    EXPECT_EQ(find(items, "Show Preset Folder")->id, Shell::showPresetFolder);
    // The delete item depends on the current file passed in, which is empty here.
    EXPECT_EQ(findId(items, Shell::deletePreset), nullptr) << "no current user file";

    // The submenu holding the current factory preset is ticked.
    editor->presetMenuItemChosen(1004, {}, {});
    // Ticks are set while the menu is built, so it has to be built again after the choice.
    menu = editor->buildPresetMenu({}, {});
    items = itemsOf(menu);
    EXPECT_TRUE(items[3].ticked);
    EXPECT_FALSE(items[1].ticked);
    EXPECT_TRUE(itemsOf(*items[3].sub)[1].ticked);
    EXPECT_NEAR(processor.plain("input"), 9.0f, 1e-4f);
}

TEST_F(MenuFixture, UserPresetsLoadByPositionAndDeleteAsksFirst)
{
    const auto folder = session().presetFolder();
    writePreset(folder, "Preset 10", "Korrin", 10.0f);
    writePreset(folder, "preset 2", "Korrin", 2.0f);
    writePreset(folder, "Broken", "Korrin", 0.0f).replaceWithText("not xml");
    const auto users = session().userPresets();
    // The broken file is listed too; its contents matter only when it is loaded.
    ASSERT_EQ(users.size(), 3);

    // User items have the id 5000 plus the position in the list passed along. Order ignores case
    // and compares numbers by value: Broken, preset 2, Preset 10. In plain text order position 1
    // would be "Preset 10" and the input would read 10.
    editor->presetMenuItemChosen(5000 + 1, users, {}); // "preset 2"
    EXPECT_NEAR(processor.plain("input"), 2.0f, 1e-4f);
    EXPECT_EQ(currentFile(), folder.getChildFile("preset 2.qxpreset"));
    editor->presetMenuItemChosen(5000 + 0, users, {}); // "Broken": skipped quietly
    EXPECT_NEAR(processor.plain("input"), 2.0f, 1e-4f);
    EXPECT_EQ(editor->dialog, nullptr);
    // 5007 lies beyond the three files. None of these three ids may change the current preset,
    // which the tick on 5001 below confirms.
    editor->presetMenuItemChosen(5000 + 7, users, {}); // out of range
    editor->presetMenuItemChosen(0, users, {});        // dismissed
    editor->presetMenuItemChosen(999, users, {});      // no such item

    const auto items = itemsOf(editor->buildPresetMenu(users, currentFile()));
    EXPECT_TRUE(findId(items, 5001)->ticked);
    ASSERT_NE(find(items, "Delete \"preset 2\"..."), nullptr);

    // Delete: cancelled keeps the file; confirmed moves it to the Trash.
    const auto kept = currentFile();
    editor->presetMenuItemChosen(Shell::deletePreset, users, kept);
    ASSERT_NE(editor->dialog, nullptr);
    EXPECT_EQ(editor->dialog->title, "Delete preset");
    EXPECT_EQ(editor->dialog->message, "Move \"preset 2\" to the Trash?");
    EXPECT_FALSE(editor->dialog->withTextField);
    EXPECT_EQ(editor->dialog->okButton.getButtonText(), "Delete");
    answer(false);
    EXPECT_EQ(editor->dialog, nullptr);
    EXPECT_TRUE(kept.existsAsFile());

    editor->presetMenuItemChosen(Shell::deletePreset, users, kept);
    answer(true);
    EXPECT_FALSE(kept.existsAsFile());
    EXPECT_EQ(editor->dialog, nullptr);
    // The button keeps the deleted preset's name and marks it, and no other preset is loaded in
    // its place.
    EXPECT_TRUE(editor->presetButton.text.endsWith(" (deleted)"));
}

TEST_F(MenuFixture, SaveDialogSavesUnderTheTypedName)
{
    editor->saveButton.triggerClick();
    pump();
    ASSERT_NE(editor->dialog, nullptr);
    EXPECT_EQ(editor->dialog->title, "Save preset");
    EXPECT_TRUE(editor->dialog->withTextField);
    EXPECT_EQ(editor->dialog->editor.getText(), "") << "a factory preset offers no name";
    // The dialog covers the whole editor, so it also receives presses that miss its card.
    EXPECT_EQ(editor->dialog->getBounds(), editor->getLocalBounds());

    // Typed name confirmed with the Return key.
    editor->dialog->editor.setText("  My Bus  ");
    // The key goes straight to the text field, so the test needs no keyboard focus. The spaces
    // around the typed name must be gone from both the file name and the button.
    editor->dialog->editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pump();
    EXPECT_EQ(editor->dialog, nullptr);
    const auto saved = session().presetFolder().getChildFile("My Bus.qxpreset");
    EXPECT_TRUE(saved.existsAsFile());
    EXPECT_EQ(currentFile(), saved);
    EXPECT_EQ(editor->presetButton.text, "My Bus");

    // The next save offers the current user preset's name; a blank name saves nothing.
    editor->askSaveName();
    EXPECT_EQ(editor->dialog->editor.getText(), "My Bus");
    // Three spaces count as text for answer(), so they do replace the offered "My Bus".
    answer(true, "   ");
    EXPECT_EQ(session().userPresets().size(), 1);

    // Escape cancels.
    editor->askSaveName();
    // A different name is typed first; had Escape saved it, the count below would be 2.
    editor->dialog->editor.setText("Other");
    editor->dialog->editor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    pump();
    EXPECT_EQ(editor->dialog, nullptr);
    EXPECT_EQ(session().userPresets().size(), 1);
}

TEST_F(MenuFixture, AReplacedDialogsQueuedAnswerNeverActs)
{
    // The save card is answered, but before its answer arrives the user opens another card.
    editor->askSaveName();
    editor->dialog->editor.setText("Too Late");
    // finish() only queues the answer. The card is replaced before pump() delivers it, so the
    // answer has to be tied to the card that gave it, not to whichever card is open.
    editor->dialog->finish(true);
    editor->showInfo("Mouse and keyboard", Shell::helpText());
    // Kept only to compare identity: after the messages have run, the same card must still be
    // open.
    auto* info = editor->dialog.get();
    pump();
    EXPECT_FALSE(session().presetFolder().getChildFile("Too Late.qxpreset").exists());
    EXPECT_EQ(editor->dialog.get(), info) << "the new card stays open";

    // The same with the old card's answer queued before it is replaced by a save card.
    editor->dialog->finish(true); // the info card's OK, queued
    editor->askSaveName();
    auto* save = editor->dialog.get();
    // This time the late answer comes from an information card, whose only effect would be to
    // close what is open.
    pump();
    EXPECT_EQ(editor->dialog.get(), save) << "the info card's close must not close the save card";
}

TEST_F(MenuFixture, OptionsMenuItems)
{
    // The empty file means there is no current user preset, which is why the rename item shows an
    // empty name and is disabled.
    auto menu = editor->buildOptionsMenu({});
    auto items = itemsOf(menu);
    ASSERT_NE(find(items, "Window size"), nullptr);
    const auto sizes = itemsOf(*find(items, "Window size")->sub);
    // Five sizes, a separator and one action. Percentages are of the 1100 base width, so index 1
    // is 100 % and index 4 is 200 %.
    ASSERT_EQ(sizes.size(), 7u);
    EXPECT_EQ(sizes[0].text, "75 %");
    EXPECT_FALSE(sizes[0].enabled) << "825 is below Korrin's 860";
    EXPECT_TRUE(sizes[1].ticked);
    EXPECT_FALSE(sizes[4].enabled) << "2200 is above 1920";
    EXPECT_TRUE(sizes[5].separator);
    EXPECT_EQ(sizes[6].id, Shell::openNewWindowsAtThisSize);

    EXPECT_TRUE(findId(items, Shell::copySettings)->enabled);
    EXPECT_EQ(findId(items, Shell::renamePreset)->text, "Rename \"\"...");
    EXPECT_FALSE(findId(items, Shell::renamePreset)->enabled);
    EXPECT_EQ(findId(items, Shell::useForNewInstances)->text, "Use \"Default\" for new instances");
    EXPECT_TRUE(findId(items, Shell::useForNewInstances)->enabled);
    // With no default stored, the item only states what is used instead, so there is nothing to
    // choose.
    EXPECT_EQ(findId(items, Shell::clearDefaultPreset)->text, "Default preset: first factory preset");
    EXPECT_FALSE(findId(items, Shell::clearDefaultPreset)->enabled);
    EXPECT_FALSE(findId(items, Shell::userManual)->enabled) << "no manual beside the test program";
    EXPECT_EQ(findId(items, Shell::about)->text, "About Korrin");

    // Modified: the current preset cannot become the default.
    processor.turn("input", 7.0f);
    items = itemsOf(editor->buildOptionsMenu({}));
    EXPECT_FALSE(findId(items, Shell::useForNewInstances)->enabled);

    // A stored default shows its name and can be cleared.
    session().loadFactoryPreset(1);
    editor->optionsMenuItemChosen(Shell::useForNewInstances, {});
    items = itemsOf(editor->buildOptionsMenu({}));
    EXPECT_EQ(findId(items, Shell::clearDefaultPreset)->text, "Clear default preset (\"Hot\")");
    EXPECT_TRUE(findId(items, Shell::clearDefaultPreset)->enabled);
    editor->optionsMenuItemChosen(Shell::clearDefaultPreset, {});
    // The fallback "none" comes back, so the setting was removed and not merely emptied.
    EXPECT_EQ(session().getSetting("defaultPreset", "none").toString(), "none");
}

TEST_F(MenuFixture, WindowSizesResizeAndRemember)
{
    // An unusual position, so the bounds check also proves that resizing keeps the top left
    // corner.
    editor->setTopLeftPosition(30, 40);
    // Size items have the id 100 plus the percentage: 225 is 125 %, and 1100 * 1.25 = 1375.
    editor->optionsMenuItemChosen(225, {});
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(30, 40, 1375, 301));
    EXPECT_EQ((int)session().getUiProperty("width", 0), 1375);
    // 200 % would be 2200. The menu shows this item disabled, but the handler is called directly
    // here and has to clamp by itself.
    editor->optionsMenuItemChosen(300, {});
    EXPECT_EQ(editor->getWidth(), 1920) << "clamped to the maximum";

    // Back from 1920 first, because the next command stores the present width.
    editor->optionsMenuItemChosen(225, {});
    editor->optionsMenuItemChosen(Shell::openNewWindowsAtThisSize, {});
    EXPECT_EQ(session().getSetting("width", {}).toString(), "1375");

    // A new instance opens at the stored width.
    ShellTestProcessor fresh;
    TestEditor e(fresh, qx::test::korrinConfig());
    EXPECT_EQ(e.getWidth(), 1375);

    // Ticks follow the present width.
    auto sizesAt = [this](int width)
    {
        editor->setSize(width, 260);
        // The menu is kept in a local because find() returns an item whose sub points into it.
        const auto menu = editor->buildOptionsMenu({});
        return itemsOf(*find(itemsOf(menu), "Window size")->sub);
    };
    // The tick allows a small deviation: 1120 is 20 pixels off 100 % and still counts, 1130 is 30
    // off and matches no size.
    auto sizes = sizesAt(1120);
    EXPECT_TRUE(sizes[1].ticked);
    sizes = sizesAt(1130);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(sizes[(size_t)i].ticked) << i;
}

TEST_F(MenuFixture, CopyAndPasteSettingsBetweenInstances)
{
    session().loadFactoryPreset(2); // "Smooth": input 3, mix 80
    editor->optionsMenuItemChosen(Shell::copySettings, {});
    // The settings travel as preset text on the system clipboard, which is how a second instance
    // can read them.
    EXPECT_TRUE(juce::SystemClipboard::getTextFromClipboard().contains("<OrvanePreset"));

    ShellTestProcessor other;
    TestEditor otherEditor(other, qx::test::korrinConfig());
    // Whether paste is enabled is decided from the clipboard when the menu is built.
    EXPECT_TRUE(findId(itemsOf(otherEditor.buildOptionsMenu({})), Shell::pasteSettings)->enabled);
    otherEditor.optionsMenuItemChosen(Shell::pasteSettings, {});
    EXPECT_NEAR(other.plain("input"), 3.0f, 1e-4f);
    EXPECT_NEAR(other.plain("mix"), 80.0f, 1e-4f);
    // Brings the button up to date by hand before its text and modified mark are read.
    otherEditor.refresh();
    EXPECT_EQ(otherEditor.presetButton.text, "Default") << "values change, the name does not";
    EXPECT_TRUE(otherEditor.presetButton.modified);

    // The other product's settings cannot be pasted.
    ShellTestProcessor opalin("Opalin");
    TestEditor opalinEditor(opalin, qx::test::opalinConfig());
    EXPECT_FALSE(findId(itemsOf(opalinEditor.buildOptionsMenu({})), Shell::pasteSettings)->enabled);
    // The same Korrin editor that could paste before must now refuse.
    juce::SystemClipboard::copyTextToClipboard("plain text");
    EXPECT_FALSE(findId(itemsOf(otherEditor.buildOptionsMenu({})), Shell::pasteSettings)->enabled);
}

TEST_F(MenuFixture, RenameReportsANameThatIsTaken)
{
    const auto folder = session().presetFolder();
    const auto a = writePreset(folder, "Alpha", "Korrin", 1.0f);
    const auto b = writePreset(folder, "Beta", "Korrin", 2.0f);
    // Makes Alpha the current preset, so currentFile() returns it for the menu.
    session().loadUserPreset(a);

    const auto items = itemsOf(editor->buildOptionsMenu(currentFile()));
    EXPECT_EQ(findId(items, Shell::renamePreset)->text, "Rename \"Alpha\"...");
    EXPECT_TRUE(findId(items, Shell::renamePreset)->enabled);

    editor->optionsMenuItemChosen(Shell::renamePreset, a);
    ASSERT_NE(editor->dialog, nullptr);
    EXPECT_EQ(editor->dialog->title, "Rename preset");
    EXPECT_EQ(editor->dialog->editor.getText(), "Alpha");
    EXPECT_EQ(editor->dialog->okButton.getButtonText(), "Rename");
    // The name is trimmed before it is compared, so " Beta " meets the existing Beta. answer()
    // pumps, and by then the rename dialog has given way to a card with the same title but no
    // cancel button.
    answer(true, " Beta ");
    ASSERT_NE(editor->dialog, nullptr);
    EXPECT_EQ(editor->dialog->title, "Rename preset");
    EXPECT_EQ(editor->dialog->message, "A preset named \"Beta\" already exists.");
    EXPECT_FALSE(editor->dialog->cancelButton.isVisible());
    EXPECT_TRUE(a.existsAsFile());
    EXPECT_TRUE(b.existsAsFile());
    // OK on the report only closes it; the rename dialog does not come back.
    answer(true);
    EXPECT_EQ(editor->dialog, nullptr);

    // A name a file cannot carry is blank: the dialog just closes, nothing is reported.
    editor->optionsMenuItemChosen(Shell::renamePreset, a);
    answer(true, "//:?");
    EXPECT_EQ(editor->dialog, nullptr);
    EXPECT_TRUE(a.existsAsFile());

    // The two failed attempts left the file where it was, so the same path still works.
    editor->optionsMenuItemChosen(Shell::renamePreset, a);
    answer(true, "Gamma");
    EXPECT_EQ(editor->dialog, nullptr);
    EXPECT_FALSE(a.existsAsFile());
    EXPECT_TRUE(folder.getChildFile("Gamma.qxpreset").existsAsFile());
    EXPECT_EQ(editor->presetButton.text, "Gamma");
}

TEST_F(MenuFixture, ImportReportsAFileThatIsNotAPreset)
{
    const auto outside = home.home().getChildFile("elsewhere");
    // It has the preset extension, so only its contents can give it away.
    const auto text = outside.getChildFile("notes.qxpreset");
    outside.createDirectory();
    text.replaceWithText("just some text");
    editor->importFileChosen(text);
    ASSERT_NE(editor->dialog, nullptr);
    EXPECT_EQ(editor->dialog->title, "Import preset");
    EXPECT_EQ(editor->dialog->message, "This file is not a Korrin preset.");

    // A well-formed preset of the other product gets the same report as plain text.
    const auto other = writePreset(outside, "Theirs", "Opalin", 5.0f);
    // Clears the earlier report; otherwise the next check could read the old card's message.
    editor->closeInfo();
    editor->importFileChosen(other);
    EXPECT_EQ(editor->dialog->message, "This file is not a Korrin preset.");

    editor->closeInfo();
    const auto good = writePreset(outside, "Warm", "Korrin", 5.0f);
    // A successful import both loads the preset and puts a copy in the preset folder, without any
    // card.
    editor->importFileChosen(good);
    EXPECT_EQ(editor->dialog, nullptr);
    EXPECT_NEAR(processor.plain("input"), 5.0f, 1e-4f);
    EXPECT_TRUE(session().presetFolder().getChildFile("Warm.qxpreset").existsAsFile());

    editor->importFileChosen({}); // chooser cancelled
    EXPECT_EQ(editor->dialog, nullptr);
}

TEST_F(MenuFixture, ImportChooserOpensAndClosesWithTheEditor)
{
    editor->optionsMenuItemChosen(Shell::importPreset, {});
    ASSERT_NE(editor->chooser, nullptr);
    // Gives the chooser time to open, so the editor is destroyed while it is up. The last pump
    // lets late messages arrive after the editor is gone; the test passes by getting through it.
    pump(100);
    editor.reset();
    pump(100);
}

TEST_F(MenuFixture, InformationCards)
{
    editor->optionsMenuItemChosen(Shell::mouseAndKeyboard, {});
    ASSERT_NE(editor->dialog, nullptr);
    EXPECT_EQ(editor->dialog->title, "Mouse and keyboard");
    EXPECT_EQ(editor->dialog->lineCount, 7);
    EXPECT_FALSE(editor->dialog->cancelButton.isVisible());
    // Seven lines of 18 plus 96 make 222 units, scaled by the editor's width over 960: 222 * 1100
    // / 960 = 254.4, rounded to 254.
    EXPECT_EQ(editor->dialog->card.getHeight(), juce::roundToInt((18 * 7 + 96) * 1100.0f / 960.0f));
    EXPECT_TRUE(editor->dialog->message.contains("A / B: two settings to compare;  A>B copies the one you hear"));

    // A press outside the card closes it like OK.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Inside the dialog, which fills the editor, but outside the centred card.
    juce::Point<float> corner(2.0f, 2.0f);
    editor->dialog->mouseDown(juce::MouseEvent(source, corner, {}, 0, 0, 0, 0, 0, editor->dialog.get(),
                                               editor->dialog.get(), juce::Time::getCurrentTime(), corner,
                                               juce::Time::getCurrentTime(), 1, false));
    pump();
    EXPECT_EQ(editor->dialog, nullptr);

    editor->optionsMenuItemChosen(Shell::about, {});
    EXPECT_EQ(editor->dialog->title, "About Korrin");
    EXPECT_EQ(editor->dialog->message, "Korrin  version 1.0.0\nOrvane analog-style processors");
    // The line count follows the line break in the message.
    EXPECT_EQ(editor->dialog->lineCount, 2);
}

TEST(ShellTexts, ManualIsFoundInTheBundleThenBesideTheBinary)
{
    qx::test::TempHome home;
    const auto contents = home.home().getChildFile("Korrin.vst3/Contents");
    const auto binary = contents.getChildFile("x86_64-linux/Korrin.so");
    // Only the binary exists at first, so the search has to come back with an empty file. Each
    // later step adds one candidate and removes none, so each result shows which one wins.
    binary.create();
    EXPECT_EQ(qx::ui::findManualBeside(binary, "Korrin"), juce::File());

    const auto beside = contents.getChildFile("x86_64-linux/manual/Korrin.html");
    beside.create();
    EXPECT_EQ(qx::ui::findManualBeside(binary, "Korrin"), beside);

    const auto bundled = contents.getChildFile("Resources/manual/Korrin.html");
    bundled.create();
    // The copy beside the binary still exists; the bundle's Resources folder takes precedence.
    EXPECT_EQ(qx::ui::findManualBeside(binary, "Korrin"), bundled);

    const auto pdf = contents.getChildFile("Resources/manual/Korrin.pdf");
    pdf.create();
    // In the same folder the PDF is preferred to the HTML page.
    EXPECT_EQ(qx::ui::findManualBeside(binary, "Korrin"), pdf);
    // The product name is part of the search, so another product's manual is not offered in its
    // place.
    EXPECT_EQ(qx::ui::findManualBeside(binary, "Opalin"), juce::File());
}
