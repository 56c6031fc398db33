#pragma once

#include "core/Products.h"

namespace qxt::platform
{
/** The user's folder for application settings: on Linux the XDG config folder
    ($XDG_CONFIG_HOME when it is an absolute path, else ~/.config); on macOS
    ~/Library/Application Support. */
juce::File configFolder();

/** The folder new scratch folders go in ($TMPDIR when absolute, else /tmp). */
juce::File temporaryFolder();

/** The plug-in formats installed on this platform, in order. */
const juce::Array<PluginFormat>& pluginFormats();

/** The formats the success text names, e.g. "VST3" or "Audio Unit and VST3". */
juce::String installedFormatsText();

/** The default plug-in bases: the system's first, the user's second. */
juce::File systemPluginBase();
juce::File userPluginBase();

/** The argument list that unpacks a zip archive into a folder. */
juce::StringArray unpackCommand(const juce::File& archive, const juce::File& folder);

/** The argument list that copies a bundle to a new path, keeping links and modes. */
juce::StringArray copyCommand(const juce::File& source, const juce::File& target);

/** Shell command texts for privileged placement; arguments arrive already quoted. */
juce::String shellCopy(const juce::String& quotedSource, const juce::String& quotedTarget);
juce::String shellRemove(const juce::String& quotedPath);
juce::String shellMakeFolder(const juce::String& quotedPath);
juce::String shellMove(const juce::String& quotedSource, const juce::String& quotedTarget);

/** Runs a shell command through the system's administrator prompt; exit status as
    qxt::ElevatedRunner describes (126 or 127 mean the prompt was dismissed or refused). */
int runElevated(const juce::String& command, juce::String& output);

/** Makes the system notice newly installed plug-ins where it keeps a registry of them. */
void refreshPluginRegistry();

/** The computer name sent with a sign-in when the host name is empty. */
juce::String fallbackMachineName();

/** The command that opens a file with the system's default handler. */
juce::StringArray openFileCommand(const juce::File& file);
} // namespace qxt::platform
