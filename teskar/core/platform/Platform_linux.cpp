#include "core/platform/Platform.h"
#include "core/platform/Spawn.h"
#include "platform/Paths.h"

#include <unistd.h>

namespace qxt::platform
{
namespace
{
juce::File homeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

juce::File absoluteFromEnvironment(const char* name)
{
    const auto value = juce::SystemStats::getEnvironmentVariable(name, {});
    return juce::File::isAbsolutePath(value) ? juce::File(value) : juce::File();
}
} // namespace

juce::File configFolder()
{
    // The same folder as the plug-ins' settings: the XDG config folder.
    return qx::platform::userLibraryFolder();
}

juce::File temporaryFolder()
{
    const auto tmp = absoluteFromEnvironment("TMPDIR");
    return tmp != juce::File() ? tmp : juce::File("/tmp");
}

const juce::Array<PluginFormat>& pluginFormats()
{
    // Linux hosts load VST3 only; software installed outside the package manager goes to
    // /usr/local/lib/vst3 for everyone and ~/.vst3 for one user, both scanned by every host.
    static const juce::Array<PluginFormat> formats{PluginFormat{".vst3", "VST3", "usr/local/lib/vst3", ".vst3"}};
    return formats;
}

juce::File systemPluginBase()
{
    return juce::File("/");
}

juce::File userPluginBase()
{
    return homeFolder();
}

juce::String installedFormatsText()
{
    return "VST3";
}

juce::StringArray unpackCommand(const juce::File& archive, const juce::File& folder)
{
    return {"/usr/bin/unzip", "-q", "-o", archive.getFullPathName(), "-d", folder.getFullPathName()};
}

juce::StringArray copyCommand(const juce::File& source, const juce::File& target)
{
    return {"/bin/cp", "-a", "--", source.getFullPathName(), target.getFullPathName()};
}

juce::String shellCopy(const juce::String& source, const juce::String& target)
{
    return "/bin/cp -a -- " + source + " " + target;
}

juce::String shellRemove(const juce::String& path)
{
    return "/bin/rm -rf -- " + path;
}

juce::String shellMakeFolder(const juce::String& path)
{
    return "/bin/mkdir -p -- " + path;
}

juce::String shellMove(const juce::String& source, const juce::String& target)
{
    return "/bin/mv -f -- " + source + " " + target;
}

int runElevated(const juce::String& command, juce::String& output)
{
    const auto outcome =
        spawnAndWait({"/usr/bin/pkexec", "/bin/sh", "-c", command}, &output, 120000, [] { return callerShouldStop(); });
    if (!outcome.started)
        return -1;
    return outcome.exited ? outcome.exitCode : -1;
}

void refreshPluginRegistry()
{
    // Linux hosts rescan their plug-in folders themselves; there is no registry process to end.
}

juce::String fallbackMachineName()
{
    return juce::SystemStats::getOperatingSystemName();
}

juce::StringArray openFileCommand(const juce::File& file)
{
    return {"/usr/bin/xdg-open", file.getFullPathName()};
}
} // namespace qxt::platform
