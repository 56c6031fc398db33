// The preset file actions of the editor's menus: save as, rename, delete, import, reveal.
#include "session/Session.h"
#include "platform/Reveal.h"
#include "platform/Trash.h"

namespace qx
{
namespace
{
const juce::String presetExtension {".qxpreset"};

bool isPresetRoot(const juce::XmlElement& xml)
{
    return xml.getTagName().equalsIgnoreCase("OrvanePreset");
}

/** The file of that exact name directly inside the folder, or no file when the name cannot be
    one. Built by hand: File::getChildFile reads a leading "~" or ".." as a path, so a preset
    called "~x" would land outside the folder. */
juce::File childNamed(const juce::File& folder, const juce::String& fileName)
{
    if (fileName.isEmpty() || fileName.containsChar('/') || fileName == "." || fileName == "..")
        return {};

    juce::File file(folder.getFullPathName() + "/" + fileName);
    return file.getParentDirectory() == folder && file.getFileName() == fileName ? file : juce::File();
}

juce::File presetFileIn(const juce::File& folder, const juce::String& stem)
{
    return stem.isEmpty() ? juce::File() : childNamed(folder, stem + presetExtension);
}

/** The first free name for an imported file: its own, else with a bracketed number after it. */
juce::File freePresetFileIn(const juce::File& folder, const juce::String& stem)
{
    auto file = presetFileIn(folder, stem);
    for (int n = 2; file != juce::File() && file.exists(); ++n)
        file = presetFileIn(folder, stem + " (" + juce::String(n) + ")");
    return file;
}

std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    return juce::parseXML(file);
}
} // namespace

juce::String Session::presetFileStem(const juce::String& typedName)
{
    // A name made only of characters a file name cannot hold leaves nothing: that is a blank
    // name, never a file called ".qxpreset".
    return juce::File::createLegalFileName(typedName.trim()).trim();
}

bool Session::savePresetAs(const juce::String& typedName)
{
    const auto name = typedName.trim();
    if (name.isEmpty())
        return false;

    const auto folder = presetFolder();
    const auto target = presetFileIn(folder, presetFileStem(name));
    if (target == juce::File())
        return false;

    if (! folder.createDirectory())
        return false;

    if (! createPresetXml(name)->writeTo(target))
        return false;

    const juce::ScopedLock sl(lock);
    baseValues = currentValues();
    presetName = name;
    factoryIndex = -1;
    presetFile = target;
    sendChangeMessage();
    return true;
}

bool Session::renamePreset(const juce::File& file, const juce::String& typedName)
{
    const auto name = typedName.trim();
    if (name.isEmpty())
        return false;

    const auto folder = presetFolder();
    if (! file.isAChildOf(folder))
        return false;

    auto xml = parseFile(file);
    if (xml == nullptr || ! isPresetRoot(*xml))
        return false;

    const auto target = presetFileIn(folder, presetFileStem(name));
    if (target == juce::File())
        return false;

    // Compared as the file system compares names: where case matters, "Bass" and "bass" are
    // two presets and renaming one to the other must not overwrite it.
    if (target.exists() && target != file)
        return false;

    xml->setAttribute("name", name);
    if (! xml->writeTo(target))
        return false;

    if (target != file)
        file.deleteFile();

    const juce::ScopedLock sl(lock);
    if (file == presetFile)
    {
        presetFile = target;
        presetName = name;
    }

    if (getSetting("defaultPreset", {}).toString() == "user:" + file.getFullPathName())
        setSetting("defaultPreset", "user:" + target.getFullPathName());

    sendChangeMessage();
    return true;
}

bool Session::deletePreset(const juce::File& file)
{
    if (! file.isAChildOf(presetFolder()))
        return false;

    if (! platform::moveToTrash(file))
        return false;

    const juce::ScopedLock sl(lock);
    if (file == presetFile)
    {
        presetFile = juce::File();
        presetName << " (deleted)";
    }
    sendChangeMessage();
    return true;
}

bool Session::importPreset(const juce::File& chosen)
{
    if (chosen == juce::File())
        return false;

    auto xml = parseFile(chosen);
    if (xml == nullptr || ! isPresetRoot(*xml))
        return false;
    if (xml->hasAttribute("product") && xml->getStringAttribute("product") != config.productName)
        return false;

    const auto folder = presetFolder();
    if (! folder.createDirectory())
        return false;

    auto target = chosen;
    if (chosen.getParentDirectory() != folder)
    {
        target = freePresetFileIn(folder, chosen.getFileNameWithoutExtension());
        if (target == juce::File() || ! chosen.copyFileTo(target))
            return false;
    }

    auto copied = parseFile(target);
    return copied != nullptr && applyPresetXml(*copied, target, true);
}

void Session::revealPresetFolder() const
{
    const auto folder = presetFolder();
    folder.createDirectory();
    platform::revealToUser(folder);
}
} // namespace qx
