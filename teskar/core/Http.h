#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qxt
{
/** One HTTP request through JUCE's web streams that can be stopped while it blocks.

    A stalled server leaves the stream's reads waiting inside libcurl, where no check of the
    calling job can run; so a small watcher thread looks at the job (or JUCE thread) that made
    the request and cancels the stream when that is asked to stop. The request then ends
    promptly and wasStopped() tells why. */
class HttpTransfer
{
public:
    /** `postBody` empty means GET. */
    HttpTransfer(const juce::String& address, const juce::String& postBody, const juce::String& headers,
                 int connectTimeoutMs);
    ~HttpTransfer();

    /** Sends the request and waits for the answer's status: 0 when the server could not be
        reached (or the request was stopped). */
    int connect();

    /** Reads up to `bytes` of the body; 0 at its end, on an error, or when stopped. */
    int read(void* buffer, int bytes);

    /** The rest of the body as text when it holds at most `limitBytes`; nothing when it is
        longer (reading stops just past the limit), so no server can fill the memory. */
    std::optional<juce::String> readAll(size_t limitBytes);

    bool wasStopped() const { return stopped.load(); }

private:
    void watch();

    juce::WebInputStream stream;
    juce::ThreadPoolJob* job = nullptr;
    juce::Thread* thread = nullptr;
    std::atomic<bool> stopped{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::thread watcher;
};
} // namespace qxt
