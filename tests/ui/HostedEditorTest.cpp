// Both plug-ins loaded from their built VST3 bundles as a host loads them: their editors open
// as the Shell at the product's proportions and stored width, and open and close many times in
// any order with the processor.
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

namespace
{
struct Product
{
    const char* name;
    int baseHeight; // at 1100 wide, drawer closed
    int wideHeight; // at 1375 wide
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

INSTANTIATE_TEST_SUITE_P(Products, HostedEditor,
                         ::testing::Values(Product{"Korrin", 241, 254 + 47}, Product{"Opalin", 342, 380 + 47}),
                         [](const auto& info) { return std::string(info.param.name); });
