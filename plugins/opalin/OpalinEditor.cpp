/*
 * Hosts the Opalin panel in the common Shell, which is configured before the panel exists and
 * receives it afterwards.
 */
#include "OpalinEditor.h"

#include "OpalinProcessor.h"

OpalinAudioProcessorEditor::OpalinAudioProcessorEditor(OpalinAudioProcessor& p)
    : qx::ui::Shell(p, p.apvts, *p.session, p.levelTap, shellConfig()), panel(p)
{
    // The panel is built after the Shell base, so it can only be handed over here, ahead of
    // restoring the layout.
    setContent(panel);
    restoreLayout();
}

OpalinAudioProcessorEditor::~OpalinAudioProcessorEditor() = default;

qx::ui::ShellConfig OpalinAudioProcessorEditor::shellConfig()
{
    // Static, so it can run before the base is constructed. The base width of 1100 gives a height
    // of about 304.
    qx::ui::ShellConfig c;
    c.productName = "Opalin";
    c.accent = juce::Colour(0xFFE9B25C);
    c.aspect = 3.6226416f; // 1920 / 530, the plate's proportions
    c.baseWidth = 1100;
    c.minWidth = 800;
    c.maxWidth = 1920;
    c.bypassParamID = "power";
    c.version = QX_VERSION_STRING;
    return c;
}
