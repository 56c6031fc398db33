#pragma once

#include "OpalinPanel.h"
#include "ui/Shell.h"

class OpalinAudioProcessor;

/** Opalin's editor: the common Shell around the product's panel. */
class OpalinAudioProcessorEditor : public qx::ui::Shell
{
public:
    explicit OpalinAudioProcessorEditor(OpalinAudioProcessor& processor);
    ~OpalinAudioProcessorEditor() override;

    /** Opalin's accent, proportions and size limits. */
    static qx::ui::ShellConfig shellConfig();

private:
    OpalinPanel panel; // declared after the Shell: built after it, destroyed before it
};
