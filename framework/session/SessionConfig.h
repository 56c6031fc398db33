#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qx
{
/** One parameter setting of a factory preset, in the parameter's own units
    (dB, us, ms, %, a choice index, 0 or 1 for a switch). The session converts it
    with the parameter's normalisation when the preset is applied. */
struct PresetValue
{
    juce::String id;
    float value = 0.0f;
};

/** One built-in preset. Parameters it does not list take their defaults when it is applied. */
struct FactoryPreset
{
    juce::String category; // submenu of the preset menu; empty for the top level
    juce::String name;
    std::vector<PresetValue> values;
};

/** What a product's processor hands to its session. The framework code is
    product-neutral: the two plug-ins differ only in this data. */
struct SessionConfig
{
    juce::String productName;                  // also names the settings file and the preset folder
    std::vector<FactoryPreset> factoryPresets; // in menu order; the first names a new instance's preset
    juce::StringArray excludedIds;             // parameters presets neither store nor change

    /** The first factory preset's name, which a new instance carries unless the settings name another
        default preset; "Default" when the product has none. It also names the plug-in's one host
        program: a host lists that by name, so it is never empty, and it does not follow the loaded
        preset, so the list a host read once stays true. */
    juce::String factoryDefaultName() const
    {
        const bool named = !factoryPresets.empty() && factoryPresets.front().name.isNotEmpty();
        return named ? factoryPresets.front().name : juce::String("Default");
    }
};
} // namespace qx
