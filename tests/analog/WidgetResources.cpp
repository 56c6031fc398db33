// The named-resource table of the widget tests: film strips whose frames are flat colours, so a pixel tells
// which frame (or blend of frames) a widget drew.
#include "WidgetStrips.h"

#include <map>
#include <string>
#include <vector>

// The lowest red is 10, which keeps frame 0 apart from black, and frame 44 reaches 10 + 5 × 44 =
// 230, still within a byte.
juce::Colour knobFrameColour(int i)
{
    return juce::Colour(std::uint8_t(10 + 5 * i), 0, 0);
}
juce::Colour toggleFrameColour(int i)
{
    return juce::Colour(0, std::uint8_t(10 + 30 * i), 0);
}
juce::Colour buttonFrameColour(int i)
{
    return juce::Colour(0, 0, std::uint8_t(100 + 100 * i));
}
juce::Colour lampFrameColour(int i)
{
    return juce::Colour(std::uint8_t(50 + 200 * i), std::uint8_t(50 + 200 * i), 0);
}

namespace
{
// Stacks the frames from top to bottom and encodes them as PNG, which is lossless, so the decoded
// colours stay exact. The image need not be cleared first because the loop fills each row.
std::vector<std::uint8_t> strip(int width, int frameHeight, int frames, juce::Colour (*colour)(int))
{
    juce::Image image(juce::Image::RGB, width, frameHeight * frames, false);
    for (int i = 0; i < frames; ++i)
        image.clear({0, i * frameHeight, width, frameHeight}, colour(i));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    const auto* p = static_cast<const std::uint8_t*>(out.getData());
    return std::vector<std::uint8_t>(p, p + out.getDataSize());
}

// Built on the first call and kept until the program ends, so the pointers handed out by
// getNamedResource stay valid.
const std::map<std::string, std::vector<std::uint8_t>>& table()
{
    static const std::map<std::string, std::vector<std::uint8_t>> t = {
        {"test_knob_png", strip(20, 20, 45, knobFrameColour)},
        {"test_toggle_png", strip(20, 20, 9, toggleFrameColour)},
        {"test_button_png", strip(40, 20, 2, buttonFrameColour)},
        {"test_lamp_png", strip(20, 20, 2, lampFrameColour)},
    };
    return t;
}
} // namespace

namespace BinaryData
{
// An unknown name gives a null pointer and a size of 0, which is how the tests get a widget
// without a strip.
const char* getNamedResource(const char* name, int& size)
{
    const auto it = table().find(name);
    size = it != table().end() ? int(it->second.size()) : 0;
    return it != table().end() ? reinterpret_cast<const char*>(it->second.data()) : nullptr;
}
} // namespace BinaryData
