/*
 * Starts the program under test as a child process, feeds its standard input from a temporary file
 * and gathers its standard output through a pipe. Reading and reaping happen only inside calls on
 * the object, with no thread behind them: finish() alternates between asking whether the child has
 * ended and draining the pipe. running() is what records how the child ended, so the exit fields
 * hold their defaults until it has seen the end.
 */
#include "Launch.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qx::test
{
juce::File teskarProgram()
{
    return juce::File(QX_TESKAR_PROGRAM);
}

Launched::Launched(const juce::StringArray& arguments, const juce::String& input,
                   const juce::StringArray& extraEnvironment)
{
    std::vector<std::string> storage{teskarProgram().getFullPathName().toStdString()};
    for (auto& a : arguments)
        storage.push_back(a.toStdString());
    // These pointers point into the strings of `storage`, so nothing may be added to it from here
    // until the spawn.
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // The extra entries replace or remove the test's own ones of the same name.
    const auto nameOf = [](const juce::String& entry) { return entry.upToFirstOccurrenceOf("=", false, false); };
    std::vector<std::string> envStorage;
    for (char** e = environ; *e != nullptr; ++e)
    {
        // With extra entries "TZ=UTC" and "HOME", the inherited TZ and HOME are both dropped here,
        // and only TZ is added again below.
        const auto name = nameOf(*e);
        bool changed = false;
        for (auto& extra : extraEnvironment)
            changed = changed || nameOf(extra) == name;
        if (!changed)
            envStorage.emplace_back(*e);
    }
    for (auto& e : extraEnvironment)
        if (e.containsChar('='))
            envStorage.push_back(e.toStdString());
    std::vector<char*> envp;
    for (auto& s : envStorage)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    // Standard input comes from a file holding the text, so no writer has to be kept alive.
    const auto inputFile = juce::File::createTempFile("stdin");
    inputFile.replaceWithText(input);
    // Close-on-exec keeps both original ends out of the child; the copy made on descriptor 1 stays
    // open. The parent must also close its own write end, or the read end would never report end
    // of file.
    int outPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputFile.getFullPathName().toRawUTF8(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    // An ignored signal stays ignored across exec, so SIGINT is put back to its default for the
    // child.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    if (::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(outPipe[1]);
    outFd = outPipe[0];
    inputFile.deleteFile();
}

Launched::~Launched()
{
    if (running())
    {
        ::kill(pid, SIGKILL);
        finish(30000);
    }
    if (outFd >= 0)
        ::close(outFd);
}

bool Launched::readAvailable(int waitMs)
{
    if (outFd < 0)
    {
        // Sleeping after end of file keeps the loop in finish() from spinning while the child
        // still runs.
        juce::Thread::sleep(waitMs);
        return false;
    }
    pollfd p{outFd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0)
        return false;
    char buffer[4096];
    const auto n = ::read(outFd, buffer, sizeof(buffer));
    if (n > 0)
        output += juce::String::fromUTF8(buffer, (int)n);
    else if (n == 0)
    {
        ::close(outFd);
        outFd = -1;
    }
    return n > 0;
}

bool Launched::running()
{
    // A reaped child must not be waited for again, and a pid of -1 must never reach kill(), where
    // it means every process that may be signalled.
    if (pid <= 0 || exited || termSignal != 0)
        return false;
    int status = 0;
    const auto r = ::waitpid(pid, &status, WNOHANG);
    if (r != pid)
        return r == 0;
    if (WIFEXITED(status))
    {
        exited = true;
        exitCode = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
        termSignal = WTERMSIG(status);
    return false;
}

void Launched::signal(int number)
{
    if (running())
        ::kill(pid, number);
}

bool Launched::finish(int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    // Draining during the wait matters: a child that fills the pipe would block in its write and
    // never exit.
    while (running() && juce::Time::getMillisecondCounterHiRes() < end)
        readAvailable(50);
    if (running())
        return false;
    // Output a grandchild still holds open is not waited for.
    while (readAvailable(200))
    {
    }
    return true;
}

Ran runTeskar(const juce::StringArray& arguments, const juce::String& input, const juce::StringArray& extraEnvironment)
{
    Launched run(arguments, input, extraEnvironment);
    Ran ran;
    if (run.finish())
    {
        // A signal follows the shell's convention, so SIGKILL (9) gives 137; a timeout leaves -1
        // and no lines.
        ran.exitCode = run.exited ? run.exitCode : 128 + run.termSignal;
        // "a\n" splits into "a" and an empty string, which is removed so that the last entry is
        // the last printed line.
        ran.lines = juce::StringArray::fromLines(run.output);
        if (run.output.endsWith("\n"))
            ran.lines.remove(ran.lines.size() - 1);
    }
    return ran;
}
} // namespace qx::test
