// One running copy per user: window starts, a second start, a command while the window runs.
#include "Launch.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
/** The top-level windows of the display, one xwininfo line each. */
juce::StringArray topLevelWindows()
{
    juce::ChildProcess xwininfo;
    if (!xwininfo.start(juce::StringArray{"xwininfo", "-root", "-children"}))
        return {};
    // Output is read to its end before the wait, so a long window list cannot fill the pipe and
    // leave both sides waiting.
    const auto text = xwininfo.readAllProcessOutput();
    xwininfo.waitForProcessToFinish(30000);
    juce::StringArray windows;
    // Window lines start with a hexadecimal id such as 0x200001. The heading and the count that
    // xwininfo prints around them do not, so they drop out.
    for (const auto& line : juce::StringArray::fromLines(text))
        if (line.trim().startsWith("0x"))
            windows.add(line.trim());
    return windows;
}

// The quotes are part of the search, so the whole title has to match: a window titled "QX Teskar
// Help" is not counted for "QX Teskar". If xwininfo cannot start, the list is empty and the count
// is 0.
int windowsNamed(const juce::String& name)
{
    int n = 0;
    for (const auto& w : topLevelWindows())
        if (w.contains("\"" + name + "\""))
            ++n;
    return n;
}

// Polls up to 600 times with 100 ms between looks, so it gives up after a minute or a little more.
// A program that has already ended returns false at once instead of using up that time.
bool waitForWindow(qx::test::Launched& app)
{
    for (int i = 0; i < 600; ++i)
    {
        if (windowsNamed("QX Teskar") > 0)
            return true;
        if (!app.running())
            return false;
        juce::Thread::sleep(100);
    }
    return false;
}

class WindowInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << server.why();
        ASSERT_TRUE(juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty()) << "run under xvfb-run";
        // A window left on the display would satisfy waitForWindow before the new copy has opened
        // its own, and would spoil the counts of exactly one.
        ASSERT_EQ(windowsNamed("QX Teskar"), 0);
    }

    juce::StringArray environment() const
    {
        return {"QX_TESKAR_PLUGIN_ROOT=" + home.home().getChildFile("plugins").getFullPathName()};
    }

    qx::test::StandInServer server;
    qx::test::TempHome home;
};

TEST_F(WindowInstance, ASecondStartRaisesTheFirstAndEnds)
{
    // Counted before the start, so windows that belong to the display itself do not matter to the
    // limit below.
    const auto before = topLevelWindows().size();
    qx::test::Launched first({}, {}, environment());
    ASSERT_TRUE(waitForWindow(first)) << first.output;

    // No tray host on this display: no stray icon window, just the main window (and the
    // framework's own unmapped helper window).
    juce::Thread::sleep(1000);
    EXPECT_LE(topLevelWindows().size(), before + 2) << topLevelWindows().joinIntoString("\n");

    // None of these arguments is an option, so each start counts as a window start: it ends with
    // 0, prints nothing and leaves the one window in place.
    for (const auto& arguments : {juce::StringArray{}, juce::StringArray{"some-file.txt"}, juce::StringArray{"YES"}})
    {
        SCOPED_TRACE(arguments.joinIntoString(" "));
        const auto second = qx::test::runTeskar(arguments, {}, environment());
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_TRUE(second.lines.isEmpty());
        EXPECT_TRUE(first.running());
        EXPECT_EQ(windowsNamed("QX Teskar"), 1);
    }
}

TEST_F(WindowInstance, ACommandWhileTheWindowRunsIsNotCarriedOut)
{
    qx::test::Launched window({}, {}, environment());
    ASSERT_TRUE(waitForWindow(window)) << window.output;

    const juce::String refused =
        "QX Teskar is already running; the command was not carried out. Quit QX Teskar and try again.";
    // The running copy is noticed before the option is judged: even --bogus gets this refusal and
    // exit code 1, where without a running copy it prints the usage and ends with 2.
    for (const auto& arguments :
         {juce::StringArray{"--status"}, juce::StringArray{"--install", "korrin"}, juce::StringArray{"--bogus"}})
    {
        SCOPED_TRACE(arguments.joinIntoString(" "));
        const auto ran = qx::test::runTeskar(arguments, {}, environment());
        EXPECT_EQ(ran.exitCode, 1);
        EXPECT_EQ(ran.lines, juce::StringArray(refused));
        EXPECT_TRUE(window.running());
    }
    // An install that was carried out would have put its bundle below this folder.
    EXPECT_FALSE(home.home().getChildFile("plugins").exists());
}

TEST_F(WindowInstance, AStartAfterACrashedCopyOpensTheWindow)
{
    {
        qx::test::Launched crashed({}, {}, environment());
        ASSERT_TRUE(waitForWindow(crashed));
        // SIGKILL cannot be caught, so the program gets no chance to clean up after itself.
        crashed.signal(SIGKILL);
        ASSERT_TRUE(crashed.finish(30000));
    }
    // The display may drop a dead program's window a moment after the process ends. Without this
    // wait of up to about ten seconds, waitForWindow could take the old window for the new one.
    for (int i = 0; i < 100 && windowsNamed("QX Teskar") > 0; ++i)
        juce::Thread::sleep(100);

    // Its lock went with it; the socket file it left behind is replaced.
    qx::test::Launched next({}, {}, environment());
    ASSERT_TRUE(waitForWindow(next)) << next.output;
    const auto second = qx::test::runTeskar({}, {}, environment());
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(next.running());
    EXPECT_EQ(qx::test::runTeskar({"--account"}, {}, environment()).exitCode, 1);
}

TEST_F(WindowInstance, OtherUsersFoldersDoNotShareTheLock)
{
    qx::test::Launched window({}, {}, environment());
    ASSERT_TRUE(waitForWindow(window));

    // Another runtime folder stands for another user: that user's command runs.
    const auto other = home.home().getChildFile("other-runtime");
    ASSERT_TRUE(other.createDirectory());
    const auto ran = qx::test::runTeskar({"--account"}, {}, {"XDG_RUNTIME_DIR=" + other.getFullPathName()});
    // A refused command ends with 1 as well, so it is the printed line that shows this one really
    // ran.
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_EQ(ran.lines, juce::StringArray("not signed in")) << ran.lines.joinIntoString("\n");
}
} // namespace
