#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qxt::test
{
/** An RSA key pair made in the test, to sign download lists of any shape. */
class TestKey
{
public:
    explicit TestKey(int bits);
    ~TestKey();

    /** From a PEM file (the stand-in server's key). */
    static std::unique_ptr<TestKey> fromFile(const juce::File& pem);

    juce::String modulusHex() const;
    int bytes() const;

    /** RSASSA-PKCS1-v1_5 with SHA-256 over `message`. */
    juce::MemoryBlock sign(const juce::MemoryBlock& message) const;

    /** The raw private operation on a block of exactly bytes() bytes (below the modulus). */
    juce::MemoryBlock rawSign(const juce::MemoryBlock& block) const;

    /** A signed manifest body: "QXM1." + Base64(payload) + "." + Base64(signature). */
    juce::String body(const juce::String& payload) const;

private:
    TestKey() = default;
    struct Impl;
    std::unique_ptr<Impl> impl;
};

juce::MemoryBlock signedMessage(const juce::String& payload);
juce::String base64(const juce::MemoryBlock& data);
} // namespace qxt::test
