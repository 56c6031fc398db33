/*
 * Runs a child process to its end while collecting its output, without blocking for longer than a
 * short slice at a time. The pipe and the child's settings are prepared first, then a loop
 * alternates between reading output, asking whether the child has ended, and checking the deadline
 * and the stop request. Both ways out of the loop drain the pipe once more before the output is
 * handed back.
 */
#include "core/platform/Spawn.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qxt::platform
{
namespace
{
constexpr int kSliceMs = 50;

// Owns one descriptor. close sets it to -1, so closing early and again in the destructor does no
// harm.
struct Fd
{
    int fd = -1;
    ~Fd() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

void killGroup(pid_t pid)
{
    // The child leads its own group, so this also reaches anything it started.
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}
} // namespace

bool callerShouldStop()
{
    // A pool job has a stop flag of its own, apart from that of the thread it runs on, so both are
    // asked.
    if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob())
        if (job->shouldExit())
            return true;
    return juce::Thread::currentThreadShouldExit();
}

SpawnOutcome spawnAndWait(const juce::StringArray& arguments, juce::String* output, int timeoutMs,
                          const std::function<bool()>& shouldStop)
{
    SpawnOutcome outcome;
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return outcome;

    Fd readEnd, writeEnd;
    if (output != nullptr)
    {
        int fds[2];
        // Close-on-exec, so no other child started meanwhile inherits our pipe.
#if defined(__linux__)
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return outcome;
#else
        if (::pipe(fds) != 0)
            return outcome;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#endif
        readEnd.fd = fds[0];
        writeEnd.fd = fds[1];
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);

    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output != nullptr)
    {
        // The copies made by dup2 are not close-on-exec, so the child keeps 1 and 2 while the
        // pipe's original descriptors vanish at exec.
        posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, 1);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, 2);
    }
    else
    {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }

    // Group 0 means a new group whose id is the child's pid; killGroup relies on that.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults, none;
    // A child inherits blocked and ignored signals. It starts with nothing blocked and with the
    // default action for these two.
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> storage;
    for (auto& a : arguments)
        storage.push_back(a.toStdString());
    // argv points into the strings, so it is filled only once storage has stopped growing; a
    // reallocation would move them.
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // There is no PATH search, so argv[0] must be a path. The error comes back as the return
    // value, not in errno.
    const int spawnError = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While this process held a write end, read would never report the end of the output.
    writeEnd.close();
    if (spawnError != 0)
        return outcome;

    outcome.started = true;
    // Non-blocking, so drain returns when the pipe is empty instead of waiting for more.
    if (readEnd.fd >= 0)
        ::fcntl(readEnd.fd, F_SETFL, ::fcntl(readEnd.fd, F_GETFL) | O_NONBLOCK);

    juce::MemoryOutputStream collected;
    auto drain = [&]
    {
        if (readEnd.fd < 0)
            return;
        char buffer[8192];
        for (;;)
        {
            const auto n = ::read(readEnd.fd, buffer, sizeof(buffer));
            if (n > 0)
            {
                collected.write(buffer, (size_t)n);
                continue;
            }
            if (n == 0)
                readEnd.close(); // every writer is gone
            else if (errno == EINTR)
                continue;
            return;
        }
    };

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    int status = 0;
    bool reaped = false;
    while (!reaped)
    {
        // New output ends the wait early. Once the pipe has closed there is nothing to poll, and
        // the sleep keeps the loop from spinning.
        if (readEnd.fd >= 0)
        {
            pollfd p{readEnd.fd, POLLIN, 0};
            ::poll(&p, 1, kSliceMs);
            drain();
        }
        else
        {
            ::usleep(kSliceMs * 1000);
        }

        const auto r = ::waitpid(pid, &status, WNOHANG);
        // Any error but EINTR means the child cannot be waited for; its status is unknown, so
        // exited stays false and exitCode -1.
        if (r == pid || (r < 0 && errno != EINTR))
        {
            reaped = r == pid;
            break;
        }

        const bool late = juce::Time::getMillisecondCounterHiRes() >= deadline;
        const bool stop = shouldStop && shouldStop();
        if (late || stop)
        {
            killGroup(pid);
            // The killed child must still be reaped, or it would stay behind as a zombie.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
            // When the deadline and a stop request fall together, only stopped is set.
            outcome.timedOut = late && !stop;
            outcome.stopped = stop;
            drain();
            if (output != nullptr)
                *output = collected.toString();
            return outcome;
        }
    }

    // What the child wrote before it ended is in the pipe already; a grandchild that kept
    // the pipe open is not waited for.
    drain();
    if (output != nullptr)
        *output = collected.toString();

    if (reaped && WIFEXITED(status))
    {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}
} // namespace qxt::platform
