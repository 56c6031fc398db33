// The message thread's load with an editor open on the display and the meters moving: the editor in a window
// at a given width, a programme played through the processor in real time on its own thread, and the CPU time
// of the message thread over a few seconds, as a share of one core. Run under a display (e.g. xvfb-run).
//   <product>_editor_load [width] [seconds]
#include "EditorProduct.h"
#include "support/TempHome.h"

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Blocks of a loud, varying programme at the real-time pace of 48 kHz, so the meters keep moving.
void play(ProductProcessor& processor, const std::atomic<bool>& running)
{
    constexpr int block = 512;
    constexpr double rate = 48000.0;
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    double t = 0.0;
    auto next = std::chrono::steady_clock::now();
    while (running)
    {
        for (int i = 0; i < block; ++i, t += 1.0 / rate)
        {
            const auto swell = 0.3 + 0.25 * std::sin(2.0 * juce::MathConstants<double>::pi * 0.7 * t);
            const auto v = float(swell * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * t));
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
        processor.processBlock(buffer, midi);
        next += std::chrono::microseconds(int(1e6 * block / rate));
        std::this_thread::sleep_until(next);
    }
}
} // namespace

int main(int argc, char** argv)
{
    const int width = argc > 1 ? std::atoi(argv[1]) : 1920;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;

    // A scratch home: opening the editor reads and writes no real settings.
    const qx::test::TempHome home;

    double share = 0.0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        ProductProcessor processor;
        processor.setPlayConfigDetails(2, 2, 48000.0, 512);
        processor.prepareToPlay(48000.0, 512);

        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        auto& shell = dynamic_cast<qx::ui::Shell&>(*editor);
        editor->setSize(width,
                        qx::ui::shell::editorHeight(width, ProductEditor::shellConfig().aspect, shell.drawerOpen));
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);

        std::atomic<bool> running{true};
        std::thread audio(play, std::ref(processor), std::cref(running));

        auto* mm = juce::MessageManager::getInstance();
        mm->runDispatchLoopUntil(2000); // the window appears, images load, the meters get going
        const auto cpuStart = threadCpuSeconds();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        mm->runDispatchLoopUntil(int(seconds * 1000.0));
        share = (threadCpuSeconds() - cpuStart) / ((juce::Time::getMillisecondCounterHiRes() - wallStart) * 1e-3);

        running = false;
        audio.join();
        processor.editorBeingDeleted(editor.get());
        editor.reset();
    }
    std::printf("message thread at width %d: %.1f %% of one core\n", width, 100.0 * share);
    return 0;
}
