// The toolbar's session actions, the preset and options menus, and the dialogs they open.
#include "leveltap/LevelTap.h"
#include "platform/OpenDocument.h"
#include "session/Session.h"
#include "ui/Shell.h"
#include "ui/ShellLayout.h"
#include "ui/ShellTexts.h"

namespace qx::ui
{
namespace
{
// Must stay the same text as the key in Shell.cpp, since restoreLayout() reads what toggleDrawer()
// stores under it.
const juce::Identifier drawerProperty{"drawer"};
} // namespace

//==============================================================================
void Shell::previousPreset()
{
    // This and the slot, copy, undo and redo actions only forward to the session. None of them
    // updates a button: refresh() shows the result after a change message or on the next timer
    // tick.
    session.stepPreset(-1);
}

void Shell::nextPreset()
{
    session.stepPreset(+1);
}

void Shell::selectSlotA()
{
    // Slot 0 is A and slot 1 is B, the same numbering refresh() uses to light the buttons.
    session.selectSlot(0);
}

void Shell::selectSlotB()
{
    session.selectSlot(1);
}

void Shell::copyToOtherSlot()
{
    session.copyToOtherSlot();
}

void Shell::undo()
{
    session.undo();
}

void Shell::redo()
{
    session.redo();
}

void Shell::toggleDrawer()
{
    // The panel keeps its size: the window grows or shrinks by the drawer's height.
    const int width = getWidth();
    // Flipped before the calls below, because the limits and the window height are both computed
    // from it.
    drawerOpen = !drawerOpen;
    session.setUiProperty(drawerProperty, drawerOpen);
    metersButton.setToggleState(drawerOpen, juce::dontSendNotification);
    drawer.setVisible(drawerOpen);
    // The limits must change before the bounds, or the new height would be set against those of
    // the old drawer state. They may reshape the window themselves, which is why the width was
    // read at the start and is applied again afterwards.
    updateSizeLimits();
    setWidthKeepingPosition(width);
}

//==============================================================================
juce::PopupMenu Shell::buildPresetMenu(const juce::Array<juce::File>& users, const juce::File& presetFile)
{
    // No preset has index -1, so nothing is ticked unless the session names a factory preset.
    int current = -1;
    {
        const juce::ScopedLock sl(session.lock);
        current = session.factoryIndex;
    }
    const auto& factory = session.config.factoryPresets;

    juce::PopupMenu menu;
    menu.addSectionHeader("FACTORY");
    juce::StringArray categories;
    // First pass: presets without a category go straight into the menu, and the categories are
    // collected in order of first appearance. The loop after it builds one submenu for each.
    for (size_t i = 0; i < factory.size(); ++i)
    {
        if (factory[i].category.isEmpty())
            menu.addItem(factoryBase + (int)i, factory[i].name, true, (int)i == current);
        else
            categories.addIfNotAlreadyThere(factory[i].category);
    }
    for (const auto& category : categories)
    {
        juce::PopupMenu sub;
        bool holdsCurrent = false;
        for (size_t i = 0; i < factory.size(); ++i)
            if (factory[i].category == category)
            {
                // The ID comes from the position in the whole factory list, not in the submenu, so
                // grouping does not matter when it is decoded: preset 7 is always 1007.
                sub.addItem(factoryBase + (int)i, factory[i].name, true, (int)i == current);
                holdsCurrent = holdsCurrent || (int)i == current;
            }
        // The submenu is ticked too, so the current preset can be traced without opening every
        // category.
        menu.addSubMenu(category, sub, true, nullptr, holdsCurrent);
    }

    menu.addSeparator();
    menu.addSectionHeader("USER");
    // A disabled placeholder. It cannot use 0, which a popup menu reserves for being dismissed.
    if (users.isEmpty())
        menu.addItem(-1, "No user presets yet", false);
    // The ID is an index into this very array, so presetMenuItemChosen() has to be given the same
    // list. The current file is matched by full path, ignoring case.
    for (int i = 0; i < users.size(); ++i)
        menu.addItem(userBase + i, users[i].getFileNameWithoutExtension(), true,
                     users[i].getFullPathName().equalsIgnoreCase(presetFile.getFullPathName()));

    menu.addSeparator();
    menu.addItem(saveAs, "Save As...");
    if (presetFile.existsAsFile())
        menu.addItem(deletePreset, "Delete \"" + presetFile.getFileNameWithoutExtension() + "\"...");
    menu.addItem(showPresetFolder, "Show Preset Folder");
    return menu;
}

void Shell::showPresetMenu()
{
    juce::File presetFile;
    {
        const juce::ScopedLock sl(session.lock);
        // Only the copy is made under the lock; scanning the folder and building the menu happen
        // outside it.
        presetFile = session.presetFile;
    }
    const auto users = session.userPresets();
    auto menu = buildPresetMenu(users, presetFile);
    // A menu opens in its own window and does not inherit the editor's look.
    menu.setLookAndFeel(&lookAndFeel);

    juce::Component::SafePointer<Shell> safe(this);
    // The menu returns at once and answers later, when the editor may be gone; the safe pointer is
    // null then. Result 0 means dismissed. The file list is captured by value, so an index still
    // means the file the user saw even if the folder has changed meanwhile.
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(&presetButton).withMinimumWidth(presetButton.getWidth()),
        [safe, users, presetFile](int result)
        {
            if (auto* shell = safe.getComponent(); shell != nullptr && result != 0)
                shell->presetMenuItemChosen(result, users, presetFile);
        });
}

void Shell::presetMenuItemChosen(int result, const juce::Array<juce::File>& users, const juce::File& presetFile)
{
    // IDs from 1000 to 4999 are factory presets, from 5000 on user presets, and small ones fixed
    // commands: 1003 loads factory preset 3, 5002 loads users[2]. More than 4000 factory presets
    // would run into the user range.
    if (result >= factoryBase && result < userBase)
    {
        session.loadFactoryPreset(result - factoryBase);
    }
    else if (result >= userBase)
    {
        const int index = result - userBase;
        if (index < users.size())
            session.loadUserPreset(users[index]); // a file that fails is skipped quietly
    }
    else if (result == saveAs)
    {
        askSaveName();
    }
    else if (result == deletePreset)
    {
        // Nothing is deleted yet; the dialog's answer does that. The file is captured by value, so
        // the one named in the question is deleted even if another preset is loaded before the
        // answer.
        openDialog("Delete preset", "Move \"" + presetFile.getFileNameWithoutExtension() + "\" to the Trash?", false,
                   {}, "Delete",
                   [presetFile](Shell& s, bool ok, const juce::String&) { s.deletePresetConfirmed(ok, presetFile); });
    }
    else if (result == showPresetFolder)
    {
        session.revealPresetFolder();
    }
}

//==============================================================================
juce::PopupMenu Shell::buildOptionsMenu(const juce::File& presetFile)
{
    const auto defaultName = session.defaultPresetName();
    juce::String presetName;
    int factoryIndex = -1;
    {
        const juce::ScopedLock sl(session.lock);
        presetName = session.presetName;
        factoryIndex = session.factoryIndex;
    }

    const auto clip = juce::SystemClipboard::getTextFromClipboard();
    // A plain text search, not a parse: it only decides whether Paste is enabled. Settings copied
    // from another product lack this product's name and leave it grey.
    const bool canPaste = clip.contains("<OrvanePreset") && clip.contains("product=\"" + config.productName + "\"");

    juce::PopupMenu sizes;
    // optionsMenuItemChosen() reads these IDs as windowSizeBase plus the percentage, so 150 % has
    // to carry 250.
    for (const auto& size : shell::windowSizes(getWidth(), config.baseWidth, config.minWidth, config.maxWidth))
        sizes.addItem(size.itemId, juce::String(size.percent) + " %", size.enabled, size.ticked);
    sizes.addSeparator();
    sizes.addItem(openNewWindowsAtThisSize, "Open new windows at this size");

    const bool fileExists = presetFile.existsAsFile();
    juce::PopupMenu menu;
    menu.addSubMenu("Window size", sizes);
    menu.addSeparator();
    menu.addItem(copySettings, "Copy settings");
    menu.addItem(pasteSettings, "Paste settings", canPaste);
    menu.addSeparator();
    menu.addItem(importPreset, "Import preset...");
    menu.addItem(renamePreset, "Rename \"" + presetFile.getFileNameWithoutExtension() + "\"...", fileExists);
    // A default must be something that can be loaded again, so the settings have to be unmodified
    // and come from a factory preset or from a file that exists.
    menu.addItem(useForNewInstances, "Use \"" + presetName + "\" for new instances",
                 !session.isModified() && (factoryIndex >= 0 || fileExists));
    // Doubles as a status line: with no default set, the same entry is greyed and says what
    // applies instead.
    if (defaultName.isNotEmpty())
        menu.addItem(clearDefaultPreset, "Clear default preset (\"" + defaultName + "\")");
    else
        menu.addItem(clearDefaultPreset, "Default preset: first factory preset", false);
    menu.addSeparator();
    menu.addItem(userManual, "User manual", findManual().existsAsFile());
    menu.addItem(mouseAndKeyboard, "Mouse and keyboard");
    menu.addItem(about, "About " + config.productName);
    return menu;
}

void Shell::showOptionsMenu()
{
    juce::File presetFile;
    {
        const juce::ScopedLock sl(session.lock);
        presetFile = session.presetFile;
    }
    auto menu = buildOptionsMenu(presetFile);
    menu.setLookAndFeel(&lookAndFeel);

    juce::Component::SafePointer<Shell> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&optionsButton),
                       [safe, presetFile](int result)
                       {
                           if (auto* shell = safe.getComponent(); shell != nullptr && result != 0)
                               shell->optionsMenuItemChosen(result, presetFile);
                       });
}

void Shell::optionsMenuItemChosen(int result, const juce::File& presetFile)
{
    // Tested before the switch because sizes form an open range above 100, while the fixed
    // commands all lie below it: 250 becomes 150 %. The resize also stores the width for this
    // instance.
    if (result > windowSizeBase)
    {
        setWidthKeepingPosition(
            shell::widthForPercent(result - windowSizeBase, config.baseWidth, config.minWidth, config.maxWidth));
        return;
    }

    switch (result)
    {
    case openNewWindowsAtThisSize:
        // The shared fallback that restoreLayout() uses for an instance with no width of its own.
        session.setSetting("width", getWidth());
        break;
    case copySettings:
        juce::SystemClipboard::copyTextToClipboard(session.toPresetText());
        break;
    case pasteSettings:
        // Read afresh, since the clipboard may have changed while the menu was open.
        session.applyPresetText(juce::SystemClipboard::getTextFromClipboard());
        break;
    case importPreset:
    {
        // Held in a member because the chooser has to outlive this call: destroying it would end
        // the asynchronous dialog.
        chooser = std::make_unique<juce::FileChooser>("Import a " + config.productName + " preset", juce::File(),
                                                      "*.qxpreset", true);
        juce::Component::SafePointer<Shell> safe(this);
        chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [safe](const juce::FileChooser& fc)
                             {
                                 if (auto* shell = safe.getComponent())
                                     shell->importFileChosen(fc.getResult());
                             });
        break;
    }
    case renamePreset:
        askRename(presetFile);
        break;
    case useForNewInstances:
        session.setCurrentAsDefault();
        break;
    case clearDefaultPreset:
        session.clearDefault();
        break;
    case userManual:
        qx::platform::openDocument(findManual());
        break;
    case mouseAndKeyboard:
        showInfo("Mouse and keyboard", helpText());
        break;
    case about:
        showInfo("About " + config.productName, aboutText());
        break;
    default:
        break;
    }
}

//==============================================================================
void Shell::openDialog(const juce::String& title, const juce::String& message, bool withTextField,
                       const juce::String& initialText, const juce::String& okText,
                       std::function<void(Shell&, bool, const juce::String&)> onDone, int infoLines)
{
    // The outcome arrives through the message queue; by then this card may have been replaced
    // by another one, and the replaced card's answer must not act on the new state. Only the
    // card that is still the current one may act.
    const int serial = ++dialogSerial;
    juce::Component::SafePointer<Shell> safe(this);
    auto card =
        std::make_unique<Dialog>(title, message, withTextField, initialText, okText, config.accent,
                                 [safe, serial, onDone = std::move(onDone)](bool ok, juce::String text)
                                 {
                                     auto* shell = safe.getComponent();
                                     // If card 3 is replaced by card 4, a late answer from 3 fails
                                     // the serial test. The null test covers a card that was
                                     // closed without a successor, as closeDialog() leaves the
                                     // serial unchanged.
                                     if (shell == nullptr || shell->dialog == nullptr || shell->dialogSerial != serial)
                                         return;
                                     // The handler is handed the live Shell, so it need not
                                     // capture one. It also has to close the card; nothing here
                                     // does it.
                                     onDone(*shell, ok, text);
                                 });

    if (infoLines > 0)
    {
        // Set before the card gets its bounds below, so its first layout already has the line
        // count and a hidden Cancel.
        card->lineCount = infoLines;
        card->cancelButton.setVisible(false);
    }
    dialog = std::move(card); // the previous card, if any, goes now
    addAndMakeVisible(*dialog);
    dialog->setBounds(getLocalBounds());
    if (withTextField)
    {
        // Keyboard focus can only be taken by a component that is on screen. Selecting the text
        // works either way and lets typing replace the suggested name.
        if (dialog->isShowing())
            dialog->editor.grabKeyboardFocus();
        dialog->editor.selectAll();
    }
}

void Shell::closeDialog()
{
    dialog.reset();
}

void Shell::askSaveName()
{
    juce::String initial;
    {
        const juce::ScopedLock sl(session.lock);
        // Only a preset with a file of its own suggests its name; after a factory preset the field
        // starts empty.
        if (session.presetFile.existsAsFile())
            initial = session.presetName;
    }
    openDialog("Save preset", {}, true, initial, "Save",
               [](Shell& s, bool ok, const juce::String& text) { s.saveNameConfirmed(ok, text); });
}

void Shell::saveNameConfirmed(bool ok, const juce::String& name)
{
    // A name that leaves nothing usable as a file name saves nothing, and the card closes as if
    // cancelled.
    if (ok && qx::Session::presetFileStem(name).isNotEmpty())
        session.savePresetAs(name); // fails quietly
    closeDialog();
}

void Shell::askRename(const juce::File& file)
{
    openDialog("Rename preset", {}, true, file.getFileNameWithoutExtension(), "Rename",
               [file](Shell& s, bool ok, const juce::String& text) { s.renameConfirmed(ok, text, file); });
}

void Shell::renameConfirmed(bool ok, const juce::String& name, const juce::File& file)
{
    // A name of only characters a file name cannot hold is as blank as an empty one.
    if (!ok || qx::Session::presetFileStem(name).isEmpty())
    {
        closeDialog();
        return;
    }
    const bool renamed = session.renamePreset(file, name);
    // Has to come before showInfo(), which puts its message in the same dialog member; closing
    // afterwards would remove the message at once.
    closeDialog();
    if (!renamed)
        showInfo("Rename preset", "A preset named \"" + name.trim() + "\" already exists.");
}

void Shell::deletePresetConfirmed(bool ok, const juce::File& file)
{
    if (ok)
        session.deletePreset(file); // fails quietly
    closeDialog();
}

void Shell::showInfo(const juce::String& title, const juce::String& text)
{
    // A line count above zero is what makes openDialog() hide Cancel, so even an empty text counts
    // as one line. Either answer just closes the card.
    openDialog(
        title, text, false, {}, "OK", [](Shell& s, bool, const juce::String&) { s.closeInfo(); },
        juce::jmax(1, juce::StringArray::fromLines(text).size()));
}

void Shell::closeInfo()
{
    closeDialog();
}

void Shell::importFileChosen(const juce::File& file)
{
    // A cancelled chooser delivers an empty file, which is no error and gets no message.
    if (file == juce::File())
        return;
    if (!session.importPreset(file))
        showInfo("Import preset", "This file is not a " + config.productName + " preset.");
}

//==============================================================================
juce::File Shell::findManual() const
{
    // In a plug-in this location is the plug-in's own binary rather than the host's, so the search
    // starts beside the product. It runs on each call, both to enable the menu entry and to open
    // the manual.
    return findManualBeside(juce::File::getSpecialLocation(juce::File::currentExecutableFile), config.productName);
}

juce::String Shell::helpText()
{
    return shellHelpText();
}

juce::String Shell::aboutText() const
{
    return shellAboutText(config.productName, config.version);
}
} // namespace qx::ui
