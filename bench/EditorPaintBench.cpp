// What an open editor costs to draw, in software as on most Linux desktops: a whole panel, and one meter frame
// (the meter's area of the window redrawn after the needle moved, as the meter's timer asks for it). Both are
// painted from the editor down, into an image the size of the editor, the way a window redraws a dirty area.
// Built once per product (each program carries its own product's images): QX_PAINT_OPALIN picks which.
#include "EditorProduct.h"
#include "support/TempHome.h"
#include "analog/PlateMeter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace
{
/** JUCE's GUI side, started once for the program, with the home folders pointed at a scratch folder (removed
    at exit) so that opening editors reads and writes no real settings. */
void startGui()
{
    struct Gui
    {
        qx::test::TempHome home;
        juce::ScopedJuceInitialiser_GUI juce;
    };
    static Gui gui;
}

qx::analog::PlateMeter* findMeter(juce::Component& root)
{
    if (auto* meter = dynamic_cast<qx::analog::PlateMeter*>(&root))
        return meter;
    for (auto* child : root.getChildren())
        if (auto* meter = findMeter(*child))
            return meter;
    return nullptr;
}

/** A product's editor opened at `width`, drawn into an image of its size; the meter moves on a steady swing
    of the processor's readings. */
template <typename Processor, typename Editor> struct OpenEditor
{
    explicit OpenEditor(int width)
    {
        startGui();
        editor.reset(processor.createEditorIfNeeded());
        auto& shell = dynamic_cast<qx::ui::Shell&>(*editor);
        editor->setSize(width, qx::ui::shell::editorHeight(width, Editor::shellConfig().aspect, shell.drawerOpen));
        meter = findMeter(*editor);
        canvas = juce::Image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        meterArea = editor->getLocalArea(meter, meter->getLocalBounds());
        panelArea = editor->getLocalArea(meter->getParentComponent(), meter->getParentComponent()->getLocalBounds());
        paint(editor->getLocalBounds()); // loads and decodes every image once
    }

    ~OpenEditor()
    {
        processor.editorBeingDeleted(editor.get());
        editor.reset();
    }

    /** Redraws `area` of the window as its peer does: the editor and everything over it, clipped. */
    void paint(juce::Rectangle<int> area)
    {
        juce::Graphics g(canvas);
        g.reduceClipRegion(area);
        editor->paintEntireComponent(g, true);
    }

    /** One meter tick with new readings: the needle moves. */
    void moveNeedle()
    {
        phase += 0.37;
        processor.gainReductionDb = float(6.0 + 5.0 * std::sin(phase));
        processor.outputLevelDb = float(-18.0 + 6.0 * std::sin(phase));
        meter->timerCallback();
    }

    void meterFrame()
    {
        moveNeedle();
        paint(meterArea);
    }

    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    qx::analog::PlateMeter* meter = nullptr;
    juce::Image canvas;
    juce::Rectangle<int> meterArea, panelArea;
    double phase = 0.0;
};

template <typename Processor, typename Editor> void wholePanel(benchmark::State& state)
{
    OpenEditor<Processor, Editor> open(int(state.range(0)));
    for (auto _ : state)
        open.paint(open.panelArea);
}

// Also paints the whole panel a few times in the same run, to report a meter frame as a share of it
// (the goal is at most 0.1). The time column is the milliseconds of one frame.
template <typename Processor, typename Editor> void meterFrame(benchmark::State& state)
{
    OpenEditor<Processor, Editor> open(int(state.range(0)));

    constexpr int baselineFrames = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < baselineFrames; ++i)
        open.paint(open.panelArea);
    const std::chrono::duration<double> baseline = std::chrono::steady_clock::now() - start;

    const auto loopStart = std::chrono::steady_clock::now();
    for (auto _ : state)
        open.meterFrame();
    const std::chrono::duration<double> loop = std::chrono::steady_clock::now() - loopStart;

    const auto meterSeconds = loop.count() / double(state.iterations());
    state.counters["share_of_whole_panel"] = meterSeconds / (baseline.count() / baselineFrames);
}
} // namespace

// One row per width.
BENCHMARK_TEMPLATE(wholePanel, ProductProcessor, ProductEditor)
    ->ArgName("width")
    ->Arg(1100)
    ->Arg(1920)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(meterFrame, ProductProcessor, ProductEditor)
    ->ArgName("width")
    ->Arg(1100)
    ->Arg(1920)
    ->Unit(benchmark::kMillisecond);
