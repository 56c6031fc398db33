// Both plug-ins loaded from their built VST3 bundles as a host loads them: their editors open
// as the Shell at the product's proportions and stored width, and open and close many times in
// any order with the processor.
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct Product
{
    const char* name;
    int baseHeight; // at 1100 wide, drawer closed
    int wideHeight; // at 1375 wide
    int minWidth;
};

juce::File bundle(const char* name)
{
    for (auto path : juce::StringArray::fromTokens(QX_TEST_BUNDLES, "|", ""))
    {
        auto b = juce::File(path);
        if (b.getFileName() == juce::String(name) + ".vst3")
            return b;
    }
    return {};
}

std::unique_ptr<juce::AudioPluginInstance> load(const char* name)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle(name).getFullPathName());
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription(*types[0], 48000.0, 512, error);
    EXPECT_TRUE(error.isEmpty()) << error;
    return instance;
}

} // namespace

class HostedEditor : public ::testing::TestWithParam<Product>
{
protected:
    qx::test::TempHome home;
};

TEST_P(HostedEditor, OpensTheShellAtTheProductsProportions)
{
    const auto product = GetParam();
    auto plugin = load(product.name);
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->hasEditor());
    EXPECT_TRUE(bundle(product.name)
                    .getChildFile("Contents/Resources/manual")
                    .getChildFile(juce::String(product.name) + ".html")
                    .existsAsFile())
        << "the options menu's user manual ships in the bundle";

    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 1100);
    EXPECT_EQ(editor->getHeight(), product.baseHeight);
    editor.reset();

    // A new instance opens at the width stored for new windows in the product's settings file.
    const auto settings = home.config().getChildFile("Orvane").getChildFile(juce::String(product.name) + ".settings");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                             "  <VALUE name=\"width\" val=\"1375\"/>\n</PROPERTIES>\n");
    auto second = load(product.name);
    ASSERT_NE(second, nullptr);
    editor.reset(second->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 1375);
    EXPECT_EQ(editor->getHeight(), product.wideHeight);
    editor.reset();

    // The first instance keeps the width its own editor had.
    editor.reset(plugin->createEditorIfNeeded());
    EXPECT_EQ(editor->getWidth(), 1100);
}

TEST_P(HostedEditor, EditorsComeAndGoWhileAudioRuns)
{
    const auto product = GetParam();
    auto plugin = load(product.name);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int round = 0; round < 8; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        for (int i = 0; i < 512; ++i)
            buffer.setSample(0, i, 0.5f * std::sin(0.05f * (float)(i + round)));
        buffer.copyFrom(1, 0, buffer, 0, 0, 512);
        plugin->processBlock(buffer, midi);
        qx::test::pumpMessages(round % 2 == 0 ? 60 : 0); // timers run on some rounds, not on others
    }
    plugin->releaseResources();

    // An editor still open when the host drops the instance is closed first, as hosts do.
    std::unique_ptr<juce::AudioProcessorEditor> last(plugin->createEditorIfNeeded());
    last.reset();
    plugin.reset();
}

TEST_P(HostedEditor, PanelsOpenAndCloseAtEverySizeWhileTheAudioThreadRuns)
{
    const auto product = GetParam();
    auto plugin = load(product.name);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 256);

    // The host's audio thread: a sine through the plug-in, with the parameters the panel reads changing too.
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            double phase = 0.0;
            auto params = plugin->getParameters();
            while (running)
            {
                for (int i = 0; i < 256; ++i, phase += 0.06)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample(ch, i, 0.7f * (float)std::sin(phase));
                plugin->processBlock(buffer, midi);
                const auto n = blocks.fetch_add(1);
                if (n % 16 == 0 && !params.isEmpty())
                    params[(n / 16) % params.size()]->setValueNotifyingHost((float)((n / 7) % 10) / 9.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    const int widths[] = {product.minWidth, 1100, 1920, 1375};
    for (int round = 0; round < 12; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        const auto width = widths[round % 4];
        editor->setSize(width, editor->getHeight() * width / std::max(1, editor->getWidth()));
        EXPECT_EQ(editor->getWidth(), width);
        qx::test::pumpMessages(round % 3 == 0 ? 0 : 70); // timers run on some rounds, not on others
        if (round % 2 == 1)
        {
            auto snapshot = editor->createComponentSnapshot(editor->getLocalBounds());
            EXPECT_EQ(snapshot.getWidth(), width);
        }
        plugin->editorBeingDeleted(editor.get());
        editor.reset();
    }

    running = false;
    audio.join();
    EXPECT_GT(blocks.load(), 12);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Products, HostedEditor,
                         ::testing::Values(Product{"Korrin", 241, 254 + 47, 860},
                                           Product{"Opalin", 342, 380 + 47, 800}),
                         [](const auto& info) { return std::string(info.param.name); });
