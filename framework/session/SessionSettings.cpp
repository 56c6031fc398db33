// The product's settings file, shared by every instance in every host, and the default preset.
#include "session/Session.h"
#include "session/SessionText.h"
#include "platform/Paths.h"

namespace qx
{
namespace
{
// The setting is one text, a prefix followed by an index or a full path, as in "factory:3".
// setCurrentAsDefault writes it; loadDefaultPreset and defaultPresetName must parse the same form.
const juce::String defaultPresetKey {"defaultPreset"};
const juce::String factoryPrefix {"factory:"};
const juce::String userPrefix {"user:"};
} // namespace

std::unique_ptr<juce::PropertiesFile> Session::openSettings() const
{
    juce::PropertiesFile::Options options;
    options.applicationName = config.productName;
    options.filenameSuffix = ".settings";
    options.folderName = "Orvane";
    options.osxLibrarySubFolder = "Application Support";

    // The file is placed explicitly: JUCE's Linux default would put "Orvane" straight into
    // the home folder instead of the XDG config folder.
    auto file = platform::settingsFolder().getChildFile(config.productName + ".settings");
    return std::make_unique<juce::PropertiesFile>(file, options);
}

juce::var Session::getSetting(const juce::String& key, const juce::var& defaultValue) const
{
    // A fresh object on every access, so what other instances wrote is always seen.
    auto settings = openSettings();
    // A stored value comes back as text whatever type was set, because setSetting writes
    // toString(); a caller expecting a number has to convert it.
    if (settings->containsKey(key))
        return settings->getValue(key);
    return defaultValue;
}

void Session::setSetting(const juce::String& key, const juce::var& value)
{
    auto settings = openSettings();
    const auto text = value.toString();
    bool changed = false;

    // Empty text means removal, so the next getSetting falls back to its caller's default.
    // clearDefault relies on this.
    if (text.isEmpty())
    {
        if (settings->containsKey(key))
        {
            settings->removeValue(key);
            changed = true;
        }
    }
    else if (! settings->containsKey(key) || settings->getValue(key) != text)
    {
        settings->setValue(key, text);
        changed = true;
    }

    // An unchanged value skips the disk write altogether.
    if (changed)
    {
        settings->getFile().getParentDirectory().createDirectory();
        settings->save();
    }
}

void Session::setCurrentAsDefault()
{
    const juce::ScopedLock sl(lock);
    // The factory index is tested first because loading a factory preset clears presetFile, while
    // loading a user file sets the index to -1. If neither names a source, the stored default
    // stays as it was.
    if (factoryIndex >= 0)
        setSetting(defaultPresetKey, factoryPrefix + juce::String(factoryIndex));
    else if (presetFile.existsAsFile())
        setSetting(defaultPresetKey, userPrefix + presetFile.getFullPathName());

    sendChangeMessage();
}

void Session::clearDefault()
{
    setSetting(defaultPresetKey, juce::String());
    sendChangeMessage();
}

void Session::loadDefaultPreset()
{
    const auto text = getSetting(defaultPresetKey, juce::String()).toString();

    if (text.startsWith(factoryPrefix))
    {
        const auto index = sessiontext::parseLeadingInt(text.fromFirstOccurrenceOf(":", false, false));
        // A suffix without digits parses as 0 and loads nothing here; an index past the end is
        // turned away by loadFactoryPreset.
        if (index > 0)
            loadFactoryPreset(index);
    }
    else if (text.startsWith(userPrefix))
    {
        // A relative or empty path becomes an empty File, which loadUserPreset rejects, so the
        // session keeps its present preset.
        loadUserPreset(sessiontext::fileFromStoredPath(text.fromFirstOccurrenceOf(":", false, false)));
    }
}

juce::String Session::defaultPresetName() const
{
    const auto text = getSetting(defaultPresetKey, juce::String()).toString();

    if (text.startsWith(factoryPrefix))
    {
        const auto index = sessiontext::parseLeadingInt(text.fromFirstOccurrenceOf(":", false, false));
        // An oversized number saturates in parseLeadingInt, so "factory:99999999999" becomes
        // 2147483647 and fails this test instead of wrapping to a valid index.
        if (index >= 0 && index < (int) config.factoryPresets.size())
            return config.factoryPresets[(size_t) index].name;
        return {};
    }

    // Works on the path text alone, without asking the disk whether the file exists.
    if (text.startsWith(userPrefix))
        return juce::File::createFileWithoutCheckingPath(text.fromFirstOccurrenceOf(":", false, false))
            .getFileNameWithoutExtension();

    return {};
}
} // namespace qx
