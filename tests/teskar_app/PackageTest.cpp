// The Debian package, built from this build the way a release is, then read back with dpkg-deb.
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

namespace
{
struct Output
{
    int exitCode = -1;
    juce::String text;
};

Output runProgram(const juce::StringArray& arguments, const juce::File& folder = {})
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    if (folder != juce::File())
        folder.setAsCurrentWorkingDirectory();
    juce::ChildProcess child;
    Output out;
    if (child.start(arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        out.text = child.readAllProcessOutput();
        if (child.waitForProcessToFinish(600000))
            out.exitCode = (int)child.getExitCode();
    }
    here.setAsCurrentWorkingDirectory();
    return out;
}

TEST(DebianPackage, HoldsTheProgramItsResourcesAMenuEntryAndTheCommandLink)
{
    qx::test::TempHome home;
    const auto packages = home.home().getChildFile("packages");
    const juce::File build(QX_BUILD_DIR);
    const auto made =
        runProgram({"cpack", "-G", "DEB", "--config", build.getChildFile("CPackConfig.cmake").getFullPathName(), "-B",
                    packages.getFullPathName()},
                   build);
    ASSERT_EQ(made.exitCode, 0) << made.text;

    const auto deb = packages.getChildFile("qx-teskar_" QX_VERSION_TEXT "_amd64.deb");
    ASSERT_TRUE(deb.existsAsFile()) << made.text;

    const auto contents = runProgram({"dpkg-deb", "--contents", deb.getFullPathName()});
    ASSERT_EQ(contents.exitCode, 0) << contents.text;

    // mode, then path (and link target) of each entry
    std::map<juce::String, juce::String> entries;
    for (const auto& line : juce::StringArray::fromLines(contents.text))
    {
        const auto fields = juce::StringArray::fromTokens(line, " ", {});
        if (fields.size() < 6)
            continue;
        entries[line.fromFirstOccurrenceOf(" ./", false, false)
                    .upToFirstOccurrenceOf(" ->", false, false)
                    .trimCharactersAtEnd("/")] =
            fields[0] + (line.contains(" -> ") ? " -> " + line.fromLastOccurrenceOf(" -> ", false, false) : "");
    }

    const std::vector<std::pair<juce::String, juce::String>> expected{
        {"opt/qx-teskar/bin/qx-teskar", "-rwxr-xr-x"},
        {"opt/qx-teskar/Resources/uninstall.sh", "-rwxr-xr-x"},
        {"usr/bin/qx-teskar", "lrwxrwxrwx -> /opt/qx-teskar/bin/qx-teskar"},
        {"usr/share/applications/qx-teskar.desktop", "-rw-r--r--"},
        {"usr/share/icons/hicolor/256x256/apps/qx-teskar.png", "-rw-r--r--"},
    };
    for (const auto& [path, mode] : expected)
    {
        SCOPED_TRACE(path);
        ASSERT_TRUE(entries.count(path) == 1) << contents.text;
        EXPECT_EQ(entries[path], mode);
    }
    for (const auto& [path, mode] : entries)
        EXPECT_TRUE(path == "opt" || path == "usr" || path.startsWith("opt/qx-teskar") || path.startsWith("usr/bin") ||
                    path.startsWith("usr/share"))
            << path;

    EXPECT_EQ(runProgram({"dpkg-deb", "-f", deb.getFullPathName(), "Package"}).text.trim(), "qx-teskar");
    EXPECT_EQ(runProgram({"dpkg-deb", "-f", deb.getFullPathName(), "Version"}).text.trim(), QX_VERSION_TEXT);

    // What the menu shows, and that the installed program finds its resources beside it.
    const auto tree = home.home().getChildFile("tree");
    ASSERT_EQ(runProgram({"dpkg-deb", "-x", deb.getFullPathName(), tree.getFullPathName()}).exitCode, 0);
    const auto desktop = tree.getChildFile("usr/share/applications/qx-teskar.desktop").loadFileAsString();
    EXPECT_TRUE(desktop.contains("\nExec=/usr/bin/qx-teskar\n")) << desktop;
    EXPECT_TRUE(desktop.contains("\nIcon=qx-teskar\n")) << desktop;
    EXPECT_TRUE(desktop.contains("\nName=QX Teskar\n")) << desktop;
    const auto icon =
        juce::ImageFileFormat::loadFrom(tree.getChildFile("usr/share/icons/hicolor/256x256/apps/qx-teskar.png"));
    EXPECT_EQ(icon.getWidth(), 256);
    EXPECT_EQ(icon.getHeight(), 256);

    const auto status = runProgram({tree.getChildFile("opt/qx-teskar/bin/qx-teskar").getFullPathName(), "--status"});
    EXPECT_EQ(status.exitCode, 0) << status.text;
    EXPECT_TRUE(status.text.contains("Korrin")) << status.text;
}
} // namespace
