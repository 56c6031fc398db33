// ./run as a newcomer starts it: it builds, installs the plug-ins into the home folder, starts
// the stand-in server and opens QX Teskar against it. Its arguments reach QX Teskar, so a
// snapshot shows what the window shows.
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
juce::String runScript(const juce::StringArray& arguments, int& exitCode)
{
    juce::StringArray command{"/usr/bin/env", "QX_BUILD_DIR=" + juce::String(QX_BUILD_DIR), "bash",
                              juce::String(QX_SOURCE_DIR) + "/run"};
    command.addArray(arguments);
    juce::ChildProcess child;
    if (!child.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return "could not start ./run";
    const auto output = child.readAllProcessOutput();
    exitCode = child.waitForProcessToFinish(900000) ? (int)child.getExitCode() : -1;
    return output;
}

TEST(RunScript, ReachesTheWindowWithTheServersProducts)
{
    qx::test::TempHome home;

    int exitCode = -1;
    const auto listed = runScript({"--downloads"}, exitCode);
    ASSERT_EQ(exitCode, 0) << listed;
    EXPECT_TRUE(home.home().getChildFile(".vst3/Korrin.vst3").isDirectory());
    EXPECT_TRUE(home.home().getChildFile(".vst3/Opalin.vst3").isDirectory());
    juce::StringArray ids;
    for (const auto& line : juce::StringArray::fromLines(listed))
        if (line.contains("  "))
            ids.add(line.upToFirstOccurrenceOf("  ", false, false));
    EXPECT_TRUE(ids.contains("korrin") && ids.contains("opalin") && ids.contains("teskar")) << listed;
    EXPECT_TRUE(listed.contains(" checks out")) << listed;

    const auto picture = home.home().getChildFile("window.png");
    const auto shot = runScript({"--snapshot", picture.getFullPathName()}, exitCode);
    ASSERT_EQ(exitCode, 0) << shot;
    const auto image = juce::ImageFileFormat::loadFrom(picture);
    EXPECT_EQ(image.getWidth(), 2240);
    EXPECT_EQ(image.getHeight(), 1480);
}
} // namespace
