// The host-state blob: the parameter tree with the session's bookkeeping inside it, in JUCE's
// binary XML form. Hosts keep it inside their project files, so its layout never changes.
#include "session/Session.h"
#include "session/SessionText.h"

namespace qx
{
namespace ids
{
// These names are written into saved states and looked up again on load, so a changed spelling
// would make readState miss the values of existing projects.
const juce::Identifier session {"QX_SESSION"};
const juce::Identifier base {"BASE"};
const juce::Identifier other {"OTHER"};
const juce::Identifier otherBase {"OTHER_BASE"};
// PARAM, id and value are also the names AudioProcessorValueTreeState gives its own children,
// which lets dropNonFiniteValues match them in the loaded tree.
const juce::Identifier param {"PARAM"};
const juce::Identifier id {"id"};
const juce::Identifier value {"value"};
const juce::Identifier name {"name"};
const juce::Identifier factory {"factory"};
const juce::Identifier user {"user"};
const juce::Identifier slot {"slot"};
const juce::Identifier otherName {"otherName"};
const juce::Identifier otherFactory {"otherFactory"};
const juce::Identifier otherUser {"otherUser"};
const juce::Identifier stateVersion {"stateVersion"};
} // namespace ids

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

/** The XML text of a binary XML blob, or nothing when the blob is not one. */
std::unique_ptr<juce::XmlElement> xmlFromBlob(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return {};

    auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != binaryXmlMagic)
        return {};

    // A stored length of 2^31 or more turns negative in the cast and is refused along with zero.
    const auto length = (int) juce::ByteOrder::littleEndianInt(bytes + 4);
    if (length <= 0)
        return {};

    // The smaller count wins, so a cut-off blob is not read past its end: 108 bytes that announce
    // 200 yield at most 100.
    auto available = juce::jmin(sizeInBytes - 8, length);
    auto* text = bytes + 8;
    // The text ends at the first zero byte if one comes before the limit; the blob need not hold a
    // terminator.
    for (int i = 0; i < available; ++i)
    {
        if (text[i] == 0)
        {
            available = i;
            break;
        }
    }

    return juce::parseXML(juce::String::fromUTF8(text, available));
}

/** A factory index as a stored state names it; one outside the factory list names none. */
int factoryIndexFrom(const juce::var& stored, size_t factoryCount)
{
    // A void var would convert to 0 and so name the first factory preset, hence the explicit -1.
    // With 10 presets, 9 stays 9 while 10 becomes -1.
    const int index = stored.isVoid() ? -1 : (int) stored;
    return index >= 0 && index < (int) factoryCount ? index : -1;
}

/** Removes parameter values that are not finite numbers from a loaded parameter tree, so the
    parameter tree falls back to the parameter's default instead of handing NaN to it. */
void dropNonFiniteValues(juce::ValueTree& state)
{
    // Looks at direct children only; the value lists inside the session node are checked by
    // valuesFromTree instead.
    for (auto child : state)
        if (child.hasType(ids::param) && child.hasProperty(ids::value)
            && ! sessiontext::finitePlainValue((double) child.getProperty(ids::value)).has_value())
            child.removeProperty(ids::value, nullptr);
}
} // namespace

//==============================================================================
juce::ValueTree Session::valuesToTree(const juce::Identifier& type, const std::vector<float>& values) const
{
    juce::ValueTree tree(type);
    const auto count = juce::jmin(values.size(), (size_t) params.size());
    for (size_t i = 0; i < count; ++i)
    {
        auto* p = params[(int) i];
        juce::ValueTree child(ids::param);
        child.setProperty(ids::id, p->getParameterID(), nullptr);
        // Stored in the parameter's own units: 0.5 on a linear 0 to 10 range is written as 5, and
        // valuesFromTree turns it back into 0.5.
        child.setProperty(ids::value, (double) p->convertFrom0to1(values[i]), nullptr);
        tree.appendChild(child, nullptr);
    }
    return tree;
}

std::vector<float> Session::valuesFromTree(const juce::ValueTree& tree, std::vector<float> fallback) const
{
    // Matches by parameter ID, not position, so a tree with reordered or unknown entries still
    // loads. Parameters it does not mention keep their fallback, and an invalid tree, having no
    // children, returns the fallback whole.
    for (const auto& child : tree)
    {
        const auto childId = child.getProperty(ids::id).toString();
        for (int i = 0; i < params.size() && (size_t) i < fallback.size(); ++i)
        {
            if (params[i]->getParameterID() != childId)
                continue;

            // A value that is not a finite number is treated as absent: the fallback stays.
            auto plain = sessiontext::finitePlainValue((double) child.getProperty(ids::value, 0.0));
            if (plain.has_value())
                fallback[(size_t) i] = params[i]->convertTo0to1(*plain);
        }
    }
    return fallback;
}

//==============================================================================
void Session::writeState(juce::AudioProcessorValueTreeState& tree, juce::MemoryBlock& destData)
{
    // A copy, so the session node added below does not reach the live tree.
    auto state = tree.copyState();
    state.setProperty(ids::stateVersion, 1, nullptr);

    {
        const juce::ScopedLock sl(lock);

        // Every old copy goes, not just the first, so repeated saves never stack them.
        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild(i).hasType(ids::session))
                state.removeChild(i, nullptr);

        juce::ValueTree s(ids::session);
        s.setProperty(ids::name, presetName, nullptr);
        s.setProperty(ids::factory, factoryIndex, nullptr);
        s.setProperty(ids::user, presetFile.getFullPathName(), nullptr);
        s.setProperty(ids::slot, slot, nullptr);
        s.appendChild(valuesToTree(ids::base, baseValues), nullptr);

        if (otherSlot.has_value())
        {
            s.setProperty(ids::otherName, otherSlot->presetName, nullptr);
            s.setProperty(ids::otherFactory, otherSlot->factoryIndex, nullptr);
            s.setProperty(ids::otherUser, otherSlot->presetPath, nullptr);
            s.appendChild(valuesToTree(ids::other, otherSlot->values), nullptr);
            s.appendChild(valuesToTree(ids::otherBase, otherSlot->baseValues), nullptr);
        }

        // A ValueTree refers to shared data and has one parent, so the copy keeps the session's
        // own uiState out of the saved tree.
        if (uiState.isValid())
            s.appendChild(uiState.createCopy(), nullptr);

        state.appendChild(s, nullptr);
    }

    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary(*xml, destData);
}

void Session::readState(juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes)
{
    auto xml = xmlFromBlob(data, sizeInBytes);
    // Nothing has been changed yet at this point, so a foreign or damaged blob leaves the session
    // as it was.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase(tree.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml(*xml);
    if (! newState.isValid())
        return;

    // Must come before replaceState, which passes the values on to the parameters.
    dropNonFiniteValues(newState);
    // The session node stays inside newState and so becomes part of the live tree; that is the old
    // copy writeState strips on the next save.
    const auto s = newState.getChildWithName(ids::session);
    tree.replaceState(newState);

    const juce::ScopedLock sl(lock);
    undoStack.clear();
    redoStack.clear();
    // Taken after replaceState, so it holds the loaded parameter values, the fallback for
    // baseValues and for the other slot's values.
    const auto current = currentValues();
    const auto factoryCount = config.factoryPresets.size();

    if (s.isValid())
    {
        presetName = s.getProperty(ids::name).toString();
        factoryIndex = factoryIndexFrom(s.getProperty(ids::factory), factoryCount);
        presetFile = sessiontext::fileFromStoredPath(s.getProperty(ids::user).toString());
        slot = (int) s.getProperty(ids::slot, 0) > 0 ? 1 : 0;

        auto base = s.getChildWithName(ids::base);
        baseValues = base.isValid() ? valuesFromTree(base, current) : current;

        otherSlot.reset();
        auto other = s.getChildWithName(ids::other);
        if (other.isValid())
        {
            Snapshot snapshot;
            snapshot.values = valuesFromTree(other, current);
            // Without an OTHER_BASE node the slot's own values serve as its base.
            snapshot.baseValues = valuesFromTree(s.getChildWithName(ids::otherBase), snapshot.values);
            snapshot.presetName = s.getProperty(ids::otherName).toString();
            snapshot.presetPath = sessiontext::fileFromStoredPath(s.getProperty(ids::otherUser).toString()).getFullPathName();
            snapshot.factoryIndex = factoryIndexFrom(s.getProperty(ids::otherFactory), factoryCount);
            otherSlot = std::move(snapshot);
        }

        // Looked up by the type uiState already has; when the state holds no such node, the
        // current UI properties stay.
        auto ui = s.getChildWithName(uiState.getType());
        if (ui.isValid())
            uiState = ui.createCopy();
    }
    else
    {
        // With no session node the loaded parameter values become the base, and the earlier preset
        // and slot details are dropped.
        baseValues = current;
        presetName = "Untitled";
        factoryIndex = -1;
        presetFile = juce::File();
        slot = 0;
        otherSlot.reset();
    }

    sendChangeMessage();
}
} // namespace qx
