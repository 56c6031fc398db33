/*
 * Keeps preset identity, base values, two comparison slots and an undo history in step with the
 * processor's parameters. capture packs the current state into a Snapshot and restore puts one
 * back; undo, redo and slot selection are exchanges of such snapshots. A parameter gesture started
 * on the message thread records the state before the change, while the applying flag stops the
 * session's own writes from doing so. The lock guards this shared state, and capture and restore
 * leave taking it to their callers.
 */
#include "session/Session.h"
#include "session/SessionText.h"

#include <cmath>

namespace qx
{
namespace
{
// Two normalised values closer than this are the same setting: parameters this close are
// neither rewritten nor reported to the host, and undo entries this close are not kept twice.
constexpr float valueTolerance = 1.0e-4f;

// readState finds the saved UI node by this type, so the name is part of the stored layout.
const juce::Identifier uiType {"UI"};
} // namespace

//==============================================================================
bool Session::Snapshot::operator==(const Snapshot& other) const
{
    if (values.size() != other.values.size())
        return false;

    for (size_t i = 0; i < values.size(); ++i)
        if (std::abs(values[i] - other.values[i]) > valueTolerance)
            return false;

    // Base values, path and factory index do not count towards equality.
    return presetName == other.presetName;
}

//==============================================================================
Session::Session(juce::AudioProcessorValueTreeState& tree, SessionConfig configToUse)
    : valueTreeState(tree), config(std::move(configToUse))
{
    // params and included grow together, so index i means the same parameter in both and in the
    // value vectors.
    for (auto* p : valueTreeState.processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            params.add(ranged);
            included.push_back(! config.excludedIds.contains(ranged->getParameterID()));
            ranged->addListener(this);
        }
    }

    baseValues = currentValues();
    presetName = config.factoryDefaultName();
    factoryIndex = 0;
    uiState = juce::ValueTree(uiType);

    loadDefaultPreset();

    // A new instance starts with nothing to undo, whatever the default preset recorded.
    const juce::ScopedLock sl(lock);
    undoStack.clear();
    redoStack.clear();
}

Session::~Session()
{
    for (auto* p : params)
        p->removeListener(this);
}

//==============================================================================
std::vector<float> Session::currentValues() const
{
    std::vector<float> values;
    values.reserve((size_t) params.size());
    for (auto* p : params)
        values.push_back(p->getValue());
    return values;
}

void Session::applyValues(const std::vector<float>& values, bool includedOnly)
{
    // The previous flag is kept and put back, so a nested call does not clear it for the outer
    // one.
    const auto wasApplying = applying;
    applying = true;

    const auto count = juce::jmin(values.size(), (size_t) params.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (includedOnly && ! included[i])
            continue;

        auto* p = params[(int) i];
        if (std::abs(p->getValue() - values[i]) <= valueTolerance)
            continue;

        // Gestures reach this object's own parameterGestureChanged, which applying keeps from
        // recording undo steps.
        p->beginChangeGesture();
        p->setValueNotifyingHost(values[i]);
        p->endChangeGesture();
    }

    applying = wasApplying;
}

Session::Snapshot Session::capture() const
{
    Snapshot s;
    s.values = currentValues();
    s.baseValues = baseValues;
    s.presetName = presetName;
    s.presetPath = presetFile.getFullPathName();
    s.factoryIndex = factoryIndex;
    return s;
}

void Session::restore(const Snapshot& snapshot, bool includedOnly)
{
    applyValues(snapshot.values, includedOnly);
    baseValues = snapshot.baseValues;
    presetName = snapshot.presetName;
    factoryIndex = snapshot.factoryIndex;
    presetFile = sessiontext::fileFromStoredPath(snapshot.presetPath);
}

void Session::pushUndo()
{
    const juce::ScopedLock sl(lock);
    auto s = capture();

    if (! undoStack.empty() && undoStack.back() == s)
        return;

    undoStack.push_back(std::move(s));
    if (undoStack.size() > maxHistory)
        undoStack.erase(undoStack.begin());

    // A new step starts a new branch, so what was undone before can no longer be redone.
    redoStack.clear();
    sendChangeMessage();
}

void Session::selectSlot(int newSlot)
{
    const juce::ScopedLock sl(lock);
    if (newSlot == slot)
        return;

    // On first use the other slot starts as a copy of the current state: going from 0 to 1 then
    // changes no parameter, and both slots hold the same values until one is edited.
    auto current = capture();
    if (! otherSlot.has_value())
        otherSlot = current;

    // Excluded parameters (power, meter) are not part of what A and B compare.
    restore(*otherSlot, true);
    otherSlot = std::move(current);
    slot = newSlot;

    // Entries recorded in the slot being left would otherwise be restored into the new one.
    undoStack.clear();
    redoStack.clear();
    sendChangeMessage();
}

void Session::undo()
{
    const juce::ScopedLock sl(lock);
    auto current = capture();

    // An entry equal to what is on screen would make the step look like it did nothing.
    while (! undoStack.empty() && undoStack.back() == current)
        undoStack.pop_back();

    if (undoStack.empty())
        return;

    auto target = std::move(undoStack.back());
    undoStack.pop_back();
    // current was captured before the restore below, so redo can return to it.
    redoStack.push_back(std::move(current));
    restore(target, false);
    sendChangeMessage();
}

void Session::redo()
{
    const juce::ScopedLock sl(lock);
    if (redoStack.empty())
        return;

    auto target = std::move(redoStack.back());
    redoStack.pop_back();
    // Pushed directly because pushUndo would clear the redo entries still waiting.
    undoStack.push_back(capture());
    restore(target, false);
    sendChangeMessage();
}

void Session::copyToOtherSlot()
{
    const juce::ScopedLock sl(lock);
    otherSlot = capture();
    sendChangeMessage();
}

//==============================================================================
juce::var Session::getUiProperty(const juce::Identifier& name, const juce::var& defaultValue) const
{
    const juce::ScopedLock sl(lock);
    return uiState.getProperty(name, defaultValue);
}

void Session::setUiProperty(const juce::Identifier& name, const juce::var& value)
{
    const juce::ScopedLock sl(lock);
    uiState.setProperty(name, value, nullptr);
}

//==============================================================================
void Session::parameterValueChanged(int, float) {}

void Session::parameterGestureChanged(int, bool gestureIsStarting)
{
    // The gesture's start comes before the value moves, so the snapshot holds the old setting and
    // one drag gives one step.
    if (! gestureIsStarting)
        return;

    // Only the editor's gestures are the user's; a host automating from another thread
    // must not fill the undo history.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
        return;

    // The lock is re-entrant, so pushUndo can take it again.
    const juce::ScopedLock sl(lock);
    if (! applying)
        pushUndo();
}
} // namespace qx
