#include "KorrinProcessor.h"

// The built-in presets in menu order. Parameters a preset does not list return to their
// defaults when it loads (mix 100, colour on, and so on); "power" and "meter" are never part
// of a preset. Ratio is the choice index: 0 "4:1", 1 "8:1", 2 "12:1", 3 "20:1", 4 "All".
std::vector<qx::FactoryPreset> KorrinAudioProcessor::createFactoryPresets()
{
    auto preset = [](const char* category, const char* name, float input, float output, float attack, float release,
                     float ratio, std::vector<qx::PresetValue> further = {})
    {
        qx::FactoryPreset p{
            category,
            name,
            {{"input", input}, {"output", output}, {"attack", attack}, {"release", release}, {"ratio", ratio}}};
        p.values.insert(p.values.end(), further.begin(), further.end());
        return p;
    };

    return {
        {"", "Default", {}},
        preset("Vocals", "Vocal Forward", 1.0f, 8.0f, 250.0f, 350.0f, 0.0f),
        preset("Vocals", "Vocal Grab", 7.0f, 6.0f, 60.0f, 180.0f, 1.0f),
        preset("Vocals", "Rap Vocal", 10.5f, 4.5f, 40.0f, 120.0f, 2.0f),
        preset("Drums", "Snare Snap", 3.5f, 5.5f, 800.0f, 80.0f, 0.0f),
        preset("Drums", "Kick Punch", 2.5f, 6.5f, 600.0f, 150.0f, 1.0f),
        preset("Drums", "Room Smash", 18.5f, -0.5f, 20.0f, 60.0f, 4.0f),
        preset("Drums", "Parallel Smash", 18.0f, 1.5f, 20.0f, 80.0f, 4.0f, {{"mix", 40.0f}}),
        preset("Bass", "Bass Grip", -1.0f, 7.5f, 400.0f, 300.0f, 1.0f),
        preset("Bass", "Bass Even", 1.5f, 7.0f, 200.0f, 500.0f, 2.0f),
        preset("Bus", "Drum Bus Punch", -3.0f, 9.0f, 700.0f, 200.0f, 0.0f, {{"mix", 60.0f}}),
        preset("Bus", "Mix Bite", -5.0f, 11.0f, 500.0f, 400.0f, 0.0f, {{"mix", 50.0f}}),
        preset("Instruments", "Guitar Sustain", 4.5f, 7.5f, 300.0f, 600.0f, 2.0f),
        preset("Instruments", "Piano Control", -3.0f, 10.5f, 400.0f, 450.0f, 0.0f),
        preset("Limiting", "Peak Catcher", -3.0f, 7.5f, 20.0f, 100.0f, 3.0f),
        preset("Clean", "Clean Control", 1.5f, 8.0f, 250.0f, 350.0f, 0.0f, {{"colour", 0.0f}}),
    };
}
