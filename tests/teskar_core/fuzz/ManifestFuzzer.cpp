// Feeds arbitrary download lists to the manifest reader. The first byte chooses the road: even
// bytes give the rest as the whole body (three parts, Base64, signature), which can never carry
// a valid signature; odd bytes give the rest as the payload, which the fuzzer signs with its test
// key, so that the JSON steps are reached. Whatever checks out holds only usable packages, and a
// publication time, when it has one, that prints as a real time.
#include "FuzzChecks.h"
#include "core/Manifest.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstddef>
#include <cstdint>

namespace
{
EVP_PKEY* signingKey = nullptr;
juce::String modulusHex;

/** The build's local test key when there is one, else a key made for this run. */
EVP_PKEY* loadOrMakeKey()
{
    if (auto* file = std::fopen(QX_FUZZ_SIGNING_KEY, "r"))
    {
        auto* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
        std::fclose(file);
        if (key != nullptr)
            return key;
    }
    return EVP_RSA_gen(2048);
}

/** Whether `text` is a time as toISO8601 prints a real one: a four-digit year, every field in
    range, milliseconds, then the offset. */
bool isRealTime(const juce::String& text)
{
    const juce::String shape = "dddd-dd-ddTdd:dd:dd.ddd";
    if (text.length() <= shape.length())
        return false;
    for (int i = 0; i < shape.length(); ++i)
        if (shape[i] == 'd' ? !juce::CharacterFunctions::isDigit(text[i]) : text[i] != shape[i])
            return false;
    const auto field = [&text](int at) { return text.substring(at, at + 2).getIntValue(); };
    return field(5) >= 1 && field(5) <= 12 && field(8) >= 1 && field(8) <= 31 && field(11) < 24 && field(14) < 60 &&
           field(17) < 60;
}

juce::MemoryBlock sign(const juce::MemoryBlock& message)
{
    juce::MemoryBlock signature;
    auto* context = EVP_MD_CTX_new();
    size_t length = 0;
    if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, signingKey) == 1 &&
        EVP_DigestSign(context, nullptr, &length, (const unsigned char*)message.getData(), message.getSize()) == 1)
    {
        signature.setSize(length);
        if (EVP_DigestSign(context, (unsigned char*)signature.getData(), &length,
                           (const unsigned char*)message.getData(), message.getSize()) != 1)
            length = 0;
        signature.setSize(length);
    }
    EVP_MD_CTX_free(context);
    return signature;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    signingKey = loadOrMakeKey();
    BIGNUM* n = nullptr;
    if (signingKey == nullptr || EVP_PKEY_get_bn_param(signingKey, OSSL_PKEY_PARAM_RSA_N, &n) != 1)
        std::abort();
    char* hex = BN_bn2hex(n);
    modulusHex = hex;
    OPENSSL_free(hex);
    BN_free(n);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qxt::fuzz;
    if (size == 0)
        return 0;
    const bool signedPayload = (data[0] & 1) != 0;
    ++data;
    --size;

    juce::String body;
    if (signedPayload)
    {
        juce::MemoryBlock message("QXM1\n", 5);
        message.append(data, size);
        const auto signature = sign(message);
        require(signature.getSize() > 0);
        body = "QXM1." + juce::Base64::toBase64(data, size) + "." +
               juce::Base64::toBase64(signature.getData(), signature.getSize());
    }
    else
    {
        body = bodyText(data, size);
    }

    const auto manifest = qxt::verifyManifest(body, modulusHex);
    if (!signedPayload)
        require(!manifest.valid);
    if (!manifest.valid)
        return 0;
    for (const auto& [id, package] : manifest.packages)
        require(package.usable() && manifest.find(id).file == package.file);
    if (const auto published = manifest.publishedTime())
        require(isRealTime(published->toISO8601(true)));
    return 0;
}
