/*
 * Makes RSA keys, generated or read from a PEM file, and signs download lists with them the way
 * the tests need. A list's body joins the magic, the Base64 payload and the Base64 signature with
 * dots. The signature covers the magic, a line feed and the raw payload, not the Base64 text. The
 * modulus in hex is what a check of that body takes as its public key.
 */
#include "TestKeys.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace qxt::test
{
struct TestKey::Impl
{
    // Owned here; EVP_PKEY_free accepts null, so a failed load needs no special case.
    EVP_PKEY* key = nullptr;
    ~Impl() { EVP_PKEY_free(key); }
};

TestKey::TestKey(int bits) : impl(std::make_unique<Impl>())
{
    impl->key = EVP_RSA_gen((unsigned int)bits);
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
TestKey::~TestKey() = default;

std::unique_ptr<TestKey> TestKey::fromFile(const juce::File& pem)
{
    std::unique_ptr<TestKey> k(new TestKey());
    k->impl = std::make_unique<Impl>();
    const auto text = pem.loadFileAsString();
    // The BIO reads from the string's memory without copying it, so text must outlive it.
    BIO* bio = BIO_new_mem_buf(text.toRawUTF8(), (int)text.getNumBytesAsUTF8());
    k->impl->key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return k->impl->key != nullptr ? std::move(k) : nullptr;
}

juce::String TestKey::modulusHex() const
{
    BIGNUM* n = nullptr;
    EVP_PKEY_get_bn_param(impl->key, OSSL_PKEY_PARAM_RSA_N, &n);
    char* hex = BN_bn2hex(n);
    juce::String text(hex);
    OPENSSL_free(hex);
    BN_free(n);
    return text;
}

int TestKey::bytes() const
{
    return EVP_PKEY_get_size(impl->key);
}

juce::MemoryBlock TestKey::sign(const juce::MemoryBlock& message) const
{
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, impl->key);
    size_t length = 0;
    // Without a buffer this call only reports the largest signature size; the second one signs.
    EVP_DigestSign(md, nullptr, &length, (const unsigned char*)message.getData(), message.getSize());
    juce::MemoryBlock out(length);
    EVP_DigestSign(md, (unsigned char*)out.getData(), &length, (const unsigned char*)message.getData(),
                   message.getSize());
    out.setSize(length);
    EVP_MD_CTX_free(md);
    return out;
}

juce::MemoryBlock TestKey::rawSign(const juce::MemoryBlock& block) const
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(impl->key, nullptr);
    EVP_PKEY_sign_init(ctx);
    // Without padding the block must be exactly bytes() long, 256 for a 2048-bit key, and below
    // the modulus; otherwise the result is empty.
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
    size_t length = (size_t)bytes();
    juce::MemoryBlock out(length);
    const auto ok = EVP_PKEY_sign(ctx, (unsigned char*)out.getData(), &length, (const unsigned char*)block.getData(),
                                  block.getSize());
    EVP_PKEY_CTX_free(ctx);
    if (ok != 1)
        return {};
    out.setSize(length);
    return out;
}

juce::MemoryBlock signedMessage(const juce::String& payload)
{
    juce::MemoryBlock m;
    // The 5 leaves out the terminating zero.
    m.append("QXM1\n", 5);
    m.append(payload.toRawUTF8(), payload.getNumBytesAsUTF8());
    return m;
}

juce::String base64(const juce::MemoryBlock& data)
{
    return juce::Base64::toBase64(data.getData(), data.getSize());
}

juce::String TestKey::body(const juce::String& payload) const
{
    juce::MemoryBlock p(payload.toRawUTF8(), payload.getNumBytesAsUTF8());
    return "QXM1." + base64(p) + "." + base64(sign(signedMessage(payload)));
}
} // namespace qxt::test
