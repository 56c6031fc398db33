#pragma once

#include "ui/ChromeLookAndFeel.h"
#include "ui/Dialog.h"
#include "ui/Drawer.h"
#include "ui/ShellConfig.h"
#include "ui/ToolButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qx
{
class LevelTap;
class Session;
} // namespace qx

namespace qx::ui
{
/** The editor of both plug-ins: everything around the product's panel. A toolbar of twelve
    buttons (presets, compare slots, undo and redo, meters, bypass, options) with a read-out of
    the parameter under the mouse, the meter drawer under the panel, one in-window dialog at a
    time, a tooltip window and the dark chrome look. It keeps the window's proportion at any
    width the host or the user picks and remembers the width per instance.

    The Shell talks to the plug-in only through its parameter tree, its session and its level
    tap; every preset or file action goes through the session, so its safety rules hold here.
    A product's editor derives from it, supplies its configuration and its panel, and adds
    nothing else. */
class Shell : public juce::AudioProcessorEditor, public juce::Timer, public juce::ChangeListener
{
public:
    Shell(juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& apvts, qx::Session& session,
          qx::LevelTap& levelTap, ShellConfig config);
    ~Shell() override;

    //==============================================================================
    /** Puts the product's panel (not owned) behind everything else; called once. */
    void setContent(juce::Component& panel);

    /** Opens the drawer as the instance last had it and gives the editor its limits and size. */
    void restoreLayout();

    /** Limits and fixed proportion for the present drawer state. */
    void updateSizeLimits();

    /** Copies the session's state into the toolbar. */
    void refresh();

    void toggleBypass();
    void bypassParameterChanged(float value);

    /** The read-out text for a component under the mouse: the first control on its way up to
        this Shell that names a parameter, or empty. Components of other windows count for
        nothing. */
    juce::String readoutTextFor(juce::Component* underMouse) const;

    /** One step of the read-out (what the timer does with the mouse's component): shows a
        found parameter at once, holds the last one for 1.2 s, then fades it out. */
    void updateReadout(double now, juce::Component* underMouse);

    //==============================================================================
    // Toolbar and menu actions

    enum PresetMenuItem
    {
        saveAs = 1,
        deletePreset = 2,
        showPresetFolder = 3,
        factoryBase = 1000,
        userBase = 5000
    };

    enum OptionsMenuItem
    {
        windowSizeBase = 100,
        openNewWindowsAtThisSize = 11,
        copySettings = 20,
        pasteSettings = 21,
        importPreset = 30,
        renamePreset = 31,
        useForNewInstances = 32,
        clearDefaultPreset = 33,
        userManual = 40,
        mouseAndKeyboard = 41,
        about = 42
    };

    void previousPreset();
    void nextPreset();
    void selectSlotA();
    void selectSlotB();
    void copyToOtherSlot();
    void undo();
    void redo();
    void toggleDrawer();
    void showPresetMenu();
    void showOptionsMenu();
    void askSaveName();
    void askRename(const juce::File& file);
    void showInfo(const juce::String& title, const juce::String& text);
    juce::File findManual() const;

    /** The menus as they would open now, with the state they keep for their callbacks. */
    juce::PopupMenu buildPresetMenu(const juce::Array<juce::File>& users, const juce::File& presetFile);
    juce::PopupMenu buildOptionsMenu(const juce::File& presetFile);

    void presetMenuItemChosen(int result, const juce::Array<juce::File>& users, const juce::File& presetFile);
    void optionsMenuItemChosen(int result, const juce::File& presetFile);
    void saveNameConfirmed(bool ok, const juce::String& name);
    void renameConfirmed(bool ok, const juce::String& name, const juce::File& file);
    void deletePresetConfirmed(bool ok, const juce::File& file);
    void closeInfo();
    void importFileChosen(const juce::File& file);

    /** Help and about texts of the options menu. */
    static juce::String helpText();
    juce::String aboutText() const;

    //==============================================================================
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& apvts;
    qx::Session& session;
    const ShellConfig config;
    ChromeLookAndFeel lookAndFeel;
    juce::Component* content = nullptr;
    ToolButton previousButton, nextButton, presetButton, saveButton, slotAButton, slotBButton, copyButton, undoButton,
        redoButton, metersButton, bypassButton, optionsButton;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<juce::ParameterAttachment> bypassAttachment;
    Drawer drawer;
    bool drawerOpen = false;
    bool applyingLimits = false;
    juce::Rectangle<int> toolbarArea, readoutArea;
    juce::String readoutText;
    float readoutAlpha = 0.0f;
    double readoutHoldUntil = 0.0;
    std::unique_ptr<Dialog> dialog;
    int dialogSerial = 0; // which dialog is the current one, for its queued outcome
    juce::TooltipWindow tooltipWindow;

private:
    void openDialog(const juce::String& title, const juce::String& message, bool withTextField,
                    const juce::String& initialText, const juce::String& okText,
                    std::function<void(Shell&, bool, const juce::String&)> onDone, int infoLines = 0);
    void closeDialog();
    void setWidthKeepingPosition(int width);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Shell)
};
} // namespace qx::ui
