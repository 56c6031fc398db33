/*
 * Computes SHA-256 through OpenSSL, either in pieces held in one digest context or in a single
 * call over a whole block.
 */
#include "core/Sha256.h"

#include <openssl/evp.h>

namespace qxt
{
struct Sha256::Context
{
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context(std::make_unique<Context>())
{
    EVP_DigestInit_ex(context->md, EVP_sha256(), nullptr);
}

// Defined here because unique_ptr needs the complete Context to delete it.
Sha256::~Sha256() = default;

void Sha256::update(const void* data, size_t size)
{
    EVP_DigestUpdate(context->md, data, size);
}

juce::String Sha256::finishHex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context->md, digest, &length);
    // Group size 0 leaves out spaces, so 32 bytes give 64 unbroken digits.
    return juce::String::toHexString(digest, (int)length, 0).toLowerCase();
}

juce::MemoryBlock Sha256::of(const void* data, size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr);
    return {digest, length};
}
} // namespace qxt
