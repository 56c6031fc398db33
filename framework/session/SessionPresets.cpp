/*
 * Moves presets in and out of the session, whether they come from the built-in list, a file or
 * pasted text. A load records an undo entry, has valuesForPreset turn plain values into a full
 * normalised vector, and applies that vector. When the preset becomes the current one, the
 * resulting values also become the baseline that isModified compares against. stepPreset sits on
 * top and treats the factory presets followed by the sorted user files as one ring.
 */
#include "session/Session.h"
#include "session/SessionText.h"
#include "platform/Paths.h"

namespace qx
{
namespace
{
const juce::String presetTag {"OrvanePreset"};
const juce::String paramTag {"Param"};
const juce::String presetExtension {".qxpreset"};
} // namespace

//==============================================================================
void Session::loadFactoryPreset(int index)
{
    if (index < 0 || index >= (int) config.factoryPresets.size())
        return;

    const juce::ScopedLock sl(lock);
    const auto& preset = config.factoryPresets[(size_t) index];
    // Must come before applyValues: pushUndo records the state as it is now, so a later call would
    // store the new preset instead of the one being left.
    pushUndo();
    applyValues(valuesForPreset(preset.values), true);
    // Read back from the parameters rather than taken from the computed vector, so the baseline is
    // what they really hold and a fresh load does not count as modified.
    baseValues = currentValues();
    presetName = preset.name;
    factoryIndex = index;
    presetFile = juce::File();
    sendChangeMessage();
}

std::vector<float> Session::valuesForPreset(const std::vector<PresetValue>& presetValues) const
{
    // Starting from the current values is what leaves excluded parameters untouched; the next loop
    // resets just the included ones.
    auto result = currentValues();

    for (int i = 0; i < params.size(); ++i)
        if (included[(size_t) i])
            result[(size_t) i] = params[i]->getDefaultValue();

    for (const auto& entry : presetValues)
    {
        // A value that is not a number says nothing about the parameter: it keeps its default.
        auto plain = sessiontext::finitePlainValue(entry.value);
        if (! plain.has_value())
            continue;

        // An id that matches no included parameter has no effect, and when an id is listed twice
        // the later finite value wins.
        for (int i = 0; i < params.size(); ++i)
            if (included[(size_t) i] && params[i]->getParameterID() == entry.id)
                result[(size_t) i] = params[i]->convertTo0to1(*plain);
    }

    return result;
}

//==============================================================================
juce::File Session::presetFolder() const
{
    return platform::presetRootFolder().getChildFile(config.productName);
}

juce::Array<juce::File> Session::userPresets() const
{
    auto files = presetFolder().findChildFiles(juce::File::findFiles, false, "*" + presetExtension, juce::File::FollowSymlinks::no);

    // Names equal but for case are kept in one fixed order, so stepping through them is stable.
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        // Natural order without regard to case puts "Lead 2" before "Lead 10".
        auto order = a.getFileNameWithoutExtension().compareNatural(b.getFileNameWithoutExtension(), false);
        return order != 0 ? order < 0 : a.getFullPathName() < b.getFullPathName();
    });
    return files;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> Session::createPresetXml(const juce::String& name) const
{
    auto xml = std::make_unique<juce::XmlElement>(presetTag);
    xml->setAttribute("product", config.productName);
    xml->setAttribute("format", "1");
    xml->setAttribute("name", name);

    const juce::ScopedLock sl(lock);
    for (int i = 0; i < params.size(); ++i)
    {
        if (! included[(size_t) i])
            continue;

        auto* p = params[i];
        auto* child = xml->createNewChildElement(paramTag);
        child->setAttribute("id", p->getParameterID());
        // Stored in plain units; valuesForPreset converts back with convertTo0to1 on loading.
        child->setAttribute("value", (double) p->convertFrom0to1(p->getValue()));
    }
    return xml;
}

bool Session::applyPresetXml(const juce::XmlElement& xml, const juce::File& file, bool makeCurrent)
{
    if (! xml.getTagName().equalsIgnoreCase(presetTag))
        return false;

    // XML without a product attribute passes; a different product name is refused. Both checks
    // precede pushUndo, so a refusal leaves the history alone too.
    if (xml.hasAttribute("product") && xml.getStringAttribute("product") != config.productName)
        return false;

    std::vector<PresetValue> values;
    for (auto* child : xml.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase(paramTag))
            continue;

        // valuesForPreset drops values that are not finite, so "nan" or "1e99" leaves the
        // parameter at its default instead of reaching it.
        values.push_back({child->getStringAttribute("id"), (float) child->getDoubleAttribute("value", 0.0)});
    }

    const juce::ScopedLock sl(lock);
    pushUndo();
    applyValues(valuesForPreset(values), true);

    // Without makeCurrent the old name and baseline stay, so pasted values show up as edits to the
    // current preset.
    if (makeCurrent)
    {
        baseValues = currentValues();
        presetName = xml.hasAttribute("name") ? xml.getStringAttribute("name") : file.getFileNameWithoutExtension();
        factoryIndex = -1;
        presetFile = file;
    }

    sendChangeMessage();
    return true;
}

juce::String Session::toPresetText() const
{
    juce::String name;
    {
        const juce::ScopedLock sl(lock);
        name = presetName;
    }
    return createPresetXml(name)->toString();
}

void Session::applyPresetText(const juce::String& text)
{
    // parseXML gives null for text that is not well-formed XML, so pasting ordinary text does
    // nothing.
    if (auto xml = juce::parseXML(text))
        applyPresetXml(*xml, juce::File(), false);
}

void Session::stepPreset(int delta)
{
    // The folder is scanned before the lock is taken, so this disk access does not hold up other
    // threads waiting for it.
    const auto users = userPresets();
    const int factoryCount = (int) config.factoryPresets.size();
    const int total = factoryCount + users.size();
    if (total == 0)
        return;

    int target = 0;
    {
        const juce::ScopedLock sl(lock);
        int position = factoryIndex;
        if (position < 0)
        {
            // File equality of the platform: on a case-sensitive file system "Bass" and
            // "bass" are two presets.
            auto found = users.indexOf(presetFile);
            // A current preset missing from the list gets a stand-by position: going forward, -1 +
            // 1 lands on entry 0; going back, 0 - 1 wraps to the last entry.
            position = found >= 0 ? factoryCount + found : (delta > 0 ? -1 : 0);
        }
        // C++ keeps the sign in %, hence the second round: with 5 presets, stepping back from 0
        // gives -1 % 5 = -1, then (5 - 1) % 5 = 4.
        target = (total + (position + delta) % total) % total;
    }

    if (target < factoryCount)
        loadFactoryPreset(target);
    else
        loadUserPreset(users[target - factoryCount]);
}

bool Session::isModified() const
{
    const juce::ScopedLock sl(lock);
    auto current = currentValues();
    // Without a baseline of matching length there is nothing to compare, and this also keeps the
    // indexing below in range.
    if (current.size() != baseValues.size())
        return true;

    for (size_t i = 0; i < current.size(); ++i)
        if (included[i] && std::abs(current[i] - baseValues[i]) > 1.0e-4f)
            return true;

    return false;
}

bool Session::loadUserPreset(const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    if (auto xml = juce::parseXML(file))
        return applyPresetXml(*xml, file, true);

    return false;
}
} // namespace qx
