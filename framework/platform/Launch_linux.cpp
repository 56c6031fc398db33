#include "platform/Launch_linux.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace qx::platform
{
bool launchOpener(const std::string& argument)
{
    // Everything the child needs is prepared before fork: after it, a multi-threaded host
    // process may only exec or exit.
    std::string path = argument;
    char opener[] = "xdg-open";
    char* argv[] = {opener, path.data(), nullptr};

    // Two forks, so the opener is adopted by init and never lingers as a zombie of the host.
    const pid_t child = ::fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        if (::fork() == 0)
        {
            ::setsid();
            ::execvp(opener, argv);
            ::_exit(127);
        }
        ::_exit(0);
    }

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace qx::platform
