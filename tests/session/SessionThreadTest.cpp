// Hosts save and load state on their own threads while the user works in the editor.
#include "TestProcessor.h"

#include <atomic>
#include <cmath>
#include <thread>

using qx::test::TempHome;
using qx::test::TestProcessor;

TEST(SessionThreads, HostStateOnAnotherThreadWhileTheEditorStepsPresetsAndUndo)
{
    TempHome home;
    TestProcessor proc;
    auto& session = *proc.session;
    ASSERT_TRUE(session.savePresetAs("User One"));
    session.selectSlot(1);

    juce::MemoryBlock initial;
    // Taken after the save and the slot change, so the first state the host restores comes from a
    // session with a user preset and slot 1 active.
    proc.getStateInformation(initial);

    std::atomic<bool> stop {false};
    std::atomic<int> rounds {0};
    std::thread host([&] {
        juce::MemoryBlock block(initial);
        while (! stop.load())
        {
            juce::MemoryBlock saved;
            proc.getStateInformation(saved);
            // Even rounds restore the blob of the round before, or the initial one in round 0, so
            // the session jumps back to an older state. Odd rounds restore what was saved a moment
            // ago.
            if (rounds.load() % 2 == 0)
                proc.setStateInformation(block.getData(), (int) block.getSize());
            else
                proc.setStateInformation(saved.getData(), (int) saved.getSize());
            block = saved;
            ++rounds;
        }
    });

    // The message thread plays the editor: presets, gestures, undo, redo, slots.
    for (int i = 0; i < 300; ++i)
    {
        session.stepPreset(i % 3 == 0 ? -1 : 1);
        proc.turn("input", (float) (i % 40));
        session.undo();
        session.redo();
        if (i % 10 == 0)
            session.selectSlot(i % 20 == 0 ? 0 : 1);
        if (i % 25 == 0)
            session.copyToOtherSlot();
        {
            // The host thread is still restoring states, so both sizes are read under one lock and
            // the sum describes a single moment. The limit covers the two stacks together.
            const juce::ScopedLock sl(session.lock);
            EXPECT_LE(session.undoStack.size() + session.redoStack.size(), qx::Session::maxHistory);
        }
        session.isModified();
        session.dispatchPendingMessages();
    }
    // The 300 steps may end before the host thread has done much. Fifty finished rounds mean at
    // least 25 restores of each kind.
    while (rounds.load() < 50)
        std::this_thread::yield();
    stop = true;
    // The thread uses locals of this test by reference, and the checks below need a session that
    // no longer changes.
    host.join();

    for (auto* p : session.params)
        EXPECT_TRUE(std::isfinite(p->getValue()));

    // What the instance ends up with still makes a blob that loads elsewhere.
    juce::MemoryBlock last;
    proc.getStateInformation(last);
    TestProcessor fresh;
    fresh.setStateInformation(last.getData(), (int) last.getSize());
    // Both processors use the same layout, so an index names the same parameter in each.
    for (int i = 0; i < session.params.size(); ++i)
        EXPECT_NEAR(fresh.session->params[i]->getValue(), session.params[i]->getValue(), 1e-6);
}
