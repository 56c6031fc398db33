// Started where there is no graphical session (a server, an ssh login, a build machine): the window
// says why it cannot open, and every command, the snapshot included, works as it does elsewhere.
#include "Launch.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace
{
// A window start must print exactly this text, and the commands must not print it at all.
const juce::String noWindow = "QX Teskar's window needs a graphical session and none was found; "
                              "the command-line options work without one (qx-teskar --status, for example).";

class CommandLineWithoutDisplay : public qx::test::StandInServerSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->why();
        // Both products are served intact and accounts are open, so a command that fails here does
        // not fail because of a server state left by an earlier test.
        server->control(juce::JSON::parse(R"({"manifest": "ok", "accounts_open": true,
                                               "products": {"korrin": "ok", "opalin": "ok"}})"));
    }

    /** Runs the program with no display named in its environment, or with the one given. */
    qx::test::Ran run(const juce::StringArray& arguments, const juce::StringArray& display = {"DISPLAY"}) const
    {
        // An entry without an equals sign takes the variable out of the environment; NAME=value
        // sets it. "DISPLAY" therefore means no display variable at all, while "DISPLAY=" means
        // one that is there but empty.
        auto environment = display;
        // WAYLAND_DISPLAY goes in every run, so a Wayland session on the computer running the
        // tests cannot stand in for the missing X display.
        environment.addArray({"WAYLAND_DISPLAY", "QX_TESKAR_PLUGIN_ROOT=" + pluginRoot().getFullPathName()});
        return qx::test::runTeskar(arguments, {}, environment);
    }

    juce::File pluginRoot() const { return home.home().getChildFile("plugins"); }

    qx::test::TempHome home;
};

TEST_F(CommandLineWithoutDisplay, AWindowStartSaysWhyAndFails)
{
    // Also a display that is named but cannot be reached, and an argument that is not an option.
    const std::vector<std::pair<juce::StringArray, juce::StringArray>> cases{
        {{}, {"DISPLAY"}},
        {{"some-file.txt"}, {"DISPLAY"}},
        {{}, {"DISPLAY=:4711"}},
        {{}, {"DISPLAY="}},
    };
    for (const auto& [arguments, display] : cases)
    {
        // The display entry is part of the trace because three of the four cases have the same
        // empty argument list.
        SCOPED_TRACE(arguments.joinIntoString(" ") + " with " + display[0]);
        const auto ran = run(arguments, display);
        EXPECT_EQ(ran.exitCode, 1);
        // The lines are joined before the comparison, so an extra line from the toolkit about the
        // display would fail the test too.
        EXPECT_EQ(ran.lines.joinIntoString("\n"), noWindow);
    }
}

TEST_F(CommandLineWithoutDisplay, CommandsWorkAsWithADisplay)
{
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        // Only the start is compared, as the rest of a line can depend on the server or the
        // product.
        juce::String lineStart; // of one printed line
    };
    // The exit codes keep three outcomes apart: 0 for done, 1 for a command that was understood
    // but got no good result, 2 for an unknown option. Signing out with nobody signed in counts as
    // done.
    const std::vector<Case> cases{
        {{"--status"}, 0, "server  " + server->url()},
        {{"--account"}, 1, "not signed in"},
        {{"--bogus"}, 2, "usage: --status | --send-code EMAIL signup|reset | --set-password EMAIL CODE"},
        {{"--send-code", "not-an-address", "reset"}, 1, "That does not look like an e-mail address."},
        {{"--sign-out"}, 0, "Signed out."},
        {{"--downloads"}, 0, "korrin  "},
        {{"--install", "korrin"}, 0, "Korrin "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        const auto ran = run(c.arguments);
        EXPECT_EQ(ran.exitCode, c.exitCode) << ran.lines.joinIntoString("\n");
        // One matching line is enough; the command may print others before or after it.
        EXPECT_TRUE(std::any_of(ran.lines.begin(), ran.lines.end(),
                                [&c](const juce::String& line) { return line.startsWith(c.lineStart); }))
            << ran.lines.joinIntoString("\n");
        EXPECT_FALSE(ran.lines.contains(noWindow));
    }
    // The plug-in root holds a system and a user branch, and an install into either one is
    // accepted.
    EXPECT_TRUE(pluginRoot().getChildFile("system/usr/local/lib/vst3/Korrin.vst3").isDirectory() ||
                pluginRoot().getChildFile("user/.vst3/Korrin.vst3").isDirectory());
}

TEST_F(CommandLineWithoutDisplay, SnapshotDrawsEveryPage)
{
    for (const juce::String page : {"plugins", "settings", "signin"})
    {
        SCOPED_TRACE(page);
        const auto file = home.home().getChildFile(page + ".png");
        const auto ran = run({"--snapshot", file.getFullPathName(), page});
        EXPECT_EQ(ran.exitCode, 0);
        // A successful snapshot prints nothing, so any line here is an unexpected message.
        EXPECT_TRUE(ran.lines.isEmpty()) << ran.lines.joinIntoString("\n");
        const auto image = juce::ImageFileFormat::loadFrom(file);
        // An image that could not be loaded is a null image with width 0, so the size also proves
        // that the file was written and can be read.
        EXPECT_EQ(image.getWidth(), 2240);
        EXPECT_EQ(image.getHeight(), 1480);
    }
}
} // namespace
