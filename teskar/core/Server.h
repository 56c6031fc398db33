#pragma once

#include "core/Result.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace qxt
{
/** The server's answer to one request: the HTTP status (0 when the server could not be
    reached, or the request was not sent) and the parsed JSON body (void when there was no
    body or it was not JSON). */
struct Reply
{
    int status = 0;
    juce::var json;
};

/** The longest reply body an account call reads (bytes). The server's answers are a few short
    fields; a longer body is not read to its end and counts as unreadable. */
constexpr size_t accountReplyLimit = 256 * 1024;

/** The reply of a request answered with `status` and `body` (nothing when the body was too long
    to read): the body's JSON when it is readable JSON, else void, so only the status decides. */
Reply readReply(int status, const std::optional<juce::String>& body);

/** Base address of the account and download server: "QX_TESKAR_SERVER" when it is set (even
    to an empty text), else the address built into the program; trailing slashes removed. */
juce::String serverUrl();

/** Empty when the server address may be used; otherwise the text that tells the user why not.
    Requests go out over HTTPS only; plain http is accepted for this computer's own loopback
    addresses, where a local test server runs. */
juce::String serverAddressProblem(const juce::String& base);

/** True for an http(s) address whose host is 127.0.0.0/8, ::1 or "localhost". */
bool isLoopbackAddress(const juce::String& address);

/** The failure text of every network operation when the server could not be reached. */
juce::String unreachableMessage();

/** POSTs `body` as one line of JSON to serverUrl() + path and reads the JSON answer.
    Blocks until the server answers or 15 s pass without reaching it. Nothing is sent to an
    address that serverAddressProblem() refuses (the reply then has status 0). */
Reply post(const juce::String& path, const juce::var& body);

/** A new JSON object with the given properties, in the given order. */
juce::var request(std::initializer_list<std::pair<juce::String, juce::var>> properties);

/** The reply's "error" text, else "HTTP " + status. */
juce::String serverError(const Reply& reply);
} // namespace qxt
