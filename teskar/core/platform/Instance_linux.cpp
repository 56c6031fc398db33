/*
 * Keeps one running copy per user through an flock on one file and a stream socket beside it.
 * claim comes first, since listen refuses to start without the lock; a start that finds the lock
 * held can use handOver instead. On the listening side a thread runs serve, which passes each
 * connection to answer. That reads the text and posts the callback to the message thread, whose
 * one-byte reply releases the waiting sender.
 */
#include "core/platform/Instance.h"

#include "platform/Paths.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qxt::platform
{
namespace
{
constexpr int maxTextBytes = 64 * 1024;
constexpr int readWaitMs = 5000;
constexpr int answerWaitMs = 10000;

/** Fills a socket address for the path; false when the path is too long for one. */
bool socketAddress(const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating zero needs a place too, so a path as long as the array is refused: with the
    // 108 bytes of Linux, 107 is the longest that fits.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    return true;
}

// A signal starts the wait again with the full timeout. An error or hang-up on the descriptor also
// gives true, and the recv that follows then reports it.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;)
    {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // MSG_NOSIGNAL makes a vanished peer an error return; otherwise SIGPIPE would by default
        // end the process. send may take only part of the data, hence the loop.
        const auto n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}

bool samePeerUser(int connection)
{
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(connection, &uid, &gid) == 0 && uid == ::getuid();
#endif
}

/** Closes a connection when the last owner lets go of it, whether or not the message thread
    ever got to answer it. */
struct Connection
{
    // Takes over the descriptor. Do not copy a Connection: each copy would close the same
    // descriptor.
    explicit Connection(int d) : fd(d) {}
    ~Connection() { ::close(fd); }
    int fd;
};
} // namespace

juce::File SingleInstance::folder()
{
    // The runtime folder is the user's own (0700) and is emptied at log-out.
    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath(runtime) && juce::File(runtime).isDirectory())
        return juce::File(runtime);
    return qx::platform::userLibraryFolder().getChildFile("Orvane/Teskar/run");
}

SingleInstance::SingleInstance()
{
    const auto dir = folder();
    lockFile = dir.getChildFile("qx-teskar.lock");
    socketFile = dir.getChildFile("qx-teskar.sock");
}

SingleInstance::~SingleInstance()
{
    if (listener.joinable())
    {
        // The byte wakes the poll in serve, and the join makes sure the thread has finished with
        // the descriptors before they are closed below.
        const char wake = 1;
        (void)!::write(wakeFd[1], &wake, 1);
        listener.join();
    }
    for (int fd : {wakeFd[0], wakeFd[1]})
        if (fd >= 0)
            ::close(fd);
    // Only a copy that listened removes the socket file. A start that lost the claim still has -1
    // here and leaves the running copy's socket alone.
    if (listenFd >= 0)
    {
        ::close(listenFd);
        ::unlink(socketFile.getFullPathName().toRawUTF8());
    }
    // The lock file stays: removing it while another start opens it would let two copies
    // each hold a lock on a different file.
    if (lockFd >= 0)
        ::close(lockFd);
}

SingleInstance::Claim SingleInstance::claim()
{
    const auto dir = lockFile.getParentDirectory();
    if (!dir.isDirectory())
    {
        if (!dir.createDirectory())
            return Claim::unavailable;
        ::chmod(dir.getFullPathName().toRawUTF8(), 0700);
    }

    lockFd = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return Claim::unavailable;

    for (;;)
    {
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0)
            return Claim::first;
        if (errno == EINTR)
            continue;
        // errno is read before close, which may overwrite it.
        const bool held = errno == EWOULDBLOCK;
        ::close(lockFd);
        lockFd = -1;
        return held ? Claim::running : Claim::unavailable;
    }
}

bool SingleInstance::handOver(const juce::String& text)
{
    sockaddr_un address;
    if (!socketAddress(socketFile, address))
        return false;

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    Connection connection(fd);

    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return false;
    // The stream carries no length, so the shutdown after this marks the end of the text. Without
    // it the reader would wait out its 5 seconds of silence first.
    if (!writeAll(fd, text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;
    ::shutdown(fd, SHUT_WR);

    // The running copy answers once its window is in front.
    char reply = 0;
    // A connection closed without an answer makes recv return 0, which counts as not handed over.
    return waitFor(fd, POLLIN, answerWaitMs) && ::recv(fd, &reply, 1, 0) == 1;
}

bool SingleInstance::listen(std::function<void(const juce::String&)> onStart)
{
    if (lockFd < 0 || listenFd >= 0)
        return false;

    sockaddr_un address;
    if (!socketAddress(socketFile, address))
        return false;

    // Holding the lock makes any socket file left here a stale one of a copy that crashed.
    ::unlink(socketFile.getFullPathName().toRawUTF8());

    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        return false;

    // The mask turns 0777 into 0600, so the socket is the user's alone from the moment it exists.
    // It applies to the whole process and is put back at once.
    const auto oldMask = ::umask(0177);
    const bool bound = ::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(oldMask);

    if (!bound || ::listen(listenFd, 8) != 0 || ::pipe2(wakeFd, O_CLOEXEC) != 0)
    {
        ::close(listenFd);
        listenFd = -1;
        return false;
    }

    // Set before the thread starts, because answer reads it there without a lock.
    callback = std::move(onStart);
    listener = std::thread([this] { serve(); });
    return true;
}

void SingleInstance::serve()
{
    for (;;)
    {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake pipe is checked before the socket, so a waiting connection cannot delay the end
        // of the thread.
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;

        const int connection = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            answer(connection);
    }
}

void SingleInstance::answer(int fd)
{
    auto connection = std::make_shared<Connection>(fd);
    if (!samePeerUser(fd))
        return;

    juce::MemoryBlock text;
    char buffer[4096];
    // Ends at the close of the stream, an error or 5 seconds of silence; what has arrived by then
    // is still delivered. The size is checked before each read, so 65,535 bytes may still grow by
    // one buffer of 4096.
    while (text.getSize() < (size_t)maxTextBytes && waitFor(fd, POLLIN, readWaitMs))
    {
        const auto n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, (size_t)n);
    }

    // The lambda shares the connection and copies the callback, so it needs nothing from this
    // object. If it is dropped unrun, the socket closes and the sender stops waiting.
    juce::MessageManager::callAsync(
        [connection, onStart = callback, message = text.toString()]
        {
            onStart(message);
            const char reply = 1;
            writeAll(connection->fd, &reply, 1);
        });
}
} // namespace qxt::platform
