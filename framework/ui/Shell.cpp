/*
 * Builds the editor window around a product's panel, lays it out, paints the toolbar band with its
 * parameter read-out, and mirrors session state in the buttons. The timer and the session's change
 * messages both end in refresh(), which pulls state under the session's lock instead of being
 * handed it. Sizing starts from drawerOpen: limits and height are derived from it, then the new
 * bounds reach resized(), which places the children and stores the width. The constructor calls
 * neither setContent() nor restoreLayout(), so panel and size arrive only when those run.
 */
#include "ui/Shell.h"

#include "leveltap/LevelTap.h"
#include "session/Session.h"
#include "ui/Chrome.h"
#include "ui/ChromeFont.h"
#include "ui/ShellLayout.h"
#include "platform/JuceCompat.h"

namespace qx::ui
{
namespace
{
using Kind = ToolButton::Kind;

// Keys of the per-instance UI state kept in the session. The drawer key is spelled again in
// ShellActions.cpp, where toggleDrawer() writes it; if the two differ, the drawer state is no
// longer restored.
const juce::Identifier drawerProperty{"drawer"};
const juce::Identifier widthProperty{"width"};

double secondsNow()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
} // namespace

// Everything after config reads the member, not the parameter c, which has been moved from by
// then. This relies on config being declared before the look-and-feel, the buttons and the drawer
// in the class.
Shell::Shell(juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree, qx::Session& s,
             qx::LevelTap& levelTap, ShellConfig c)
    : juce::AudioProcessorEditor(processor), apvts(tree), session(s), config(std::move(c)), lookAndFeel(config.accent),
      previousButton(Kind::previousPreset, config.accent), nextButton(Kind::nextPreset, config.accent),
      presetButton(Kind::presetMenu, config.accent), saveButton(Kind::savePreset, config.accent),
      slotAButton(Kind::slotA, config.accent), slotBButton(Kind::slotB, config.accent),
      copyButton(Kind::copySlot, config.accent), undoButton(Kind::undo, config.accent),
      redoButton(Kind::redo, config.accent), metersButton(Kind::meters, config.accent),
      bypassButton(Kind::bypass, config.accent), optionsButton(Kind::options, config.accent),
      drawer(levelTap, config.accent), tooltipWindow(this, 700)
{
    setLookAndFeel(&lookAndFeel);

    previousButton.setTooltip("Previous preset");
    nextButton.setTooltip("Next preset");
    presetButton.setTooltip("Presets");
    saveButton.setTooltip("Save the current settings as a user preset");
    slotAButton.setTooltip("Settings A");
    slotBButton.setTooltip("Settings B");
    copyButton.setTooltip("Copy these settings to the other slot");
    undoButton.setTooltip("Undo");
    redoButton.setTooltip("Redo");
    metersButton.setTooltip("Show / hide the level meters and gain-reduction history");
    bypassButton.setTooltip("Bypass (the unit's power): click-free, latency kept");
    optionsButton.setTooltip("Size, copy / paste, preset tools, manual and shortcuts");

    optionsButton.onClick = [this] { showOptionsMenu(); };
    optionsButton.setComponentID("qx_options");
    previousButton.onClick = [this] { previousPreset(); };
    nextButton.onClick = [this] { nextPreset(); };
    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { askSaveName(); };
    slotAButton.onClick = [this] { selectSlotA(); };
    slotBButton.onClick = [this] { selectSlotB(); };
    copyButton.onClick = [this] { copyToOtherSlot(); };
    undoButton.onClick = [this] { undo(); };
    redoButton.onClick = [this] { redo(); };
    metersButton.onClick = [this] { toggleDrawer(); };

    // All twelve start visible; bypass is hidden again below when the product has no such
    // parameter.
    for (auto* b : {&previousButton, &nextButton, &presetButton, &saveButton, &slotAButton, &slotBButton, &copyButton,
                    &undoButton, &redoButton, &metersButton, &bypassButton, &optionsButton})
        addAndMakeVisible(b);
    metersButton.setComponentID("qx_meters");

    if (auto* parameter = apvts.getParameter(config.bypassParamID))
    {
        // The attachment delivers host changes on the message thread, so the callback may touch
        // the button. The last argument is the undo manager: none, so bypass stays out of any
        // parameter undo.
        bypassAttachment = std::make_unique<juce::ParameterAttachment>(
            *parameter, [this](float value) { bypassParameterChanged(value); }, nullptr);
        bypassButton.onClick = [this] { toggleBypass(); };
        // The attachment reports only changes, so without this call the light could be wrong until
        // the parameter first moves.
        bypassAttachment->sendInitialUpdate();
    }
    else
    {
        bypassButton.setVisible(false);
    }

    // Added hidden: restoreLayout() decides whether the drawer shows.
    addChildComponent(drawer);
    session.addChangeListener(this);
    refresh();
    startTimer(33);
}

Shell::~Shell()
{
    // Both callbacks end in refresh(), which uses the buttons and the session, so they are cut off
    // before anything is torn down.
    stopTimer();
    session.removeChangeListener(this);
    dialog.reset();
    chooser.reset();
    // The look-and-feel is a member and dies with the Shell; a component must not still point to
    // it then.
    setLookAndFeel(nullptr);
}

//==============================================================================
void Shell::setContent(juce::Component& panel)
{
    // Kept as a raw pointer for resized(). Nothing is laid out here, so a panel set after the
    // window got its size stays unplaced until the next resize.
    content = &panel;
    addAndMakeVisible(panel);
    panel.toBack();
}

void Shell::restoreLayout()
{
    // Comes first because the limits and the height below are both computed from drawerOpen. An
    // instance with nothing stored starts closed.
    drawerOpen = (bool)session.getUiProperty(drawerProperty, false);
    drawer.setVisible(drawerOpen);
    metersButton.setToggleState(drawerOpen, juce::dontSendNotification);

    setResizable(true, true);
    updateSizeLimits();

    // The width falls back in steps: this instance's own, then the saved setting for new windows,
    // then the product's base width. Any of them may lie outside the product's limits, hence the
    // clamp.
    const int stored = (int)session.getUiProperty(widthProperty, session.getSetting("width", config.baseWidth));
    const int width = shell::clampWidth(stored, config.minWidth, config.maxWidth);
    setSize(width, shell::editorHeight(width, config.aspect, drawerOpen));
}

void Shell::updateSizeLimits()
{
    // New limits can resize the window on the spot. While the flag is set resized() does not store
    // the width, so a passing size never replaces the remembered one. Restoring the old value
    // rather than false keeps nested calls correct.
    const bool wasApplying = applyingLimits;
    applyingLimits = true;
    setResizeLimits(config.minWidth, shell::editorHeight(config.minWidth, config.aspect, drawerOpen), config.maxWidth,
                    shell::editorHeight(config.maxWidth, config.aspect, drawerOpen));
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio(shell::fixedAspectRatio(config.aspect, drawerOpen));
    applyingLimits = wasApplying;
}

// The top left corner stays put and the height follows from the width. setBounds() does not
// consult the resize limits, so callers pass a width already within them.
void Shell::setWidthKeepingPosition(int width)
{
    setBounds(getX(), getY(), width, shell::editorHeight(width, config.aspect, drawerOpen));
}

//==============================================================================
void Shell::resized()
{
    const int W = getWidth(), H = getHeight();
    const int T = shell::toolbarHeight(W);
    const int D = shell::drawerHeight(W, drawerOpen);
    // Bypass visibility is an input to the layout, so a product without that button gets its own
    // arrangement.
    const auto bar = shell::layoutToolbar(W, bypassButton.isVisible());

    toolbarArea = bar.band;
    if (content != nullptr)
    {
        // The panel gets what toolbar and drawer leave: with H 700, T 40 and D 160 that is 500. A
        // window too short for them still gives it one pixel, never a zero or negative height.
        const int h = H - D - T;
        content->setBounds(0, T, W, h < 2 ? 1 : h);
    }
    drawer.setBounds(0, H - D, W, D);
    if (dialog != nullptr)
        dialog->setBounds(0, 0, W, H);

    previousButton.setBounds(bar.previous);
    presetButton.setBounds(bar.preset);
    nextButton.setBounds(bar.next);
    saveButton.setBounds(bar.save);
    slotAButton.setBounds(bar.slotA);
    slotBButton.setBounds(bar.slotB);
    copyButton.setBounds(bar.copy);
    undoButton.setBounds(bar.undo);
    redoButton.setBounds(bar.redo);
    optionsButton.setBounds(bar.options);
    if (bypassButton.isVisible())
        bypassButton.setBounds(bar.bypass);
    metersButton.setBounds(bar.meters);
    readoutArea = bar.readout;

    // Any resize outside updateSizeLimits(), by host, user or menu, becomes this instance's
    // remembered width.
    if (!applyingLimits)
        session.setUiProperty(widthProperty, W);
}

void Shell::paint(juce::Graphics& g)
{
    const auto band = toolbarArea.toFloat();
    g.setGradientFill(juce::ColourGradient(chrome::bandTop, band.getX(), band.getY(), chrome::bandBottom, band.getX(),
                                           band.getBottom(), false));
    g.fillRect(band);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x0D));
    g.fillRect(juce::Rectangle<float>(band.getX(), band.getY(), band.getWidth(), 1.0f));
    g.setColour(juce::Colours::black);
    g.fillRect(juce::Rectangle<float>(band.getX(), band.getBottom() - 1.0f, band.getWidth(), 1.0f));

    if (readoutText.isEmpty() || readoutAlpha <= 0.01f || readoutArea.getWidth() <= 0 || readoutArea.getHeight() <= 0)
        return;

    // readoutTextFor() joins name and value with a tab; they are split here because each has its
    // own font and colour.
    const auto name = readoutText.upToFirstOccurrenceOf("\t", false, false);
    const auto value = readoutText.fromFirstOccurrenceOf("\t", false, false);
    // Type and gaps are designed for a band 33 pixels high and scale with it: at 66 pixels u is 2
    // and the name is set at 27.
    const float u = band.getHeight() / 33.0f;
    const auto nameFont = chromeFont(13.5f * u, 1).withExtraKerningFactor(0.1f);
    const auto valueFont = chromeFont(17.0f * u, 0);
    const float nameW = qx::compat::stringWidth(nameFont, name);
    const float valueW = qx::compat::stringWidth(valueFont, value);

    auto inner = readoutArea.toFloat();
    inner = {inner.getX() + 6.0f * u, inner.getY(), juce::jmax(0.0f, inner.getWidth() - 12.0f * u), inner.getHeight()};
    // Name and value are centred as one group. With u 1, an inner width of 200, a name of 80 and a
    // value of 50, total is 140, the group starts 30 in, and the boxes are 90 and 50 wide. When
    // space runs out the name keeps its room first and the value is shortened.
    const float total = juce::jmin(nameW + 10.0f * u + valueW, inner.getWidth());
    const float start = inner.getX() + (inner.getWidth() - total) / 2.0f;
    const float nameBox = juce::jmin(total, nameW + 10.0f * u);

    const auto nameAlpha = juce::jmin(255, juce::roundToInt((float)chrome::textDim.getAlpha() * readoutAlpha));
    g.setColour(chrome::textDim.withAlpha((juce::uint8)nameAlpha));
    g.setFont(nameFont);
    g.drawText(name, juce::Rectangle<float>(start, inner.getY(), nameBox, inner.getHeight()),
               juce::Justification::centredLeft, true);

    const auto valueAlpha = juce::jmin(255, juce::roundToInt(255.0f * readoutAlpha));
    g.setColour(juce::Colour(0xFFECEEF1).withAlpha((juce::uint8)valueAlpha));
    g.setFont(valueFont);
    g.drawText(value, juce::Rectangle<float>(start + nameBox, inner.getY(), total - nameBox, inner.getHeight()),
               juce::Justification::centredLeft, true);
}

void Shell::paintOverChildren(juce::Graphics&) {}

//==============================================================================
juce::String Shell::readoutTextFor(juce::Component* underMouse) const
{
    // Only controls inside this editor: with two editors open (or a host window above this
    // one) the component under the mouse may belong to another window.
    if (underMouse == nullptr || !isParentOf(underMouse))
        return {};

    // Climbs from the innermost component, so a label or child inside a control still finds the
    // control's parameter. An ID that matches no parameter does not end the search.
    for (auto* c = underMouse; c != nullptr && c != this; c = c->getParentComponent())
    {
        const auto id = c->getProperties()["qx_param"].toString();
        if (id.isEmpty())
            continue;
        if (auto* p = apvts.getParameter(id))
        {
            auto text = p->getName(64).toUpperCase() + "\t";
            const auto value = p->getCurrentValueAsText();
            text += value;
            const auto label = p->getLabel();
            // Some parameters already write their unit into the value: "3.0" with label "dB"
            // becomes "3.0 dB", while "3.0 dB" is left alone.
            if (label.isNotEmpty() && !value.endsWith(label))
                text += " " + label;
            return text;
        }
    }
    return {};
}

void Shell::updateReadout(double now, juce::Component* underMouse)
{
    const auto oldText = readoutText;
    const float oldAlpha = readoutAlpha;

    const auto text = readoutTextFor(underMouse);
    if (text.isNotEmpty())
    {
        // Set again on every step over a control, so the value follows a drag and the hold time
        // counts from the moment the mouse leaves.
        readoutText = text;
        readoutHoldUntil = now + 1.2;
        readoutAlpha = 1.0f;
    }
    else if (now > readoutHoldUntil)
    {
        // The text is kept while it fades. At 0.12 a step full opacity is gone after nine steps,
        // about 0.3 s at the timer's 33 ms.
        readoutAlpha = juce::jmax(0.0f, readoutAlpha - 0.12f);
    }

    // Idle steps change nothing and cost no repaint. The last fade step still differs from the one
    // before, so the area is cleared once.
    if (readoutText != oldText || std::abs(readoutAlpha - oldAlpha) > 0.001f)
    {
        const auto area = readoutArea.getIntersection(getLocalBounds());
        if (!area.isEmpty())
            repaint(area);
    }
}

void Shell::timerCallback()
{
    updateReadout(secondsNow(), juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
    refresh();
}

void Shell::changeListenerCallback(juce::ChangeBroadcaster*)
{
    refresh();
}

// Runs about thirty times a second from the timer, so name, modified mark and copy text are
// compared first and repainted only when they differ.
void Shell::refresh()
{
    juce::String name;
    int slot = 0;
    {
        const juce::ScopedLock sl(session.lock);
        name = session.presetName;
    }
    if (name != presetButton.text)
    {
        presetButton.text = name;
        presetButton.repaint();
    }

    const bool modified = session.isModified();
    if (modified != presetButton.modified)
    {
        presetButton.modified = modified;
        presetButton.repaint();
    }

    {
        const juce::ScopedLock sl(session.lock);
        slot = session.slot;
    }
    // No notification: this shows the session's slot and must not act like a click.
    slotAButton.setToggleState(slot == 0, juce::dontSendNotification);
    slotBButton.setToggleState(slot == 1, juce::dontSendNotification);
    // The bytes are the UTF-8 form of a single angle mark. The literals are split because A and B
    // are hex digits and would otherwise be read as part of the last escape.
    const auto copyText = juce::String::fromUTF8(slot != 0 ? "B\xe2\x80\xba"
                                                             "A"
                                                           : "A\xe2\x80\xba"
                                                             "B");
    if (copyText != copyButton.text)
    {
        copyButton.text = copyText;
        copyButton.repaint();
    }
    copyButton.setTooltip(slot != 0 ? "Copy B to A" : "Copy A to B");

    bool canUndo = false;
    {
        const juce::ScopedLock sl(session.lock);
        // Entries equal to the present state are skipped by the undo step, so only a
        // differing one makes the button useful.
        qx::Session::Snapshot present;
        present.values = session.currentValues();
        present.presetName = session.presetName;
        // A stack holding nothing but copies of the present state leaves the button grey, although
        // it is not empty.
        for (const auto& entry : session.undoStack)
            if (entry != present)
            {
                canUndo = true;
                break;
            }
    }
    undoButton.setEnabled(canUndo);

    bool canRedo = false;
    {
        const juce::ScopedLock sl(session.lock);
        canRedo = !session.redoStack.empty();
    }
    redoButton.setEnabled(canRedo);
}

//==============================================================================
void Shell::bypassParameterChanged(float value)
{
    // Lit while the unit's power is off.
    bypassButton.setToggleState(value < 0.5f, juce::dontSendNotification);
}

void Shell::toggleBypass()
{
    // A lit button means power off, so lit writes 1 and unlit writes 0. The light is not set here;
    // it changes when the attachment reports the new value to bypassParameterChanged(). The
    // complete gesture lets the host record one finished edit.
    if (bypassAttachment != nullptr)
        bypassAttachment->setValueAsCompleteGesture(bypassButton.getToggleState() ? 1.0f : 0.0f);
}
} // namespace qx::ui
