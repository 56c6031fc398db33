#include "platform/Paths.h"

#include <cstdlib>

namespace qx::platform
{
namespace
{
/** An XDG base folder: the variable's value when it is an absolute path (the XDG rules say a
    relative one is invalid and must be ignored), else the fallback below the home folder. */
juce::File xdgFolder(const char* variable, const char* fallback)
{
    if (auto* value = std::getenv(variable))
    {
        juce::String path = juce::CharPointer_UTF8(value);
        if (path.startsWithChar('/'))
            return juce::File(path);
    }
    return juce::File("~").getChildFile(fallback);
}
} // namespace

juce::File userLibraryFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

juce::File presetRootFolder()
{
    return userLibraryFolder().getChildFile("Audio").getChildFile("Presets").getChildFile("Orvane");
}

juce::File settingsFolder()
{
    return userLibraryFolder().getChildFile("Orvane");
}

juce::File userDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}
} // namespace qx::platform
