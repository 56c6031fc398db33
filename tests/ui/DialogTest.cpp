// The in-window dialog card: its layout at several editor sizes and its one-time outcome.
#include "ui/ChromeLookAndFeel.h"
#include "ui/Dialog.h"
#include "ui/DialogLayout.h"
#include "ui/UiTestSupport.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using qx::ui::Dialog;
using qx::ui::layoutDialog;
using R = juce::Rectangle<int>;

TEST(DialogLayout, CardButtonsAndFieldFollowTheEditorWidth)
{
    struct Case
    {
        int w, h;
        bool field;
        int lines;
        float scale;
        R card, ok, cancel, text;
    };
    // The card is centred: (960 - 360) / 2 = 300 and (300 - 150) / 2 = 75. OK ends 16 before the
    // card's right edge, 660 - 16 = 644, and Cancel ends 8 before OK. At width 500 the scale stops
    // at 0.7, where 500 / 960 would give 0.52; the sizes are then rounded to whole pixels, so 96 *
    // 0.7 becomes 67. Cards without a field have an empty text rectangle.
    const Case cases[] = {
        {960, 300, true, 0, 1.0f, {300, 75, 360, 150}, {548, 181, 96, 28}, {444, 181, 96, 28}, {316, 123, 328, 30}},
        {500, 300, true, 0, 0.7f, {124, 97, 252, 105}, {298, 171, 67, 20}, {225, 171, 67, 20}, {135, 131, 230, 21}},
        {960, 300, false, 0, 1.0f, {300, 80, 360, 140}, {548, 176, 96, 28}, {444, 176, 96, 28}, {}},
        {960, 400, false, 7, 1.0f, {245, 89, 470, 222}, {603, 267, 96, 28}, {499, 267, 96, 28}, {}},
        // Widest editor: the scale stops at 2.
        {2200,
         600,
         true,
         0,
         2.0f,
         {740, 150, 720, 300},
         {1236, 362, 192, 56},
         {1028, 362, 192, 56},
         {772, 246, 656, 60}},
        // A card taller than the editor stays centred; its position may be negative.
        {960, 100, false, 7, 1.0f, {245, -61, 470, 222}, {603, 117, 96, 28}, {499, 117, 96, 28}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + "x" + juce::String(c.h) + " lines " + juce::String(c.lines));
        const auto l = layoutDialog(c.w, c.h, c.field, c.lines);
        EXPECT_FLOAT_EQ(l.scale, c.scale);
        EXPECT_EQ(l.card, c.card);
        EXPECT_EQ(l.okButton, c.ok);
        EXPECT_EQ(l.cancelButton, c.cancel);
        EXPECT_EQ(l.textField, c.text);
    }
    const auto base = layoutDialog(960, 300, true, 0);
    EXPECT_EQ(base.indentLeft, 8);
    EXPECT_EQ(base.indentTop, 5);
}

TEST(DialogLayout, ATinyCardClampsItsInnerSizes)
{
    // Information card of one line in a tiny editor: inner sizes never go negative.
    const auto l = layoutDialog(10, 10, true, 0);
    EXPECT_GE(l.okButton.getWidth(), 0);
    EXPECT_GE(l.cancelButton.getWidth(), 0);
    EXPECT_GE(l.okButton.getHeight(), 0);
}

namespace
{
// Counts the calls as well as keeping the last values, since a second report with the same answer
// would otherwise go unnoticed.
struct Outcomes
{
    int count = 0;
    bool ok = false;
    juce::String text;
};

// The callback holds a reference to out, so the Outcomes object must outlive the dialog and any
// outcome still in the queue. Tests declare it first for that reason.
std::unique_ptr<Dialog> makeDialog(Outcomes& out, bool withField, const juce::String& initial = {})
{
    auto d =
        std::make_unique<Dialog>("Save preset", juce::String(), withField, initial, "Save", juce::Colour(0xFFE8913F),
                                 [&out](bool ok, juce::String text)
                                 {
                                     ++out.count;
                                     out.ok = ok;
                                     out.text = text;
                                 });
    d->setBounds(0, 0, 960, 300);
    return d;
}

// Builds a single press without moving the real mouse. The point is in c's own coordinates and c
// is both the event's target and its origin, so the event can be passed straight to mouseDown.
juce::MouseEvent pressAt(juce::Component& c, juce::Point<float> p)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, p, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}
} // namespace

// Each case ends the card in two ways, one after the other. The first decides the answer; the
// second must change neither the answer nor the number of calls.
TEST(Dialog, ReportsExactlyOneOutcomeLater)
{
    struct Case
    {
        const char* what;
        std::function<void(Dialog&)> first, second;
        bool ok;
    };
    const Case cases[] = {
        {"Return, then OK", [](Dialog& d) { d.editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); },
         [](Dialog& d) { d.okButton.triggerClick(); }, true},
        {"Escape, then a press outside",
         [](Dialog& d) { d.editor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); },
         [](Dialog& d) {
             // With a field the card covers x from 300 and y from 75 in this 960 by 300 dialog, so
             // (5, 5) is well outside it.
             d.mouseDown(pressAt(d, {5.0f, 5.0f}));
         },
         false},
        {"press outside, then OK",
         [](Dialog& d) {
             // An outside press counts as a refusal, so the OK click that follows must not turn
             // the answer into true.
             d.mouseDown(pressAt(d, {5.0f, 5.0f}));
         },
         [](Dialog& d) { d.okButton.triggerClick(); }, false},
        {"Cancel, then Return", [](Dialog& d) { d.cancelButton.triggerClick(); },
         [](Dialog& d) { d.editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Outcomes out;
        auto d = makeDialog(out, true, "  My Preset ");
        c.first(*d);
        qx::test::pumpMessages(30); // button clicks are themselves delivered through the queue
        c.second(*d);
        EXPECT_TRUE(d->finished);
        // The second action may be a click still waiting in the queue. Without this pump the count
        // could be right only because that click had not arrived yet.
        qx::test::pumpMessages(30);
        EXPECT_EQ(out.count, 1);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.text, "  My Preset ") << "the field's text, untrimmed";
    }
}

TEST(Dialog, OutcomeArrivesThroughTheQueueAndMayDestroyTheCard)
{
    // Declared before the dialog is built because the callback captures this pointer by reference
    // and empties it.
    std::unique_ptr<Dialog> d;
    int calls = 0;
    d = std::make_unique<Dialog>("Delete preset", "Move \"x\" to the Trash?", false, juce::String(), "Delete",
                                 juce::Colour(0xFFE8913F),
                                 [&](bool ok, juce::String)
                                 {
                                     ++calls;
                                     EXPECT_TRUE(ok);
                                     // Destroys the dialog while its own report is being
                                     // delivered, so the delivering code must not touch the dialog
                                     // once the callback has returned.
                                     d.reset(); // the owner closes the card inside its callback
                                 });
    d->setBounds(0, 0, 960, 300);
    // Ends the card directly, with no button or key involved, so any delay seen next comes from
    // finish itself and not from a queued click.
    d->finish(true);
    EXPECT_EQ(calls, 0) << "never from inside the action that ended the card";
    qx::test::pumpMessages(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d, nullptr);
}

TEST(Dialog, PressInsideTheCardDoesNothing)
{
    Outcomes out;
    auto d = makeDialog(out, false);
    // The point is taken from the dialog's own card rectangle, so it stays inside if the layout
    // changes.
    d->mouseDown(pressAt(*d, d->card.getCentre().toFloat()));
    qx::test::pumpMessages(20);
    EXPECT_FALSE(d->finished);
    EXPECT_EQ(out.count, 0);
    EXPECT_FALSE(d->editor.isVisible()) << "no text field on a yes/no card";
}

TEST(Dialog, DestroyedUnfinishedReportsNothing)
{
    Outcomes out;
    // The dialog is gone before the loop runs. The pump then gives a wrongly posted outcome the
    // chance to arrive and be counted.
    makeDialog(out, true).reset();
    qx::test::pumpMessages(20);
    EXPECT_EQ(out.count, 0);
}

TEST(Dialog, RendersTheCards)
{
    // A question card and an information card over a plain background, for a look by eye.
    qx::test::Backdrop backdrop(juce::Colour(0xFF3A3D42));
    qx::ui::ChromeLookAndFeel look(juce::Colour(0xFFE8913F));
    // The look is declared after the backdrop and so is destroyed before it. It has to be detached
    // at the end of the test, or the backdrop would still refer to a destroyed object.
    backdrop.setLookAndFeel(&look);
    backdrop.setSize(1100, 371);
    Outcomes out;
    auto question = makeDialog(out, true, "Vocal Leveler");
    question->setBounds(backdrop.getLocalBounds());
    backdrop.addAndMakeVisible(*question);
    EXPECT_TRUE(qx::test::renderToPng(backdrop, "dialog-question.png").isValid());
    // Takes the first card out so that it does not show up in the second picture.
    backdrop.removeChildComponent(question.get());

    Dialog info("About Korrin", "Korrin  version 1.0.0\nOrvane analog-style processors", false, {}, "OK",
                juce::Colour(0xFFE8913F), [](bool, juce::String) {});
    // The message holds one line break, hence two lines. The count is set by hand here and before
    // the bounds, so that sizing the card can take it into account.
    info.lineCount = 2;
    info.cancelButton.setVisible(false);
    info.setBounds(backdrop.getLocalBounds());
    backdrop.addAndMakeVisible(info);
    EXPECT_TRUE(qx::test::renderToPng(backdrop, "dialog-info.png").isValid());
    backdrop.removeChildComponent(&info);
    backdrop.setLookAndFeel(nullptr);
}
