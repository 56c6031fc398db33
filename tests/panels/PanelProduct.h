#pragma once

#include "ui/Shell.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace qx::test
{
/** How a panel control is worked by hand. */
enum class ControlKind
{
    knob,   // a rotary slider: its value is the parameter's plain value
    toggle, // a lever: on = parameter 1
    keys,   // a bank of lit keys: key i sets the choice i
};

/** One parameter and the controls the panel shows for it. */
struct ControlRow
{
    const char* paramID;
    ControlKind kind;
    int controls; // how many controls carry this parameter
};

/** One reading of the needle: with "meter" at `meterChoice` and the given levels, the meter reads `expected`
    (or lies still when `active` is false). */
struct MeterCase
{
    int meterChoice;
    float outputDb, gainReductionDb;
    bool active;
    float expected;
};

/** What the shared panel tests need to know about one product. */
struct PanelProduct
{
    const char* name; // lower case, for file names
    qx::ui::ShellConfig config;
    std::function<std::unique_ptr<juce::AudioProcessor>()> makeProcessor;
    std::function<std::atomic<float>&(juce::AudioProcessor&)> outputLevel, gainReduction;
    std::function<juce::AudioProcessorValueTreeState&(juce::AudioProcessor&)> state;
    std::vector<ControlRow> controls;
    std::vector<MeterCase> meterCases;
    std::vector<const char*> meterModeNames; // one per "meter" choice, for the renders
};

/** The product this test program is built for. */
const PanelProduct& panelProduct();
} // namespace qx::test
