#include "OpalinProcessor.h"

// The built-in presets in menu order. Parameters a preset does not list return to their
// defaults when it loads (peak reduction 0, gain 30, Compress, emphasis 50, mix 100, colour
// on); "power" and "meter" are never part of a preset.
std::vector<qx::FactoryPreset> OpalinAudioProcessor::createFactoryPresets()
{
    return {
        {"", "Default", {}},
        {"Vocals", "Vocal Leveler", {{"peakReduction", 49.5f}, {"gain", 38.0f}}},
        {"Vocals", "Vocal Upfront", {{"peakReduction", 62.0f}, {"gain", 45.5f}, {"emphasis", 62.0f}}},
        {"Vocals", "Gentle Vocal", {{"peakReduction", 36.5f}, {"gain", 32.0f}}},
        {"Vocals", "Vocal Limit", {{"peakReduction", 53.5f}, {"gain", 41.0f}, {"mode", 1.0f}}},
        {"Bass", "Bass Even", {{"peakReduction", 35.0f}, {"gain", 31.0f}, {"emphasis", 25.0f}}},
        {"Bass", "Bass Sustain", {{"peakReduction", 45.0f}, {"gain", 37.0f}, {"emphasis", 30.0f}, {"mode", 1.0f}}},
        {"Drums", "Room Squash", {{"peakReduction", 64.5f}, {"gain", 51.0f}, {"mode", 1.0f}}},
        {"Drums", "Parallel Drums", {{"peakReduction", 64.5f}, {"gain", 52.0f}, {"mode", 1.0f}, {"mix", 45.0f}}},
        {"Drums", "Snare Body", {{"peakReduction", 40.0f}, {"gain", 36.5f}, {"emphasis", 40.0f}}},
        {"Bus", "Mix Glue", {{"peakReduction", 25.0f}, {"gain", 28.5f}, {"emphasis", 40.0f}}},
        {"Bus", "Parallel Bus", {{"peakReduction", 55.5f}, {"gain", 44.5f}, {"mix", 35.0f}}},
        {"Instruments", "Acoustic Guitar", {{"peakReduction", 40.5f}, {"gain", 36.5f}, {"emphasis", 60.0f}}},
        {"Instruments", "Piano Smooth", {{"peakReduction", 35.0f}, {"gain", 33.5f}}},
        {"Instruments", "Pad Leveler", {{"peakReduction", 51.0f}, {"gain", 41.5f}}},
        {"Clean", "Clean Leveler", {{"peakReduction", 49.5f}, {"gain", 38.0f}, {"colour", 0.0f}}},
        {"Clean", "Clean Limit", {{"peakReduction", 58.0f}, {"gain", 43.5f}, {"mode", 1.0f}, {"colour", 0.0f}}},
    };
}
