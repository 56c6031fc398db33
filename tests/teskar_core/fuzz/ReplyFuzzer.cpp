// Feeds arbitrary reply bodies to the reading of an account call's answer: the status comes from
// the first two bytes, the body from the rest (or, when the first byte's top bit is set, a body
// too long to read). Signing in from any reply must fail here, as the account file's folder
// cannot be made, and whatever was parsed must nest no deeper than the limit.
#include "FuzzChecks.h"
#include "core/Account.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A path below a file: nothing can ever be written.
    ::setenv("QX_TESKAR_ACCOUNT", "/dev/null/account.json", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qxt::fuzz;
    if (size < 2)
        return 0;
    const bool tooLong = (data[0] & 0x80) != 0;
    const int status = ((data[0] & 0x7f) << 8 | data[1]) % 600;

    std::optional<juce::String> body;
    if (!tooLong)
        body = bodyText(data + 2, size - 2);

    const auto reply = qxt::readReply(status, body);
    require(reply.status == status);
    require(depthOf(reply.json) <= qxt::maxJsonDepth);
    if (tooLong)
        require(reply.json.isVoid());

    require(qxt::serverError(reply).isNotEmpty());
    require(!qxt::finishSignIn(reply).ok);
    return 0;
}
