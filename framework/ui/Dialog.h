#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::ui
{
/** The editor's one kind of question or message: a card drawn inside the editor over a dimmed
    veil, never a separate window (hosts handle plug-in windows of their own badly). It has a
    title, an optional message, an optional one-line text field and OK / Cancel, and reports
    its outcome exactly once, later, through the message queue, so the callback may destroy it. */
class Dialog : public juce::Component
{
public:
    Dialog(const juce::String& title, const juce::String& message, bool withTextField, const juce::String& initialText,
           const juce::String& okText, juce::Colour accent, std::function<void(bool, juce::String)> onDone);
    ~Dialog() override;

    /** Reports the outcome (ok or not) with the field's text; only the first call counts. */
    void finish(bool ok);

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    const juce::String title;
    const juce::String message;
    const bool withTextField;
    bool finished = false;
    const juce::Colour accent;
    std::function<void(bool, juce::String)> onDone;
    juce::TextEditor editor;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    juce::Rectangle<int> card;
    float scale = 1.0f;
    int lineCount = 0; // 0: question card; else the information card's number of lines

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Dialog)
};
} // namespace qx::ui
