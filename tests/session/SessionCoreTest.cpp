// Undo history, compare slots and the rules for what a gesture records.
#include "TestProcessor.h"

#include <thread>

using namespace qx::test;

namespace
{
// Each test gets its own temporary home, processor and session from SessionFixture, so history,
// slots and presets start fresh. The home is declared before the processor there, so it exists
// before the session starts and outlives it.
struct SessionCore : SessionFixture
{
};
} // namespace

TEST_F(SessionCore, NewInstanceStartsOnFirstFactoryPresetWithNothingToUndo)
{
    EXPECT_EQ(session.presetName, "Default");
    EXPECT_EQ(session.factoryIndex, 0);
    EXPECT_EQ(session.presetFile, juce::File());
    EXPECT_EQ(session.slot, 0);
    EXPECT_FALSE(session.otherSlot.has_value());
    EXPECT_TRUE(session.undoStack.empty());
    EXPECT_TRUE(session.redoStack.empty());
    EXPECT_EQ(session.params.size(), 7);
    // The flags follow createLayout: input, output, ratio, mix, colour, meter, power. The last two
    // are false because TestProcessor names them as the ids kept out of presets.
    EXPECT_EQ(session.included, (std::vector<bool> {true, true, true, true, true, false, false}));
    EXPECT_FALSE(session.isModified());
}

TEST_F(SessionCore, ClickWithoutMovingRecordsOnceAndUndoSkipsIt)
{
    proc.turn("input", 5.0f);
    // The entry holds the state before the turn, input at 0. The screen now shows 5, which is why
    // the first click below still has something to record.
    ASSERT_EQ(session.undoStack.size(), 1u);

    proc.click("input"); // records the changed state: it differs from the newest entry
    EXPECT_EQ(session.undoStack.size(), 2u);
    proc.click("input"); // equal to the newest entry: nothing
    EXPECT_EQ(session.undoStack.size(), 2u);

    session.undo(); // drops the entry equal to the screen, then goes back before the change
    EXPECT_NEAR(proc.plain("input"), 0.0f, 1e-4);
    // The stack held 0 and 5 with 5 on screen. One undo used up both, yet redo gains a single
    // entry, because the dropped duplicate was not a step.
    EXPECT_TRUE(session.undoStack.empty());
    EXPECT_EQ(session.redoStack.size(), 1u);
}

TEST_F(SessionCore, HistoryKeepsTheNewestSixtyFour)
{
    // Each gesture moves input by 0.5, so no two neighbouring states are equal. The last value,
    // 35, stays inside the range that ends at 40.
    for (int i = 1; i <= 70; ++i)
        proc.turn("input", (float) i * 0.5f);

    ASSERT_EQ(session.undoStack.size(), 64u);
    // The entry before gesture k holds the value of gesture k - 1; gestures 1..6 are gone.
    auto* input = proc.apvts.getParameter("input");
    // Entries hold 0..1 values in the order of session.params, so index 0 is input and has to be
    // converted. The oldest entry left is from gesture 7 and holds 6 * 0.5 = 3.0; the newest is
    // from gesture 70 and holds 69 * 0.5 = 34.5.
    EXPECT_NEAR(input->convertFrom0to1(session.undoStack.front().values[0]), 3.0f, 1e-3);
    EXPECT_NEAR(input->convertFrom0to1(session.undoStack.back().values[0]), 34.5f, 1e-3);
}

TEST_F(SessionCore, NewGestureAfterUndoEmptiesRedo)
{
    proc.turn("input", 1.0f);
    proc.turn("input", 2.0f);
    proc.turn("input", 3.0f);
    session.undo();
    session.undo();
    EXPECT_EQ(session.redoStack.size(), 2u);

    // Two undos have brought input back to 1. A gesture on another parameter starts a new branch:
    // both redo states go, and the newest undo entry holds input at 1, the state before this
    // gesture.
    proc.turn("output", -6.0f);
    EXPECT_TRUE(session.redoStack.empty());
    auto* input = proc.apvts.getParameter("input");
    EXPECT_NEAR(input->convertFrom0to1(session.undoStack.back().values[0]), 1.0f, 1e-3);
}

TEST_F(SessionCore, RedoReturnsExactlyToTheStateBeforeUndo)
{
    auto file = home.home().getChildFile("x.qxpreset");
    {
        // A name, file and index that no factory preset could give, so undo has to bring them back
        // from its entry. The file is never created; only its path is compared.
        const juce::ScopedLock sl(session.lock);
        session.presetName = "Mine";
        session.presetFile = file;
        session.factoryIndex = -1;
    }
    proc.turn("mix", 40.0f);
    // Loud sets only input and ratio, and mix returns from 40 to its default of 100. The checks
    // after redo rely on both.
    session.loadFactoryPreset(1);
    session.undo();
    EXPECT_EQ(session.presetName, "Mine");
    EXPECT_EQ(session.presetFile, file);
    EXPECT_NEAR(proc.plain("mix"), 40.0f, 1e-3);

    session.redo();
    EXPECT_EQ(session.presetName, "Loud");
    EXPECT_EQ(session.factoryIndex, 1);
    EXPECT_EQ(session.presetFile, juce::File());
    EXPECT_NEAR(proc.plain("input"), 10.0f, 1e-3);
    EXPECT_NEAR(proc.plain("mix"), 100.0f, 1e-3);
}

TEST_F(SessionCore, SlotsCompareIncludedParametersOnly)
{
    proc.turn("input", 4.0f);
    ChangeCounter changes(session);

    session.selectSlot(1);
    EXPECT_EQ(changes.take(), 1);
    EXPECT_EQ(session.slot, 1);
    EXPECT_NEAR(proc.plain("input"), 4.0f, 1e-3); // B starts as a copy of A
    ASSERT_TRUE(session.otherSlot.has_value());
    // The turn above had left one entry, so selecting a slot empties the history as well as
    // recording nothing of its own.
    EXPECT_TRUE(session.undoStack.empty());
    EXPECT_TRUE(session.redoStack.empty());

    proc.turn("input", 9.0f);
    proc.turn("power", 0.0f);
    proc.turn("meter", 3.0f);
    session.selectSlot(0);
    EXPECT_NEAR(proc.plain("input"), 4.0f, 1e-3);
    EXPECT_EQ(proc.plain("power"), 0.0f); // excluded: keeps its present value
    EXPECT_EQ(proc.plain("meter"), 3.0f);

    session.selectSlot(1);
    EXPECT_NEAR(proc.plain("input"), 9.0f, 1e-3);
    // Drains the messages of the last two switches, so the zero below speaks for the repeated
    // selection alone.
    changes.take();

    session.selectSlot(1); // already active
    EXPECT_EQ(changes.take(), 0);
    EXPECT_NEAR(proc.plain("input"), 9.0f, 1e-3);
}

TEST_F(SessionCore, CopyToOtherSlotMakesBothSlotsEqual)
{
    proc.turn("output", 7.0f);
    session.copyToOtherSlot();
    EXPECT_EQ(session.slot, 0);
    // Moves only slot A, which is still active. Slot B must keep the 7 it was given, so the copy
    // is a snapshot and not a link.
    proc.turn("output", -7.0f);
    session.selectSlot(1);
    EXPECT_NEAR(proc.plain("output"), 7.0f, 1e-3);
}

TEST_F(SessionCore, UndoRestoresExcludedParametersToo)
{
    proc.turn("power", 0.0f);
    proc.turn("meter", 2.0f);
    // History entries carry the excluded parameters, which slots leave alone. Each undo takes back
    // one gesture: first meter, then power.
    session.undo();
    EXPECT_EQ(proc.plain("meter"), 0.0f);
    session.undo();
    EXPECT_EQ(proc.plain("power"), 1.0f);
}

TEST_F(SessionCore, GestureOnAnotherThreadRecordsNothing)
{
    std::thread host([this] { proc.turn("input", 12.0f); });
    // Joining first keeps the checks from racing with the gesture. The value arrives as usual;
    // only the history entry is withheld.
    host.join();
    EXPECT_TRUE(session.undoStack.empty());
    EXPECT_NEAR(proc.plain("input"), 12.0f, 1e-3);
}

TEST_F(SessionCore, SessionWritesRecordNoUndoOfTheirOwn)
{
    session.loadFactoryPreset(2);
    // Quiet moves both input and mix, yet the load is one step: it pushes one entry and its
    // parameter writes add none.
    EXPECT_EQ(session.undoStack.size(), 1u);
    session.selectSlot(1);
    session.loadFactoryPreset(3);
    // Selecting the slot emptied the history, so this one entry belongs to the load of preset 3.
    EXPECT_EQ(session.undoStack.size(), 1u);
    session.undo();
    EXPECT_EQ(session.undoStack.size(), 0u);
    EXPECT_EQ(session.redoStack.size(), 1u);
}

TEST_F(SessionCore, UndoWithNothingDifferentDoesNothing)
{
    ChangeCounter changes(session);
    // With an empty stack there is no newest entry to compare with, so even a click that moves
    // nothing is recorded.
    proc.click("input");
    EXPECT_EQ(session.undoStack.size(), 1u);
    changes.take();

    // The only entry equals the screen. It is dropped, nothing older is left to return to, and so
    // there is no redo entry and no change message.
    session.undo();
    EXPECT_TRUE(session.undoStack.empty());
    EXPECT_TRUE(session.redoStack.empty());
    EXPECT_EQ(changes.take(), 0);

    session.redo();
    EXPECT_EQ(changes.take(), 0);
}

TEST_F(SessionCore, ValuesWithinToleranceAreNotRewritten)
{
    struct HostWatch : juce::AudioProcessorListener
    {
        int changes = 0;
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    } watch;
    proc.addListener(&watch);

    const juce::ScopedLock sl(session.lock);
    auto values = session.currentValues();
    // A difference of 0.00005 counts as equal, so input is not written and listeners hear nothing.
    values[0] += 0.5e-4f;
    session.applyValues(values, false);
    EXPECT_EQ(watch.changes, 0);
    // Output really moves and gives the single notification; input is still off by the same small
    // amount and is skipped again.
    values[1] = 1.0f;
    session.applyValues(values, false);
    EXPECT_EQ(watch.changes, 1);
    // The listener is a local and the processor outlives it, so it has to be removed before the
    // test returns.
    proc.removeListener(&watch);
}

TEST_F(SessionCore, UiPropertiesAreKeptPerInstance)
{
    EXPECT_EQ((int) session.getUiProperty("width", 960), 960);
    session.setUiProperty("width", 1375);
    session.setUiProperty("drawer", true);
    EXPECT_EQ((int) session.getUiProperty("width", 960), 1375);
    EXPECT_TRUE((bool) session.getUiProperty("drawer", false));
}
