// GoogleTest entry point for every test executable: the test thread is JUCE's
// message thread, so components, timers and async callbacks can be driven from tests.
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Every test runs in a temporary home unless it makes its own: a plug-in reads its settings
    // when it starts, and no test may see or change the real user's files.
    qx::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

// Read by ThreadSanitizer builds (QX_SANITIZE_THREAD) only.
//
// A parameter holds its listener lock while it tells the session about a gesture, and the
// session takes its own lock there to record an undo entry; the session in turn holds its lock
// while it writes parameters. Both orders only ever run on the message thread (the session
// ignores gestures from any other thread, and only its constructor writes parameters off that
// thread, before any editor can make a gesture), so the cycle the lock graph shows can never
// close between two threads.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    return "deadlock:qx::Session::parameterGestureChanged\n";
}
