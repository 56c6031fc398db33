#pragma once

#include "KorrinPanel.h"
#include "ui/Shell.h"

class KorrinAudioProcessor;

/** Korrin's editor: the common Shell around the product's panel. */
class KorrinAudioProcessorEditor : public qx::ui::Shell
{
public:
    explicit KorrinAudioProcessorEditor(KorrinAudioProcessor& processor);
    ~KorrinAudioProcessorEditor() override;

    /** Korrin's accent, proportions and size limits. */
    static qx::ui::ShellConfig shellConfig();

private:
    KorrinPanel panel; // declared after the Shell: built after it, destroyed before it
};
