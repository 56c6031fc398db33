#include "core/platform/Platform.h"
#include "core/platform/Spawn.h"
#include "platform/Paths.h"

#import <Foundation/Foundation.h>

namespace qxt::platform
{
juce::File configFolder()
{
    return qx::platform::userLibraryFolder().getChildFile("Application Support");
}

juce::File temporaryFolder()
{
    @autoreleasepool
    {
        return juce::File(juce::String::fromUTF8([NSTemporaryDirectory() UTF8String]));
    }
}

const juce::Array<PluginFormat>& pluginFormats()
{
    static const juce::Array<PluginFormat> formats{
        PluginFormat{".component", "AU", "Library/Audio/Plug-Ins/Components", "Library/Audio/Plug-Ins/Components"},
        PluginFormat{".vst3", "VST3", "Library/Audio/Plug-Ins/VST3", "Library/Audio/Plug-Ins/VST3"}};
    return formats;
}

juce::File systemPluginBase()
{
    return juce::File("/");
}

juce::File userPluginBase()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

juce::String installedFormatsText()
{
    return "Audio Unit and VST3";
}

juce::StringArray unpackCommand(const juce::File& archive, const juce::File& folder)
{
    return {"/usr/bin/ditto", "-x", "-k", archive.getFullPathName(), folder.getFullPathName()};
}

juce::StringArray copyCommand(const juce::File& source, const juce::File& target)
{
    return {"/usr/bin/ditto", source.getFullPathName(), target.getFullPathName()};
}

juce::String shellCopy(const juce::String& source, const juce::String& target)
{
    return "/usr/bin/ditto " + source + " " + target;
}

juce::String shellRemove(const juce::String& path)
{
    return "/bin/rm -rf " + path;
}

juce::String shellMakeFolder(const juce::String& path)
{
    return "/bin/mkdir -p " + path;
}

juce::String shellMove(const juce::String& source, const juce::String& target)
{
    return "/bin/mv -f " + source + " " + target;
}

int runElevated(const juce::String& command, juce::String& output)
{
    // The system's administrator prompt runs the command through AppleScript.
    const auto escaped = command.replace("\\", "\\\\").replace("\"", "\\\"");
    const auto script = "do shell script \"" + escaped + "\" with administrator privileges";
    const auto outcome =
        spawnAndWait({"/usr/bin/osascript", "-e", script}, &output, 120000, [] { return callerShouldStop(); });
    if (!outcome.started)
        return -1;
    if (outcome.exited && outcome.exitCode == 0)
        return 0;
    // osascript ends with status 1 for every error; a dismissed prompt is its error -128.
    if (outcome.exited && output.contains("(-128)"))
        return 126;
    return outcome.exited ? juce::jmax(1, outcome.exitCode) : -1;
}

void refreshPluginRegistry()
{
    // The registrar is restarted by the system and then finds the new Audio Unit.
    spawnAndWait({"/usr/bin/killall", "-9", "AudioComponentRegistrar"}, nullptr, 120000,
                 [] { return callerShouldStop(); });
}

juce::String fallbackMachineName()
{
    @autoreleasepool
    {
        const auto version = [[NSProcessInfo processInfo] operatingSystemVersion];
        return "Mac OSX " + juce::String((int)version.majorVersion) + "." + juce::String((int)version.minorVersion);
    }
}

juce::StringArray openFileCommand(const juce::File& file)
{
    return {"/usr/bin/open", file.getFullPathName()};
}
} // namespace qxt::platform
