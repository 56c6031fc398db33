// Renders both products' editors to PNG files in the build folder, so the chrome can be
// looked at without a host: minimum, base and maximum width, with the drawer open, and with a
// dialog open.
#include "ui/ShellLayout.h"
#include "ui/ShellTestSupport.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Pushes a slowly swelling level through the tap and ticks the drawer after each block, 480 times,
// enough to fill the history ring. Time is simulated in 16 ms steps from 10.0, so the pictures do
// not depend on how fast the test runs.
void feedMeters(qx::LevelTap& tap, qx::ui::Drawer& drawer)
{
    double now = 10.0;
    for (int i = 0; i < 480; ++i)
    {
        const float level = 0.15f + 0.8f * (float)std::abs(std::sin(i * 0.021));
        juce::AudioBuffer<float> in(2, 64), out(2, 64);
        for (int n = 0; n < 64; ++n)
        {
            const float s = (n % 2 == 0 ? 1.0f : -1.0f);
            in.setSample(0, n, s * level);
            in.setSample(1, n, s * level * 0.9f);
            out.setSample(0, n, s * level * 0.5f);
            out.setSample(1, n, s * level * 0.45f);
        }
        tap.input.push(in, 2);
        tap.output.push(out, 2);
        // Zero at the lowest level, 0.15, and about 11.2 dB at the highest, 0.95.
        tap.raiseGainReduction(juce::jmax(0.0f, 14.0f * std::log10(level / 0.15f)));
        now += 0.016;
        drawer.tick(now);
    }
}
} // namespace

TEST(EditorRenders, BothProductsAtTheirSizes)
{
    struct Product
    {
        const char* name;
        qx::ui::ShellConfig config;
    };
    const Product products[] = {{"korrin", qx::test::korrinConfig()}, {"opalin", qx::test::opalinConfig()}};
    for (const auto& product : products)
    {
        SCOPED_TRACE(product.name);
        // Declared first, so it is in place before the processor and editor are built and outlives
        // both.
        qx::test::TempHome home;
        qx::test::ShellTestProcessor processor(product.config.productName);
        qx::test::TestEditor editor(processor, product.config);
        processor.session->loadFactoryPreset(2);
        // Moves a value after the preset was loaded, so the images show an edited preset.
        processor.turn("input", 4.5f);
        editor.updateReadout(1.0, &editor.panel.knob);
        // Called by hand so the first image already carries the new preset and value.
        editor.refresh();

        const auto cfg = product.config;
        for (int width : {cfg.minWidth, cfg.baseWidth, cfg.maxWidth})
        {
            // The height is derived from the width, the product's aspect and the drawer state, so
            // it has to be worked out again for each width.
            editor.setSize(width, qx::ui::shell::editorHeight(width, cfg.aspect, editor.drawerOpen));
            const auto image =
                qx::test::renderToPng(editor, juce::String(product.name) + "-" + juce::String(width) + ".png");
            EXPECT_EQ(image.getWidth(), width);
        }

        // The loop left the editor at its maximum width. The drawer image is checked against the
        // base width, so that size is restored before toggling.
        editor.setSize(cfg.baseWidth, qx::ui::shell::editorHeight(cfg.baseWidth, cfg.aspect, false));
        editor.toggleDrawer();
        feedMeters(processor.levelTap, editor.drawer);
        EXPECT_EQ(qx::test::renderToPng(editor, juce::String(product.name) + "-drawer.png").getHeight(),
                  qx::ui::shell::editorHeight(cfg.baseWidth, cfg.aspect, true));

        editor.askSaveName();
        editor.dialog->editor.setText("Vocal Bus");
        qx::test::renderToPng(editor, juce::String(product.name) + "-dialog.png");
        // Replaces the save dialog that is still open; no answer is given to it.
        editor.showInfo("Mouse and keyboard", qx::ui::Shell::helpText());
        qx::test::renderToPng(editor, juce::String(product.name) + "-help.png");
    }
}
