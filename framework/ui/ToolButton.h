#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::ui
{
/** One button of the editor's toolbar. It paints itself completely from its kind (simple
    vector icons and short texts, no images), so the toolbar scales to any width without
    artwork. The owner sets its state; a click never toggles it by itself, so what it shows
    always comes from the session or the parameter behind it. */
class ToolButton : public juce::Button
{
public:
    enum class Kind : juce::int32
    {
        previousPreset,
        nextPreset,
        presetMenu,
        savePreset,
        slotA,
        slotB,
        copySlot,
        undo,
        redo,
        meters,
        bypass,
        options
    };

    ToolButton(Kind kind, juce::Colour accent);
    ~ToolButton() override;

    const Kind kind;
    const juce::Colour accent;
    juce::String text;     // the preset name, or the copy direction
    bool modified = false; // the preset button's modified dot

protected:
    void paintButton(juce::Graphics& g, bool over, bool down) override;

private:
    void paintFace(juce::Graphics& g, juce::Colour foreground, float ww, float hh, float fade);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ToolButton)
};
} // namespace qx::ui
