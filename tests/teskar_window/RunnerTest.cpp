// The job runner: one job at a time, results as toasts, and what happens when the window goes.
#include "WindowTest.h"

#include "window/PluginsPage.h"
#include "window/Sidebar.h"
#include "window/SignInPanel.h"
#include "window/ToastLayout.h"

#include <atomic>

using namespace qxt;
using qxt::test::waitIdle;
using qxt::test::waitUntil;

namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// A job that holds the worker until released (or until it is asked to stop).
Result heldJob(std::atomic<bool>& release, const juce::String& message, bool ok)
{
    while (!release.load())
    {
        if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob(); job != nullptr && job->shouldExit())
            break;
        juce::Thread::sleep(5);
    }
    return {ok, message};
}
} // namespace

class RunnerTest : public qxt::test::WindowTest
{
};

TEST_F(RunnerTest, OneJobAtATimeAndItsResultBecomesTheToast)
{
    auto main = makeMain();
    std::atomic<bool> release{false};
    int firstDone = 0, secondDone = 0;

    main->run([&] { return heldJob(release, "first failed", false); },
              [&](const Result& r)
              {
                  EXPECT_FALSE(main->busy); // already clear when the done function runs
                  EXPECT_EQ(r.message, "first failed");
                  ++firstDone;
              });
    EXPECT_TRUE(main->busy);
    EXPECT_EQ(main->refreshButton.getButtonText(), "Checking...");
    EXPECT_FALSE(main->refreshButton.isEnabled());

    // A second Refresh click and an install while the job runs are dropped.
    main->run([] { return Result::failure("second"); }, [&](const Result&) { ++secondDone; });
    main->installProduct("korrin");
    EXPECT_TRUE(main->installingId.isEmpty());

    release = true;
    ASSERT_TRUE(waitIdle(*main));
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 0);
    EXPECT_EQ(main->toastText, "first failed");
    EXPECT_FALSE(main->toastOk);
    EXPECT_NEAR(main->toastUntil - now(), 12000.0, 2000.0);
    EXPECT_EQ(main->refreshButton.getButtonText(), "Refresh");
    EXPECT_TRUE(main->refreshButton.isEnabled());
}

TEST_F(RunnerTest, AnEmptyMessageShowsNoToastButTheDoneFunctionRuns)
{
    auto main = makeMain();
    bool done = false;
    main->run([] { return Result::success(); }, [&](const Result&) { done = true; });
    ASSERT_TRUE(waitIdle(*main));
    EXPECT_TRUE(done);
    EXPECT_EQ(main->toastUntil, 0.0);

    main->run([] { return Result::success("Installed."); }, {});
    ASSERT_TRUE(waitIdle(*main));
    EXPECT_TRUE(main->toastOk);
    EXPECT_NEAR(main->toastUntil - now(), 6000.0, 2000.0);
}

TEST_F(RunnerTest, ToastPillIsCentredRightOfTheSidebarAndNeverTooWide)
{
    const auto shortPill = toastLayout(1120.0f, 740.0f, 100.0f);
    EXPECT_FLOAT_EQ(shortPill.pill.getCentreX(), 667.0f);
    EXPECT_FLOAT_EQ(shortPill.pill.getWidth(), 144.0f);
    EXPECT_FLOAT_EQ(shortPill.pill.getY(), 684.0f);

    const auto longPill = toastLayout(1120.0f, 740.0f, 5000.0f);
    EXPECT_FLOAT_EQ(longPill.pill.getWidth(), 1120.0f - 274.0f);
    EXPECT_EQ(longPill.text.getWidth(), 1120 - 274 - 40);
}

TEST_F(RunnerTest, AResultAfterTheWindowClosedIsDropped)
{
    auto main = makeMain();
    std::atomic<bool> release{false};
    bool done = false;
    main->run([&] { return heldJob(release, "late", true); }, [&](const Result&) { done = true; });
    release = true;
    main.reset(); // waits for the job; its posted result finds no component
    qx::test::pumpMessages(200);
    EXPECT_FALSE(done);
}

TEST_F(RunnerTest, ALiveWindowRefreshesAtStart)
{
    MainComponent main(true);
    EXPECT_TRUE(main.busy);
    EXPECT_EQ(main.refreshButton.getButtonText(), "Checking...");
    ASSERT_TRUE(waitIdle(main));
    EXPECT_EQ(main.toastUntil, 0.0) << main.toastText; // a good refresh has nothing to say
    EXPECT_TRUE(manifest().valid);
}

TEST_F(RunnerTest, TheTimerHidesAnExpiredToast)
{
    MainComponent main(true);
    ASSERT_TRUE(waitIdle(main));
    main.showToast("Installed.", true);
    main.toastUntil = now() + 200.0;
    // The next 500 ms tick after that time hides it.
    EXPECT_TRUE(waitUntil([&] { return main.toastUntil == 0.0; }, 10000));
    EXPECT_EQ(main.toastText, "Installed."); // the text stays; only the time says it is hidden
}

TEST_F(RunnerTest, TheAccountButtonOpensTheSignInPanelWhenSignedOut)
{
    auto main = makeMain(false);
    main->sidebar->accountButton.onClick();
    ASSERT_NE(main->signInPanel, nullptr);
    EXPECT_EQ(main->signInPanel->getBounds(), main->getLocalBounds());
}

// Closing the window while an install waits on the network or on the administrator prompt:
// the job sees its stop request and ends, the window closes promptly, nothing half-done stays.
TEST_F(RunnerTest, ClosingDuringAnInstallReturnsPromptly)
{
    enum class Waiting
    {
        stalledDownload,
        administratorPrompt
    };
    for (auto waiting : {Waiting::stalledDownload, Waiting::administratorPrompt})
    {
        SCOPED_TRACE((int)waiting);
        std::atomic<int> promptPid{0};
        ElevatedRunner previousRunner;
        WriteProbe previousProbe;
        if (waiting == Waiting::stalledDownload)
        {
            server->control(juce::JSON::parse(R"({"products": {"korrin": "stall"}})"));
        }
        else
        {
            server->control(juce::JSON::parse(R"({"products": {"korrin": "ok"}})"));
            // Nothing is writable, so the copy needs the prompt; the prompt waits for a person.
            previousProbe = setWriteProbe([](const juce::File&) { return false; });
            previousRunner = setElevatedRunner(
                [&promptPid](const juce::String&, juce::String& output)
                {
                    const auto outcome = platform::spawnAndWait({"/bin/sh", "-c", "echo $$; exec sleep 300"}, &output,
                                                                120000, platform::callerShouldStop);
                    promptPid = 1;
                    return outcome.exited ? outcome.exitCode : -1;
                });
        }

        auto main = makeMain();
        main->installProduct("korrin");
        ASSERT_EQ(main->installingId, "korrin");
        waitUntil([&] { return main->installProgress >= (waiting == Waiting::stalledDownload ? 0.01 : 0.93); }, 20000);
        juce::Thread::sleep(300);

        const auto start = now();
        main.reset();
        const auto elapsed = now() - start;
        // A second is the goal; the bound leaves room for a loaded machine.
        EXPECT_LT(elapsed, 3000.0);
        qx::test::pumpMessages(100);
        if (waiting == Waiting::administratorPrompt)
        {
            EXPECT_EQ(promptPid.load(), 1); // the prompt's wait returned
            setElevatedRunner(previousRunner);
            setWriteProbe(previousProbe);
        }
        EXPECT_FALSE(qxt::test::userVst3(root).getChildFile("Korrin.vst3").exists());
        EXPECT_FALSE(qxt::test::systemVst3(root).getChildFile("Korrin.vst3").exists());
    }
}
