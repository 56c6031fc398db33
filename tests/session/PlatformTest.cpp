// The Linux locations, the freedesktop.org Trash and revealing a folder without a shell.
#include "platform/Paths.h"
#include "platform/Reveal.h"
#include "platform/Trash.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <cstdlib>

using qx::test::TempHome;

namespace
{
using qx::test::ScopedEnv;

/** Sets an environment variable for the lifetime of the object. */
} // namespace

// Checks the platform layer against real files in a temporary home: where settings and presets go,
// what a trashed file leaves behind, and how a folder is handed to the desktop's opener.
// Environment variables are changed only through scoped objects, so each setting ends with its
// block. The opener is replaced by a small script that records its arguments, which lets the test
// see the exact call.
TEST(Platform, LibraryIsTheXdgConfigFolderWhenAbsolute)
{
    TempHome home;
    auto custom = home.home().getChildFile("elsewhere");
    {
        ScopedEnv env("XDG_CONFIG_HOME", custom.getFullPathName());
        EXPECT_EQ(qx::platform::userLibraryFolder(), custom);
        EXPECT_EQ(qx::platform::presetRootFolder(), custom.getChildFile("Audio/Presets/Orvane"));
        EXPECT_EQ(qx::platform::settingsFolder(), custom.getChildFile("Orvane"));
    }
    // A relative path and an empty value are both ignored, and the location falls back to .config
    // in the home folder.
    for (auto* value : {"relative/config", ""})
    {
        SCOPED_TRACE(value);
        ScopedEnv env("XDG_CONFIG_HOME", value);
        EXPECT_EQ(qx::platform::userLibraryFolder(), home.home().getChildFile(".config"));
    }
}

TEST(Platform, TrashKeepsARestoreRecordAndFindsFreeNames)
{
    TempHome home;
    // The space and the percent sign force escaping in the restore record checked below.
    auto dir = home.home().getChildFile("Presets 100%");
    dir.createDirectory();
    auto trash = home.data().getChildFile("Trash");
    ASSERT_FALSE(trash.exists());

    // The same name is trashed three times, so the second and third need a free name: "(2)" and
    // "(3)" go before the extension.
    for (int i = 0; i < 3; ++i)
    {
        auto f = dir.getChildFile("Bass #1.qxpreset");
        f.replaceWithText("take " + juce::String(i));
        ASSERT_TRUE(qx::platform::moveToTrash(f));
        EXPECT_FALSE(f.exists());
    }

    auto first = trash.getChildFile("files/Bass #1.qxpreset");
    EXPECT_EQ(first.loadFileAsString(), "take 0");
    EXPECT_EQ(trash.getChildFile("files/Bass #1 (2).qxpreset").loadFileAsString(), "take 1");
    EXPECT_EQ(trash.getChildFile("files/Bass #1 (3).qxpreset").loadFileAsString(), "take 2");

    // Reads the record of the second file. Its Path has to name the original "Bass #1", not the
    // "(2)" it was given in the trash, or a restore would go to the wrong name.
    auto info = juce::StringArray::fromLines(trash.getChildFile("info/Bass #1 (2).qxpreset.trashinfo").loadFileAsString());
    ASSERT_GE(info.size(), 3);
    EXPECT_EQ(info[0], "[Trash Info]");
    // Percent escapes: a space is %20, "%" is %25 and "#" is %23. For the home path only spaces
    // are replaced, so it may hold no other character that needs escaping.
    EXPECT_EQ(info[1], "Path=" + home.home().getFullPathName().replace(" ", "%20") + "/Presets%20100%25/Bass%20%231.qxpreset");
    EXPECT_TRUE(info[2].startsWith("DeletionDate="));
    // The time varies, so only its length is compared with a sample.
    EXPECT_EQ(info[2].length(), juce::String("DeletionDate=2026-01-01T00:00:00").length());

    // A file that is already gone counts as success.
    EXPECT_TRUE(qx::platform::moveToTrash(dir.getChildFile("not-there")));
}

TEST(Platform, RevealStartsTheOpenerWithoutAShell)
{
    TempHome home;
    auto bin = home.home().getChildFile("bin");
    bin.createDirectory();
    auto log = home.home().getChildFile("opened.txt");
    auto opener = bin.getChildFile("xdg-open");
    // Writes the argument count and the first argument on separate lines. The log path stands in
    // single quotes and so may not contain one.
    opener.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + log.getFullPathName() + "'\n", false, false, "\n");
    opener.setExecutePermission(true);
    // The folder with the script comes first, so it is found before an installed opener; the rest
    // keeps the system tools reachable.
    ScopedEnv path("PATH", bin.getFullPathName() + ":/usr/bin:/bin");

    // A single legal folder name full of shell syntax: both quote kinds, command substitution,
    // backticks and a semicolon. A shell would split it or run the touch commands.
    auto folder = home.home().getChildFile("it's \"$(touch pwned)\" `touch pwned2`; touch pwned3");
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(qx::platform::revealToUser(folder));

    // The opener runs on its own, so the test polls for up to 200 times 25 ms, which is 5 seconds.
    for (int i = 0; i < 200 && ! log.existsAsFile(); ++i)
        juce::Thread::sleep(25);
    // Redirection creates the log before anything is written to it, so a found file may still be
    // empty for a moment.
    for (int i = 0; i < 20 && log.loadFileAsString().isEmpty(); ++i)
        juce::Thread::sleep(25);

    auto lines = juce::StringArray::fromLines(log.loadFileAsString().trimEnd());
    ASSERT_EQ(lines.size(), 2);
    // One argument means that the spaces in the name did not split it.
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], folder.getFullPathName());
    for (auto* name : {"pwned", "pwned2", "pwned3"})
        EXPECT_FALSE(home.home().getChildFile(name).exists()) << name;
}
