#include "core/Manifest.h"
#include "core/Http.h"
#include "core/JsonText.h"
#include "core/Server.h"

#include <juce_events/juce_events.h>

#include <cmath>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#ifndef QX_TESKAR_MANIFEST_MODULUS
#error "QX_TESKAR_MANIFEST_MODULUS comes from the build settings"
#endif

namespace qxt
{
Manifest cachedManifest;
std::mutex cacheLock;

namespace
{
const char* const kMagic = "QXM1";

template <typename T, void (*Free)(T*)> struct Owned
{
    T* p = nullptr;
    ~Owned()
    {
        if (p != nullptr)
            Free(p);
    }
};

void freeParamBuild(OSSL_PARAM_BLD* b)
{
    OSSL_PARAM_BLD_free(b);
}
void freeParams(OSSL_PARAM* p)
{
    OSSL_PARAM_free(p);
}

/** The wire format is ASCII throughout (magic, Base64, dots, whitespace). Anything else is refused
    before any text operation, since JUCE's string functions step over broken UTF-8 by the lengths
    its lead bytes announce, past the end of the text if it ends in one. */
bool isAscii(const juce::String& text)
{
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        if ((unsigned char)*p >= 0x80)
            return false;
    return true;
}

juce::StringArray splitAtDots(const juce::String& text)
{
    juce::StringArray parts;
    int start = 0;
    for (;;)
    {
        const auto dot = text.indexOfChar(start, '.');
        if (dot < 0)
        {
            parts.add(text.substring(start));
            return parts;
        }
        parts.add(text.substring(start, dot));
        start = dot + 1;
    }
}

bool decodeBase64(const juce::String& text, juce::MemoryBlock& into)
{
    juce::MemoryOutputStream out(into, false);
    return juce::Base64::convertFromBase64(out, text);
}

// A JSON number as a whole 64-bit count. JUCE hands a number written with a fraction or an exponent
// over as a double, and converting one outside the range is undefined: such a value, or one that is
// not finite, reads as 0. (Longer runs of digits never reach here: the outside-text scan refuses them.)
juce::int64 wholeNumber(const juce::var& value)
{
    if (value.isDouble())
    {
        const double d = value;
        constexpr double bound = 9223372036854775808.0; // 2^63
        return std::isfinite(d) && d >= -bound && d < bound ? (juce::int64)d : 0;
    }
    return (juce::int64)value;
}

constexpr juce::int64 lastPublicationSecond = 253402214399; // 9999-12-30T23:59:59Z

/** The one rule for a publication time: the range Manifest::publishedTime documents. */
bool isPublicationSecond(juce::int64 seconds)
{
    return seconds >= 1 && seconds <= lastPublicationSecond;
}

/** The list's publication time in seconds, or 0. Only numbers count: text such as "2026", true
    or null is no time at all, where JUCE's conversion would make one of them. A number written
    with a fraction or an exponent arrives as a double and counts when its value is whole; the
    range is checked before the conversion, which is undefined outside 64 bits. */
juce::int64 publicationSeconds(const juce::var& value)
{
    if (value.isInt() || value.isInt64())
        return isPublicationSecond((juce::int64)value) ? (juce::int64)value : 0;
    if (value.isDouble())
    {
        const double seconds = value;
        if (seconds >= 1.0 && seconds <= (double)lastPublicationSecond && seconds == std::floor(seconds))
            return (juce::int64)seconds;
    }
    return 0;
}

Package readPackage(const juce::var& product)
{
    const auto files = product.getProperty(juce::Identifier(manifestPlatformKey()), {});
    Package p;
    p.file = files.getProperty("file", {}).toString();
    p.sha256 = files.getProperty("sha256", {}).toString().toLowerCase();
    p.version = product.getProperty("version", {}).toString();
    p.size = wholeNumber(files.getProperty("size", {}));
    return p;
}
} // namespace

bool isSafePackageName(const juce::String& file)
{
    if (file.isEmpty())
        return false;
    int start = 0;
    for (;;)
    {
        const auto slash = file.indexOfChar(start, '/');
        const auto segment = slash < 0 ? file.substring(start) : file.substring(start, slash);
        if (segment.isEmpty() || segment == "." || segment == "..")
            return false;
        if (slash < 0)
            return true;
        start = slash + 1;
    }
}

bool Package::usable() const
{
    return isSafePackageName(file) && sha256.length() == 64 && size > 0;
}

Package Manifest::find(const juce::String& id) const
{
    const auto it = packages.find(id);
    return it != packages.end() ? it->second : Package();
}

std::optional<juce::Time> Manifest::publishedTime() const
{
    if (!isPublicationSecond(published))
        return std::nullopt;
    return juce::Time(published * 1000);
}

juce::String manifestPlatformKey()
{
#if JUCE_MAC
    return "mac";
#else
    return "linux";
#endif
}

juce::String manifestModulus()
{
    return QX_TESKAR_MANIFEST_MODULUS;
}

juce::String manifestRefusedMessage()
{
    return "The download list from the server does not check out; nothing will be installed.";
}

bool verifySignature(const juce::MemoryBlock& message, const juce::MemoryBlock& signature,
                     const juce::String& modulusHex)
{
    if (modulusHex.isEmpty() || !modulusHex.containsOnly("0123456789abcdefABCDEF"))
        return false;

    Owned<BIGNUM, BN_free> n, e, s;
    if (BN_hex2bn(&n.p, modulusHex.toRawUTF8()) != modulusHex.length())
        return false;

    // Keys of 2000 bits or fewer are refused outright, whatever signs with them.
    const int highestBit = BN_num_bits(n.p) - 1;
    if (highestBit < 2000)
        return false;
    const auto k = (size_t)(highestBit + 8) / 8;

    // Both checks below are the library's too; they are made here so they never depend on it.
    if (signature.getSize() != k)
        return false;
    s.p = BN_bin2bn((const unsigned char*)signature.getData(), (int)signature.getSize(), nullptr);
    if (s.p == nullptr || BN_cmp(s.p, n.p) >= 0)
        return false;

    e.p = BN_new();
    if (e.p == nullptr || BN_set_word(e.p, 65537) != 1)
        return false;

    Owned<OSSL_PARAM_BLD, freeParamBuild> build;
    build.p = OSSL_PARAM_BLD_new();
    if (build.p == nullptr || OSSL_PARAM_BLD_push_BN(build.p, OSSL_PKEY_PARAM_RSA_N, n.p) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.p, OSSL_PKEY_PARAM_RSA_E, e.p) != 1)
        return false;
    Owned<OSSL_PARAM, freeParams> params;
    params.p = OSSL_PARAM_BLD_to_param(build.p);
    if (params.p == nullptr)
        return false;

    Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> keyContext;
    keyContext.p = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    Owned<EVP_PKEY, EVP_PKEY_free> key;
    if (keyContext.p == nullptr || EVP_PKEY_fromdata_init(keyContext.p) != 1 ||
        EVP_PKEY_fromdata(keyContext.p, &key.p, EVP_PKEY_PUBLIC_KEY, params.p) != 1)
        return false;

    Owned<EVP_MD_CTX, EVP_MD_CTX_free> digest;
    digest.p = EVP_MD_CTX_new();
    EVP_PKEY_CTX* verifyContext = nullptr; // owned by the digest context
    if (digest.p == nullptr || EVP_DigestVerifyInit(digest.p, &verifyContext, EVP_sha256(), nullptr, key.p) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(verifyContext, RSA_PKCS1_PADDING) <= 0)
        return false;

    return EVP_DigestVerify(digest.p, (const unsigned char*)signature.getData(), signature.getSize(),
                            (const unsigned char*)message.getData(), message.getSize()) == 1;
}

void parseManifest(const juce::var& json, Manifest& into)
{
    if (auto* list = json.getProperty("products", {}).getDynamicObject())
    {
        for (auto& property : list->getProperties())
        {
            const auto id = property.name.toString();
            into.versions.set(id, property.value.getProperty("version", {}).toString());
            const auto package = readPackage(property.value);
            if (package.usable())
                into.packages[id] = package;
        }
    }
    for (auto* id : {"teskar", "installer"})
    {
        const auto package = readPackage(json.getProperty(id, {}));
        if (package.usable())
            into.packages[id] = package;
    }
    into.published = publicationSeconds(json.getProperty("published", {}));
}

Manifest verifyManifest(const juce::String& body, const juce::String& modulusHex)
{
    Manifest result;
    if (!isAscii(body))
        return result;
    const auto parts = splitAtDots(body.trim());
    if (parts.size() != 3 || parts[0] != kMagic)
        return result;

    juce::MemoryBlock payload, signature;
    if (!decodeBase64(parts[1], payload) || !decodeBase64(parts[2], signature))
        return result;

    juce::MemoryBlock message;
    message.append(kMagic, 4);
    message.append("\n", 1);
    message.append(payload.getData(), payload.getSize());
    if (!verifySignature(message, signature, modulusHex))
        return result;

    const auto json = parseOutsideJson(payload.toString());
    if (!json.isObject() || json.getProperty("type", {}).toString() != "qx-manifest" ||
        !json.getProperty("type", {}).isString())
        return result;

    parseManifest(json, result);
    result.valid = true;
    return result;
}

Result fetchManifest()
{
    const auto base = serverUrl();
    if (const auto problem = serverAddressProblem(base); problem.isNotEmpty())
        return Result::failure(problem);

    HttpTransfer transfer(base + "/v1/downloads/manifest.qxm", {}, {}, 15000);
    const auto status = transfer.connect();
    if (status == 0)
        return Result::failure(unreachableMessage());
    if (status == 404 || status == 503)
        return Result::success();

    const auto body = transfer.readAll(manifestBodyLimit);
    if (!body.has_value())
        return Result::failure(manifestRefusedMessage());
    auto fresh = verifyManifest(*body, manifestModulus());
    if (!fresh.valid)
        return Result::failure(manifestRefusedMessage());

    std::lock_guard<std::mutex> lock(cacheLock);
    cachedManifest = std::move(fresh);
    return Result::success();
}

Manifest manifest()
{
    std::lock_guard<std::mutex> lock(cacheLock);
    return cachedManifest;
}

bool teskarUpdateAvailable()
{
    const auto p = manifest().find("teskar");
    if (!p.usable())
        return false;
    juce::String running = "1.0.0";
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        running = app->getApplicationVersion();
    return p.version.compareNatural(running) > 0;
}
} // namespace qxt
