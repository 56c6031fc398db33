// Feeds arbitrary files to the reading of the account file, as the program loads a file's text.
// An account is either empty or holds a token with the build's prefix.
#include "FuzzChecks.h"
#include "core/Account.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qxt::fuzz;
    juce::MemoryInputStream file(data, size, false);
    const auto text = file.readEntireStreamAsString();

    require(depthOf(qxt::parseOutsideJson(text)) <= qxt::maxJsonDepth);
    const auto account = qxt::accountFromText(text);
    if (account.token.isEmpty())
        require(account.email.isEmpty());
    else
        require(account.token.startsWith(qxt::tokenPrefix()));
    return 0;
}
