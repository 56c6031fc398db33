#pragma once

#include <juce_graphics/juce_graphics.h>

/** Frame colours of the test strips "test_knob.png" (45 frames), "test_toggle.png" (9), "test_button.png" (2)
    and "test_lamp.png" (2). */
juce::Colour knobFrameColour(int frame);
juce::Colour toggleFrameColour(int frame);
juce::Colour buttonFrameColour(int frame);
juce::Colour lampFrameColour(int frame);
