// The job runner: one job at a time, results as toasts, and what happens when the window goes.
#include "WindowTest.h"

#include "window/PluginsPage.h"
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

    main->run([&] { return heldJob(release, "first failed", false); }, [&](const Result& r) {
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

TEST_F(RunnerTest, ClosingDuringAStalledDownloadReturnsPromptly)
{
    server->control(juce::JSON::parse(R"({"products": {"korrin": "stall"}})"));
    auto main = makeMain();
    main->installProduct("korrin");
    ASSERT_EQ(main->installingId, "korrin");
    // Let the download get going and stall.
    waitUntil([&] { return main->installProgress > 0.0; }, 5000);
    juce::Thread::sleep(300);

    const auto start = now();
    main.reset();
    const auto elapsed = now() - start;
    // The job sees its stop request at once; a second is the goal, the bound leaves room for a loaded machine.
    EXPECT_LT(elapsed, 3000.0);
    qx::test::pumpMessages(100);
    // No half-installed bundle and no scratch folder stays behind.
    EXPECT_FALSE(qxt::test::userVst3(root).getChildFile("Korrin.vst3").exists());
    EXPECT_FALSE(qxt::test::systemVst3(root).getChildFile("Korrin.vst3").exists());
}
