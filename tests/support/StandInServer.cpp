/*
 * Runs a Python server script as a child process and points QX_TESKAR_SERVER at it while the
 * object lives. The constructor spawns the child, then polls a file in a temporary folder for the
 * port number; an early return leaves `problem` set and the port at 0, which running() reports as
 * false. The destructor ends the child before it restores the variable and deletes the folder the
 * child works in. control() talks to the server over HTTP, while lastCode() reads a file from the
 * accounts folder.
 */
#include "support/StandInServer.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace qx::test
{
juce::File StandInServer::signingKey()
{
    return juce::File(QX_TESKAR_MANIFEST_KEY_FILE);
}

juce::String StandInServer::tokenPrefix()
{
    return QX_TESKAR_TOKEN_PREFIX_FOR_TESTS;
}

StandInServer::StandInServer(const juce::StringArray& extraArguments)
{
    // createTempFile() only picks an unused name; the next call makes the folder.
    folder = juce::File::createTempFile("qx-standin");
    folder.createDirectory();
    const auto portFile = folder.getChildFile("port");

    if (!signingKey().existsAsFile())
    {
        problem = "this build has no local signing key";
        return;
    }

    juce::StringArray args{"/usr/bin/python3",
                           QX_TESKAR_SERVER_SCRIPT,
                           "--accounts",
                           accountsFolder().getFullPathName(),
                           "--key",
                           signingKey().getFullPathName(),
                           "--port-file",
                           portFile.getFullPathName(),
                           "--work",
                           folder.getChildFile("files").getFullPathName(),
                           "--token-prefix",
                           tokenPrefix()};
    for (auto& bundle : juce::StringArray::fromTokens(QX_TESKAR_TEST_BUNDLES, "|", {}))
        args.addArray({"--bundle", juce::File(bundle).getFullPathName()});
    args.addArray(extraArguments);

    // argv will hold raw pointers into these strings, so `storage` must be complete before the
    // first pointer is taken: a later push_back could reallocate and leave them dangling.
    std::vector<std::string> storage;
    for (auto& a : args)
        storage.push_back(a.toStdString());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard input and output go to /dev/null; standard error stays inherited, so the
    // script's error messages still show in the test output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const auto error = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
    {
        problem = "python3 could not be started";
        return;
    }
    pid = child;

    // Building the archives takes a moment; a loaded machine may need much longer.
    for (int i = 0; i < 1200 && port == 0; ++i)
    {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
        {
            // waitpid() has reaped the child, so its number may be reused; -1 keeps the destructor
            // from signalling it.
            pid = -1;
            problem = "the server ended at start";
            return;
        }
        // A file that exists but is still empty parses as 0, which keeps the loop waiting.
        if (portFile.existsAsFile())
            port = portFile.loadFileAsString().trim().getIntValue();
        // 1200 rounds of 100 ms allow about two minutes.
        if (port == 0)
            juce::Thread::sleep(100);
    }
    if (port == 0)
    {
        problem = "the server did not start in time";
        return;
    }

    // Reached only with a port, so `port > 0` tells the destructor that the variable was changed.
    // The flag keeps a variable that was set but empty apart from one that was not set.
    if (auto* old = std::getenv("QX_TESKAR_SERVER"))
    {
        hadPreviousServer = true;
        previousServer = old;
    }
    ::setenv("QX_TESKAR_SERVER", url().toRawUTF8(), 1);
}

StandInServer::~StandInServer()
{
    if (pid > 0)
    {
        ::kill(pid, SIGTERM);
        int status = 0;
        // 100 rounds of 50 ms give the server about five seconds to obey SIGTERM; after that
        // SIGKILL and a blocking wait make sure no zombie is left.
        for (int i = 0; i < 100; ++i)
        {
            if (::waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                break;
            }
            juce::Thread::sleep(50);
        }
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
    if (port > 0)
    {
        if (hadPreviousServer)
            ::setenv("QX_TESKAR_SERVER", previousServer.toRawUTF8(), 1);
        else
            ::unsetenv("QX_TESKAR_SERVER");
    }
    folder.deleteRecursively();
}

juce::String StandInServer::url() const
{
    return "http://127.0.0.1:" + juce::String(port);
}

bool StandInServer::control(const juce::var& changes) const
{
    int status = 0;
    auto stream = juce::URL(url() + "/test/control")
                      .withPOSTData(juce::JSON::toString(changes, true))
                      .createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inPostData)
                                             .withConnectionTimeoutMs(10000)
                                             .withStatusCode(&status));
    if (stream != nullptr)
        stream->readEntireStreamAsString();
    // With no connection `status` keeps its 0, so that counts as failure too.
    return status == 200;
}

juce::var StandInServer::lastCode() const
{
    return juce::JSON::parse(accountsFolder().getChildFile("last-code.json").loadFileAsString());
}
} // namespace qx::test
