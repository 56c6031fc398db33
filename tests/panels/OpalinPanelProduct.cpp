/*
 * Supplies the shared panel tests with this product's entry: the calls that make its processor and
 * reach its meter levels and parameters, the list of controls and the needle cases. The control
 * identifiers must match the parameter identifiers, since the tests look up both by the same
 * string.
 */
#include "OpalinEditor.h"
#include "OpalinProcessor.h"
#include "panels/PanelProduct.h"

namespace qx::test
{
const PanelProduct& panelProduct()
{
    // The meter cases pair a choice with both levels, so each shows which level counts: on choice
    // 0 an output of -15 dB is 3 below -12 and reads -3, while on choice 1 the same kind of output
    // is ignored and 5 dB of reduction reads -5.
    static const PanelProduct product{
        "opalin",
        OpalinAudioProcessorEditor::shellConfig(),
        [] { return std::make_unique<OpalinAudioProcessor>(); },
        [](juce::AudioProcessor& p) -> std::atomic<float>&
        { return static_cast<OpalinAudioProcessor&>(p).outputLevelDb; },
        [](juce::AudioProcessor& p) -> std::atomic<float>&
        { return static_cast<OpalinAudioProcessor&>(p).gainReductionDb; },
        [](juce::AudioProcessor& p) -> juce::AudioProcessorValueTreeState&
        { return static_cast<OpalinAudioProcessor&>(p).apvts; },
        {{"gain", ControlKind::knob, 1},
         {"peakReduction", ControlKind::knob, 1},
         {"meter", ControlKind::knob, 1},
         {"emphasis", ControlKind::knob, 1},
         {"mix", ControlKind::knob, 1},
         {"mode", ControlKind::toggle, 1},
         {"colour", ControlKind::toggle, 1},
         {"power", ControlKind::toggle, 1}},
        {
            {0, -12.0f, 5.0f, true, 0.0f}, // Output +10: -12 dBFS reads 0 VU
            {0, -15.0f, 5.0f, true, -3.0f},
            {1, -12.0f, 5.0f, true, -5.0f}, // GR: falls by the reduction
            {2, -18.0f, 5.0f, true, 0.0f},  // Output +4: -18 dBFS reads 0 VU
            {2, -20.0f, 5.0f, true, -2.0f},
        },
        {"out10", "gr", "out4"},
    };
    return product;
}
} // namespace qx::test
