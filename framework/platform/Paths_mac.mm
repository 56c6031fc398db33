#include "platform/Paths.h"

namespace qx::platform
{
juce::File userLibraryFolder()
{
    return juce::File("~/Library");
}

juce::File presetRootFolder()
{
    return userLibraryFolder().getChildFile("Audio").getChildFile("Presets").getChildFile("Orvane");
}

juce::File settingsFolder()
{
    return userLibraryFolder().getChildFile("Application Support").getChildFile("Orvane");
}
} // namespace qx::platform
