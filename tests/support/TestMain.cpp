// GoogleTest entry point for every test executable: the test thread is JUCE's
// message thread, so components, timers and async callbacks can be driven from tests.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
