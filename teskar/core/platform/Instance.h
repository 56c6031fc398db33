#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <thread>

namespace qxt::platform
{
/** One running copy of QX Teskar per user.

    The first start holds a lock file (flock) for as long as it runs; a window copy also listens on
    a Unix socket beside it. A later start finds the lock taken, sends its arguments over the socket
    and ends; the running copy hears of it on the message thread. Both files live in the user's
    runtime folder ($XDG_RUNTIME_DIR), else in a private folder of the user's configuration folder,
    so copies run by different users never meet. Every descriptor is close-on-exec: programs the
    application starts (installers, the uninstaller) must not inherit the lock.
*/
class SingleInstance
{
public:
    enum class Claim
    {
        first,      // this process is the running copy now
        running,    // another copy holds the lock
        unavailable // the lock could not be made; run without the check
    };

    SingleInstance();
    ~SingleInstance();

    /** Takes the per-user lock when nobody holds it. */
    Claim claim();

    /** Sends the text to the running copy and waits until it has been handled there. False when
        no copy listens (a command-line run holds the lock, or it is still starting). */
    bool handOver(const juce::String& text);

    /** Listens for later starts (after a successful claim). Each start's text reaches
        `onStart` on the message thread; the sender is answered once it returns. */
    bool listen(std::function<void(const juce::String&)> onStart);

    /** The folder holding the lock and the socket. */
    static juce::File folder();

private:
    void serve();
    void answer(int connection);

    juce::File lockFile, socketFile;
    int lockFd = -1;
    int listenFd = -1;
    int wakeFd[2] = {-1, -1};
    std::thread listener;
    std::function<void(const juce::String&)> callback;

    JUCE_DECLARE_NON_COPYABLE(SingleInstance)
};
} // namespace qxt::platform
