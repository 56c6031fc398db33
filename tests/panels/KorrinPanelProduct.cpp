/*
 * Describes one product to the shared panel tests as a constant table: its name, the editor's
 * shell configuration, how to make its processor and reach its levels and parameters, its controls
 * and the needle readings to expect. The tests get at it through panelProduct(). The other product
 * file defines the same function, so a test program can link just one of the two.
 */
#include "KorrinEditor.h"
#include "KorrinProcessor.h"
#include "panels/PanelProduct.h"

namespace qx::test
{
const PanelProduct& panelProduct()
{
    // Built on the first call and then shared. The casts are unchecked, so pass these accessors
    // only a processor that came from this table's own factory.
    static const PanelProduct product{
        "korrin",
        KorrinAudioProcessorEditor::shellConfig(),
        [] { return std::make_unique<KorrinAudioProcessor>(); },
        [](juce::AudioProcessor& p) -> std::atomic<float>&
        { return static_cast<KorrinAudioProcessor&>(p).outputLevelDb; },
        [](juce::AudioProcessor& p) -> std::atomic<float>&
        { return static_cast<KorrinAudioProcessor&>(p).gainReductionDb; },
        [](juce::AudioProcessor& p) -> juce::AudioProcessorValueTreeState&
        { return static_cast<KorrinAudioProcessor&>(p).apvts; },
        {{"input", ControlKind::knob, 1},
         {"output", ControlKind::knob, 1},
         {"attack", ControlKind::knob, 1},
         {"release", ControlKind::knob, 1},
         {"mix", ControlKind::knob, 1},
         {"ratio", ControlKind::keys, 4},
         {"meter", ControlKind::keys, 4},
         {"colour", ControlKind::toggle, 1},
         {"power", ControlKind::toggle, 1}},
        {
            {0, -20.0f, 6.0f, true, -6.0f}, // GR: falls by the reduction
            {1, -14.0f, 6.0f, true, 0.0f},  // +8: -14 dBFS reads 0 VU
            {1, -20.0f, 6.0f, true, -6.0f},
            {2, -18.0f, 6.0f, true, 0.0f}, // +4: -18 dBFS reads 0 VU
            {2, -21.0f, 0.0f, true, -3.0f},
            {3, -14.0f, 6.0f, false, 0.0f}, // Off: the needle drops
        },
        {"gr", "plus8", "plus4", "off"},
    };
    return product;
}
} // namespace qx::test
