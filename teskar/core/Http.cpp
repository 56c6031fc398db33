/*
 * Carries one web request whose blocking calls can be broken off from a second thread. The
 * constructor sets up the stream and may start the watcher; connect() comes next, then read() or
 * readAll(). When the watcher cancels the stream, later calls return 0. The destructor joins the
 * watcher before the members go.
 */
#include "core/Http.h"

namespace qxt
{
HttpTransfer::HttpTransfer(const juce::String& address, const juce::String& postBody, const juce::String& headers,
                           int connectTimeoutMs)
    : stream(postBody.isEmpty() ? juce::URL(address)
                                : juce::URL(address).withPOSTData(
                                      juce::MemoryBlock(postBody.toRawUTF8(), postBody.getNumBytesAsUTF8())),
             postBody.isNotEmpty()),
      job(juce::ThreadPoolJob::getCurrentThreadPoolJob()), thread(juce::Thread::getCurrentThread())
{
    if (headers.isNotEmpty())
        stream.withExtraHeaders(headers);
    stream.withConnectionTimeout(connectTimeoutMs);
    stream.withNumRedirectsToFollow(5);
    // Both pointers are null when the caller is neither a pool job nor a JUCE thread, and then
    // there is nothing to watch. The watcher starts last, once the stream is set up.
    if (job != nullptr || thread != nullptr)
        watcher = std::thread([this] { watch(); });
}

HttpTransfer::~HttpTransfer()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    wake.notify_all();
    if (watcher.joinable())
        watcher.join();
}

void HttpTransfer::watch()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished)
    {
        if ((job != nullptr && job->shouldExit()) || (thread != nullptr && thread->threadShouldExit()))
        {
            // Set before cancel(), so a call that the cancel wakes already sees it.
            stopped = true;
            lock.unlock();
            stream.cancel();
            return;
        }
        wake.wait_for(lock, std::chrono::milliseconds(50));
    }
}

int HttpTransfer::connect()
{
    if (stopped)
        return 0;
    // A transfer that broke after the answer began still has its status: the body that
    // arrived is read, and its size and digest tell that it is incomplete.
    stream.connect(nullptr);
    if (stopped)
        return 0;
    return juce::jmax(0, stream.getStatusCode());
}

int HttpTransfer::read(void* buffer, int bytes)
{
    if (stopped)
        return 0;
    return juce::jmax(0, stream.read(buffer, bytes));
}

std::optional<juce::String> HttpTransfer::readAll(size_t limitBytes)
{
    juce::MemoryOutputStream out;
    char buffer[16384];
    while (out.getDataSize() <= limitBytes)
    {
        // Asks for at most one byte past the limit: with a limit of 10, an 11th byte proves the
        // body too long.
        const auto wanted = juce::jmin(sizeof(buffer), limitBytes + 1 - out.getDataSize());
        const auto n = read(buffer, (int)wanted);
        if (n <= 0)
            break;
        out.write(buffer, (size_t)n);
    }
    if (out.getDataSize() > limitBytes)
        return std::nullopt;
    return out.toUTF8();
}
} // namespace qxt
