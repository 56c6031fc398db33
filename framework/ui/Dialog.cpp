/*
 * Draws a question or message card over a dimmed veil and turns its outcome into one queued
 * callback. The buttons, Return and Escape in the field, and a press outside the card all end in
 * finish(), where a flag lets just the first through. resized() stores the card and scale from
 * layoutDialog(), and paint() and mouseDown() read them. lineCount is used by both layout and
 * painting, so a change to it needs another resized() as well as a repaint.
 */
#include "ui/Dialog.h"

#include "ui/Chrome.h"
#include "ui/ChromeFont.h"
#include "ui/DialogLayout.h"

namespace qx::ui
{
Dialog::Dialog(const juce::String& t, const juce::String& m, bool withField, const juce::String& initialText,
               const juce::String& okText, juce::Colour a, std::function<void(bool, juce::String)> done)
    : title(t), message(m), withTextField(withField), accent(a), onDone(std::move(done))
{
    okButton.setButtonText(okText);
    cancelButton.setButtonText("Cancel");
    okButton.onClick = [this] { finish(true); };
    cancelButton.onClick = [this] { finish(false); };
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);

    if (withTextField)
    {
        // The false keeps the start value from sending a change message.
        editor.setText(initialText, false);
        editor.setSelectAllWhenFocused(true);
        editor.setColour(juce::TextEditor::backgroundColourId, chrome::well);
        editor.setColour(juce::TextEditor::textColourId, juce::Colour(0xFFE8EAED));
        editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::black);
        editor.setColour(juce::TextEditor::focusedOutlineColourId, accent.withAlpha((juce::uint8)0xCC));
        editor.setColour(juce::TextEditor::highlightColourId, accent.withAlpha((juce::uint8)0x59));
        editor.setColour(juce::CaretComponent::caretColourId, accent);
        editor.onReturnKey = [this] { finish(true); };
        editor.onEscapeKey = [this] { finish(false); };
        addAndMakeVisible(editor);
    }
}

Dialog::~Dialog() = default;

void Dialog::finish(bool ok)
{
    // The card still takes input until the queued callback runs, so a second click or key can
    // arrive first; the flag keeps it from queuing another result.
    if (finished)
        return;
    finished = true;

    // Delivered from the queue, never from inside the click or key that ended the card, so
    // the receiver may destroy the card at once.
    auto done = onDone;
    // The text is read now and captured by value with the callback, and the card itself is not
    // captured, so the queued call still works once the card is gone. Cancelling passes the
    // field's text too.
    auto text = withTextField ? editor.getText() : juce::String();
    juce::MessageManager::callAsync(
        [done = std::move(done), text = std::move(text), ok]
        {
            if (done)
                done(ok, text);
        });
}

void Dialog::mouseDown(const juce::MouseEvent& e)
{
    if (!card.contains(e.getPosition()))
        finish(false);
}

void Dialog::resized()
{
    const auto l = layoutDialog(getWidth(), getHeight(), withTextField, lineCount);
    scale = l.scale;
    card = l.card;
    okButton.setBounds(l.okButton);
    cancelButton.setBounds(l.cancelButton);
    if (withTextField)
    {
        editor.setBounds(l.textField);
        // Also to the text already there: the start value should look like what is typed.
        editor.applyFontToAllText(chromeFont(l.fieldFontHeight, 0));
        // The indents are whole pixels and change only when the scale crosses a rounding step, so
        // other resizes skip this repaint.
        if (editor.getLeftIndent() != l.indentLeft || editor.getTopIndent() != l.indentTop)
        {
            editor.setIndents(l.indentLeft, l.indentTop);
            editor.repaint();
        }
    }
}

void Dialog::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha((juce::uint8)0x8C));

    const auto c = card.toFloat();
    const float s = scale, x = c.getX(), y = c.getY(), w = c.getWidth(), h = c.getHeight();

    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x80));
    // The shadow is the card's shape moved down 3 units; the card painted next covers all but its
    // lower rim.
    g.fillRoundedRectangle(x, y + 3.0f * s, w, h, 6.0f * s);

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF26292E), x, y, juce::Colour(0xFF1A1B1E), x, y + h, false));
    g.fillRoundedRectangle(c, 6.0f * s);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(c, 6.0f * s, 1.0f);

    // The highlight is inset by the corner radius, so the straight line does not run out over the
    // rounded corners.
    const float x0 = x + 6.0f * s, x1 = x + w - 6.0f * s;
    if (x1 > x0)
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x0F));
        g.fillRect(juce::Rectangle<float>(x0, y + 1.0f, x1 - x0, 1.0f));
    }

    const float innerW = juce::jmax(0.0f, w - 32.0f * s);
    if (title.isNotEmpty())
    {
        g.setColour(chrome::text);
        g.setFont(chromeFont(17.0f * s, 1).withExtraKerningFactor(0.08f));
        g.drawText(title.toUpperCase(), juce::Rectangle<float>(x + 16.0f * s, y + 12.8f * s, innerW, 20.0f * s),
                   juce::Justification::topLeft, true);
    }

    if (message.isNotEmpty())
    {
        // The 18 units per line match the line height layoutDialog() reserves: 3 lines at scale 1
        // take 54 pixels. A question card gets a fixed 36, room for two lines.
        const float mh = lineCount > 0 ? 18.0f * (float)lineCount * s : 36.0f * s;
        g.setColour(chrome::textDim);
        g.setFont(chromeFont(14.0f * s, 0));
        g.drawFittedText(message,
                         juce::Rectangle<int>(juce::roundToInt(x + 16.0f * s), juce::roundToInt(y + 36.8f * s),
                                              juce::roundToInt(innerW), juce::roundToInt(mh)),
                         juce::Justification::topLeft, juce::jmax(lineCount, 2));
    }
}
} // namespace qx::ui
