/*
 * Settles the server's address, decides whether it may be used, and carries one JSON request to it
 * and back. post() runs these steps in order: serverUrl, serverAddressProblem, the transfer, then
 * readReply; a stop before an HTTP status arrives leaves status 0. The environment is read at each
 * call, so no address is kept between requests.
 */
#include "core/Server.h"
#include "core/Http.h"
#include "core/JsonText.h"

#ifndef QX_TESKAR_DEFAULT_SERVER
#error "QX_TESKAR_DEFAULT_SERVER comes from the build settings"
#endif

namespace qxt
{
namespace
{
juce::String hostOf(const juce::String& address)
{
    auto authority = address.fromFirstOccurrenceOf("://", false, false).upToFirstOccurrenceOf("/", false, false);
    authority = authority.upToFirstOccurrenceOf("?", false, false).upToFirstOccurrenceOf("#", false, false);
    if (authority.containsChar('@'))
        authority = authority.fromLastOccurrenceOf("@", false, false);
    // Brackets must be handled before the port is cut at the first colon: "[::1]:8080" gives "::1"
    // here, but would give "[" below.
    if (authority.startsWithChar('['))
        return authority.substring(1).upToFirstOccurrenceOf("]", false, false);
    return authority.upToFirstOccurrenceOf(":", false, false);
}

bool isLoopbackHost(const juce::String& host)
{
    if (host.equalsIgnoreCase("localhost") || host == "::1")
        return true;
    // Demanding exactly four numeric parts refuses names such as "127.0.0.1.example.com" and short
    // forms such as "127.1". The three-digit limit also keeps getIntValue from overflowing.
    juce::StringArray parts;
    parts.addTokens(host, ".", {});
    if (parts.size() != 4 || parts[0] != "127")
        return false;
    for (auto& p : parts)
        if (p.isEmpty() || p.length() > 3 || !p.containsOnly("0123456789") || p.getIntValue() > 255)
            return false;
    return true;
}
} // namespace

juce::String serverUrl()
{
    juce::String base = QX_TESKAR_DEFAULT_SERVER;
    if (std::getenv("QX_TESKAR_SERVER") != nullptr)
        base = juce::String::fromUTF8(std::getenv("QX_TESKAR_SERVER"));
    while (base.endsWithChar('/'))
        base = base.dropLastCharacters(1);
    return base;
}

bool isLoopbackAddress(const juce::String& address)
{
    const auto lower = address.toLowerCase();
    if (!lower.startsWith("http://") && !lower.startsWith("https://"))
        return false;
    return isLoopbackHost(hostOf(address));
}

juce::String serverAddressProblem(const juce::String& base)
{
    const auto lower = base.toLowerCase();
    if (lower.startsWith("https://") && hostOf(base).isNotEmpty())
        return {};
    if (lower.startsWith("http://") && isLoopbackAddress(base))
        return {};
    return "The server address \"" + base +
           "\" cannot be used: QX Teskar talks to its server over https:// only. Check QX_TESKAR_SERVER.";
}

juce::String unreachableMessage()
{
    return "Could not reach the Orvane server. Check your internet connection and try again.";
}

Reply post(const juce::String& path, const juce::var& body)
{
    Reply reply;
    const auto base = serverUrl();
    if (serverAddressProblem(base).isNotEmpty())
        return reply;

    HttpTransfer transfer(base + path, juce::JSON::toString(body, true),
                          "Content-Type: application/json\r\nAccept: application/json", 15000);
    const auto status = transfer.connect();
    if (status == 0)
        return reply;
    // The body is read for error statuses too, since serverError takes its text from there.
    return readReply(status, transfer.readAll(accountReplyLimit));
}

Reply readReply(int status, const std::optional<juce::String>& body)
{
    Reply reply;
    reply.status = status;
    if (body.has_value())
        reply.json = parseOutsideJson(*body);
    return reply;
}

juce::var request(std::initializer_list<std::pair<juce::String, juce::var>> properties)
{
    // The returned var takes a counted reference to the object, which is freed with its last
    // holder.
    auto* object = new juce::DynamicObject();
    for (auto& p : properties)
        object->setProperty(juce::Identifier(p.first), p.second);
    return juce::var(object);
}

juce::String serverError(const Reply& reply)
{
    // A void body has no properties, so the text falls back to the status, for example "HTTP 500".
    const auto error = reply.json.getProperty("error", {}).toString();
    return error.isNotEmpty() ? error : "HTTP " + juce::String(reply.status);
}
} // namespace qxt
