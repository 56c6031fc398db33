#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qxt
{
/** SHA-256 fed piece by piece, so a download is hashed as its bytes arrive. */
class Sha256
{
public:
    Sha256();
    ~Sha256();

    void update(const void* data, size_t size);

    /** The digest in lower-case hexadecimal; call once, after the last update. */
    juce::String finishHex();

    /** The digest of a whole block of memory, as raw bytes. */
    static juce::MemoryBlock of(const void* data, size_t size);

private:
    struct Context;
    std::unique_ptr<Context> context;
};
} // namespace qxt
