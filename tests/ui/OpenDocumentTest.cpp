// Opening the user manual: the desktop's opener gets the path as one argument, never a shell line.
#include "platform/OpenDocument.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(OpenDocument, PassesThePathAsOneArgumentWithoutAShell)
{
    qx::test::TempHome home;
    // A stand-in opener that records its arguments, first on the search path.
    const auto bin = home.home().getChildFile("bin");
    bin.createDirectory();
    const auto record = home.home().getChildFile("opened.txt");
    const auto opener = bin.getChildFile("xdg-open");
    opener.replaceWithText("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n", false,
                           false, "\n");
    opener.setExecutePermission(true);
    const juce::String oldPath = std::getenv("PATH");
    ::setenv("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    // Through a shell this name would create "qx-ran" in the opener's working folder.
    const auto marker = juce::File::getCurrentWorkingDirectory().getChildFile("qx-ran");
    const auto manual = home.home().getChildFile("it's $(touch qx-ran) \"odd\".html");
    manual.replaceWithText("<html></html>");
    EXPECT_TRUE(qx::platform::openDocument(manual));

    // The opener runs detached; give it time on a loaded machine.
    for (int i = 0; i < 200 && !record.existsAsFile(); ++i)
        juce::Thread::sleep(50);
    juce::Thread::sleep(50);
    ::setenv("PATH", oldPath.toRawUTF8(), 1);

    EXPECT_EQ(record.loadFileAsString().trimEnd(), "1|" + manual.getFullPathName());
    EXPECT_FALSE(marker.exists()) << "nothing in the path was run";

    EXPECT_FALSE(qx::platform::openDocument(home.home().getChildFile("missing.html")));
    EXPECT_FALSE(qx::platform::openDocument(juce::File()));
}
