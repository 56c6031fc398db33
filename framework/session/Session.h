#pragma once

#include "session/SessionConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

namespace qx
{
/** Everything one plug-in instance remembers beyond its raw parameter values.

    The session knows which preset is loaded and what it held when it was loaded,
    keeps the two compare slots A and B, records an undo entry whenever the user
    starts a gesture, keeps the editor's per-instance layout properties and is the
    door to the product's settings file, user preset folder and host state.

    Values inside the session are always normalised (0..1, as a parameter's
    getValue gives them); plain values appear only at the file boundaries (preset
    files, the clipboard and the host state).

    One recursive lock guards the bookkeeping members. The session's operations
    take it themselves; the editor takes it to read the members below, and the
    host-state writer and reader take it on whatever thread the host calls them.
    The audio thread never touches the session.
*/
class Session : public juce::ChangeBroadcaster, public juce::AudioProcessorParameter::Listener
{
public:
    /** One saved state of the session: an undo or redo entry, or the inactive compare slot. */
    struct Snapshot
    {
        std::vector<float> values;     // normalised, every parameter (excluded ones too), in parameter order
        std::vector<float> baseValues; // the preset's values when it was loaded or saved
        juce::String presetName;
        juce::String presetPath; // empty when the preset is not a user file
        int factoryIndex = -1;

        /** Equality as the undo history sees it: values within 1e-4 and the same preset name. */
        bool operator==(const Snapshot& other) const;
        bool operator!=(const Snapshot& other) const { return ! (*this == other); }
    };

    Session(juce::AudioProcessorValueTreeState& tree, SessionConfig config);
    ~Session() override;

    //==============================================================================
    // Values, snapshots and history

    /** The normalised value of every parameter, in parameter order. Takes no lock. */
    std::vector<float> currentValues() const;

    /** Writes normalised values to the parameters, each inside its own gesture, skipping
        those already within 1e-4 of the target. With includedOnly, parameters kept out of
        presets are left alone. Callers hold the lock. */
    void applyValues(const std::vector<float>& values, bool includedOnly);

    /** The current state as an undo entry. Callers hold the lock. */
    Snapshot capture() const;

    /** Brings a snapshot back: its values, base values, preset name, factory index and preset file. */
    void restore(const Snapshot& snapshot, bool includedOnly);

    /** Records the current state in the undo history unless it equals the newest entry.
        Callers hold the lock. */
    void pushUndo();

    /** Switches the compare slot (0 = A, 1 = B). */
    void selectSlot(int newSlot);

    /** The undo step: drops entries equal to the current state, then restores the newest one. */
    void undo();

    /** The redo step: restores the newest redo entry. */
    void redo();

    /** Copies the current state into the inactive slot. */
    void copyToOtherSlot();

    juce::var getUiProperty(const juce::Identifier& name, const juce::var& defaultValue) const;
    void setUiProperty(const juce::Identifier& name, const juce::var& value);

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    //==============================================================================
    // Presets

    /** Loads factory preset `index`; an index outside the list is ignored. */
    void loadFactoryPreset(int index);

    /** Normalised values for a list of plain preset values: included parameters start from
        their defaults, excluded ones keep their current values. Callers hold the lock. */
    std::vector<float> valuesForPreset(const std::vector<PresetValue>& presetValues) const;

    /** The product's user preset folder. Looking it up does not create it. */
    juce::File presetFolder() const;

    /** The user preset files, in the order the preset menu lists them. */
    juce::Array<juce::File> userPresets() const;

    /** Preset XML of the current values under the given name. */
    std::unique_ptr<juce::XmlElement> createPresetXml(const juce::String& name) const;

    /** Applies preset XML. Returns false, changing nothing, when it is not this product's preset.
        With makeCurrent the preset becomes the current one (named, unmodified, tied to `file`). */
    bool applyPresetXml(const juce::XmlElement& xml, const juce::File& file, bool makeCurrent);

    /** The current values as preset text, as the clipboard carries them. */
    juce::String toPresetText() const;

    /** Applies preset text from the clipboard: the values change, the current preset stays. */
    void applyPresetText(const juce::String& text);

    /** Steps through factory and user presets (-1 previous, +1 next), wrapping around. */
    void stepPreset(int delta);

    /** True when an included parameter differs from what the current preset held. */
    bool isModified() const;

    /** Loads a user preset file and makes it current; false when it cannot be read or is refused. */
    bool loadUserPreset(const juce::File& file);

    //==============================================================================
    // Preset files

    /** The file-name stem a typed preset name is saved under: the trimmed name without the
        characters a file name cannot hold. Empty means the name counts as blank. */
    static juce::String presetFileStem(const juce::String& typedName);

    /** Save as: writes the current values under the typed name into the preset folder,
        replacing a file of that name, and makes it the current preset. False when the name
        is blank or the file could not be written. */
    bool savePresetAs(const juce::String& typedName);

    /** Renames the preset file `file` to the typed name. False, with files and session
        unchanged, when the name is blank, the file is not a preset inside the folder, another
        file already has the name, or the write fails. */
    bool renamePreset(const juce::File& file, const juce::String& typedName);

    /** Moves a preset file of the folder to the Trash; false when it is outside the folder or
        the move failed. */
    bool deletePreset(const juce::File& file);

    /** Copies a chosen preset file into the folder (under a free name) and loads it. False when
        it is not this product's preset or cannot be copied. */
    bool importPreset(const juce::File& chosen);

    /** Creates the preset folder and shows it in the desktop's file manager. */
    void revealPresetFolder() const;

    //==============================================================================
    // Settings shared by every instance of the product

    std::unique_ptr<juce::PropertiesFile> openSettings() const;
    juce::var getSetting(const juce::String& key, const juce::var& defaultValue) const;
    void setSetting(const juce::String& key, const juce::var& value);
    void setCurrentAsDefault();
    void clearDefault();
    void loadDefaultPreset();

    /** The name of the preset new instances start with, or empty when no default is stored. */
    juce::String defaultPresetName() const;

    //==============================================================================
    // Host state

    /** Fills destData with the host-state blob: the parameter tree plus the session tree. */
    void writeState(juce::AudioProcessorValueTreeState& tree, juce::MemoryBlock& destData);

    /** Loads a host-state blob; anything that is not this product's state is ignored. */
    void readState(juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes);

    juce::ValueTree valuesToTree(const juce::Identifier& type, const std::vector<float>& values) const;
    std::vector<float> valuesFromTree(const juce::ValueTree& tree, std::vector<float> fallback) const;

    //==============================================================================
    // Read by the editor under `lock`; written only by the session's operations.

    juce::AudioProcessorValueTreeState& valueTreeState;
    SessionConfig config;
    juce::Array<juce::RangedAudioParameter*> params;
    std::vector<bool> included;

    juce::CriticalSection lock;
    std::vector<float> baseValues;
    juce::String presetName;
    int factoryIndex = 0;
    juce::File presetFile;
    int slot = 0;
    std::optional<Snapshot> otherSlot;
    std::vector<Snapshot> undoStack;
    std::vector<Snapshot> redoStack;
    bool applying = false;
    juce::ValueTree uiState;

    /** Most entries the undo and redo histories hold together. */
    static constexpr size_t maxHistory = 64;

private:
    JUCE_DECLARE_NON_COPYABLE(Session)
    JUCE_DECLARE_NON_MOVEABLE(Session)
};
} // namespace qx
