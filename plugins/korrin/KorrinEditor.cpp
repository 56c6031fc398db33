/*
 * Sets up the shared Shell with Korrin's settings and panel.
 */
#include "KorrinEditor.h"

#include "KorrinProcessor.h"

KorrinAudioProcessorEditor::KorrinAudioProcessorEditor(KorrinAudioProcessor& p)
    : qx::ui::Shell(p, p.apvts, *p.session, p.levelTap, shellConfig()), panel(p)
{
    // The panel is built after the Shell base, so it can be handed over only here, in the body.
    setContent(panel);
    restoreLayout();
}

KorrinAudioProcessorEditor::~KorrinAudioProcessorEditor() = default;

// Static, since the constructor calls it before the Shell base exists.
qx::ui::ShellConfig KorrinAudioProcessorEditor::shellConfig()
{
    qx::ui::ShellConfig c;
    c.productName = "Korrin";
    c.accent = juce::Colour(0xFFE8913F);
    c.aspect = 5.4237289f; // 1920 / 354, the plate's proportions
    c.baseWidth = 1100;
    c.minWidth = 860;
    c.maxWidth = 1920;
    c.bypassParamID = "power";
    c.version = QX_VERSION_STRING;
    return c;
}
