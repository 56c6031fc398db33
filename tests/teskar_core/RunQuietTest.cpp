// Child processes of the installer: exit status rules, the deadline over the whole run, and
// stopping a job that waits on a child.
#include "core/Installer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
// Polls up to 200 times with 50 ms between, about 10 seconds, and returns false if the process is
// still running after that.
bool processGone(int pid)
{
    // The killed child may linger a moment as a zombie until its new parent reaps it.
    for (int i = 0; i < 200; ++i)
    {
        // Signal 0 delivers nothing and only tests whether the process can be signalled.
        if (::kill(pid, 0) != 0)
            return true;
        // The state letter follows the command name in brackets, and that name may hold a ")"
        // itself, hence the search for the last one: "42 (sh) Z 1" leaves "Z 1".
        const auto stat = juce::File("/proc/" + juce::String(pid) + "/stat").loadFileAsString();
        if (stat.fromLastOccurrenceOf(")", false, false).trim().startsWith("Z"))
            return true;
        juce::Thread::sleep(50);
    }
    return false;
}

TEST(RunQuiet, SucceedsOnlyForANormalExitWithStatusZero)
{
    struct Row
    {
        const char* what;
        juce::StringArray args;
        bool expected;
        const char* output;
    };
    // The first row expects both output streams in one text. The last succeeds only if cat meets
    // the end of its input at once; with an inherited terminal it would wait.
    const Row rows[] = {
        {"exit 0 with output", {"/bin/sh", "-c", "echo out; echo err >&2"}, true, "out\nerr\n"},
        {"exit status 3", {"/bin/sh", "-c", "echo no; exit 3"}, false, "no\n"},
        {"killed by a signal", {"/bin/sh", "-c", "kill -9 $$"}, false, ""},
        {"crashed", {"/bin/sh", "-c", "kill -SEGV $$"}, false, ""},
        {"no such program", {"/nonexistent/tool"}, false, ""},
        {"empty argument list", {}, false, ""},
        {"standard input is empty, not ours", {"/bin/cat"}, true, ""},
    };
    for (auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        juce::String output;
        // Each row runs with and without an output string, as capturing must not change the
        // result. A failed run still hands over what the child wrote, such as "no" before exit
        // status 3.
        EXPECT_EQ(qxt::runQuiet(row.args, &output), row.expected);
        EXPECT_EQ(output, row.output);
        EXPECT_EQ(qxt::runQuiet(row.args, nullptr), row.expected);
    }
}

TEST(RunQuiet, DeadlineCoversAChildThatHangsWithItsOutputOpen)
{
    qx::test::TempHome home;
    const auto pidFile = home.home().getChildFile("pid");
    juce::String output;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The shell starts a sleep in the background, notes its pid and waits for it, so both are
    // alive when the 500 ms run out.
    EXPECT_FALSE(
        qxt::runQuiet({"/bin/sh", "-c", "echo started; sleep 60 & echo $! > '" + pidFile.getFullPathName() + "'; wait"},
                      &output, 500));
    // Far above the deadline to allow for a slow machine, yet below the 60 second sleep, so
    // passing shows that the sleep was not waited out.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 30000.0);
    EXPECT_EQ(output, "started\n");
    // The grandchild went with its process group.
    ASSERT_TRUE(pidFile.existsAsFile());
    EXPECT_TRUE(processGone(pidFile.loadFileAsString().trim().getIntValue()));
}

TEST(RunQuiet, DoesNotWaitForAGrandchildThatKeepsTheOutputOpen)
{
    qx::test::TempHome home;
    const auto pidFile = home.home().getChildFile("pid");
    juce::String output;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The shell exits with 0 right away, but the sleep has inherited its output. Reading until the
    // pipe closes would therefore take the full 60 seconds.
    EXPECT_TRUE(qxt::runQuiet({"/bin/sh", "-c", "sleep 60 & echo $! > '" + pidFile.getFullPathName() + "'; echo done"},
                              &output));
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 30000.0);
    EXPECT_EQ(output, "done\n");
    ::kill(pidFile.loadFileAsString().trim().getIntValue(), SIGKILL);

    // A program that is only launched has no pipe of ours that its children could hold.
    pidFile.deleteFile();
    EXPECT_TRUE(qxt::runQuiet({"/bin/sh", "-c", "sleep 60 & echo $! > '" + pidFile.getFullPathName() + "'"}, nullptr));
    // The start time is still that of the first run, so this limit covers both runs together.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 60000.0);
    ::kill(pidFile.loadFileAsString().trim().getIntValue(), SIGKILL);
}

/** Runs a long child on a pool job or a plain thread, then asks that job or thread to stop. */
class Waiter
{
public:
    // The pid written is the shell's own, so the file's existence tells the test that the child is
    // running.
    explicit Waiter(const juce::File& pidFile)
        : args{"/bin/sh", "-c", "echo $$ > '" + pidFile.getFullPathName() + "'; sleep 60"}
    {
    }
    juce::StringArray args;
    // Stays -1 until runQuiet returns, then holds 1 for success or 0 for failure. It is atomic
    // because the job or thread writes it while the test reads it.
    std::atomic<int> result{-1};
};

TEST(RunQuiet, StopsWhenTheJobOrThreadIsAskedTo)
{
    for (bool onPool : {true, false})
    {
        SCOPED_TRACE(onPool ? "thread pool job" : "JUCE thread");
        qx::test::TempHome home;
        const auto pidFile = home.home().getChildFile("pid");
        Waiter waiter(pidFile);
        const auto start = juce::Time::getMillisecondCounterHiRes();

        struct Job : juce::ThreadPoolJob
        {
            explicit Job(Waiter& w) : juce::ThreadPoolJob("wait"), waiter(w) {}
            JobStatus runJob() override
            {
                // runQuiet is handed nothing about the job, so it has to find out from the thread
                // it runs on whether to stop.
                waiter.result = qxt::runQuiet(waiter.args, nullptr) ? 1 : 0;
                return jobHasFinished;
            }
            Waiter& waiter;
        };
        struct Worker : juce::Thread
        {
            explicit Worker(Waiter& w) : juce::Thread("wait"), waiter(w) {}
            void run() override { waiter.result = qxt::runQuiet(waiter.args, nullptr) ? 1 : 0; }
            Waiter& waiter;
        };

        juce::ThreadPool pool(1);
        Job job(waiter);
        Worker worker(waiter);
        // The false leaves ownership with the test: the job lives on the stack and the pool must
        // not delete it.
        if (onPool)
            pool.addJob(&job, false);
        else
            worker.startThread();

        // Waits up to 30 seconds for the child to start, so that the stop request meets a running
        // child and not one yet to be launched.
        for (int i = 0; i < 600 && !pidFile.existsAsFile(); ++i)
            juce::Thread::sleep(50);
        ASSERT_TRUE(pidFile.existsAsFile());
        // The shell's redirection creates the file before the pid is written into it, so a short
        // pause lets the content follow.
        juce::Thread::sleep(100);

        // Both calls ask for the stop and then wait up to 30 seconds for runQuiet to return.
        if (onPool)
            EXPECT_TRUE(pool.removeJob(&job, true, 30000));
        else
            EXPECT_TRUE(worker.stopThread(30000));
        // 0 rather than -1 shows that runQuiet itself returned, and reported the stopped run as a
        // failure.
        EXPECT_EQ(waiter.result.load(), 0);
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 30000.0);
        EXPECT_TRUE(processGone(pidFile.loadFileAsString().trim().getIntValue()));
    }
}
} // namespace
