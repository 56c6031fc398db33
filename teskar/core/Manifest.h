#pragma once

#include "core/Result.h"

#include <map>
#include <mutex>
#include <optional>

namespace qxt
{
/** One downloadable file of the manifest. */
struct Package
{
    juce::String file;   // name on the server; may hold "/", the last segment names the saved file
    juce::String sha256; // lower-case hexadecimal
    juce::String version;
    juce::int64 size = 0;

    /** The one rule for a package the program may offer, list and install: a safe file name
        (isSafePackageName), a 64-character digest and a size above 0. */
    bool usable() const;
};

/** Whether a package's file name may be requested and saved: not empty, and no empty, "." or
    ".." segment that could point the request or the saved file outside its folder. */
bool isSafePackageName(const juce::String& file);

/** The verified download list. */
struct Manifest
{
    bool valid = false;
    juce::int64 published = 0;                // seconds since 1970; 0 when the list gives no usable time
    juce::StringPairArray versions{true};     // product id -> version, keys without regard to case
    std::map<juce::String, Package> packages; // usable packages by id, ascending code-point order

    /** The package of exactly this id, or an empty package. */
    Package find(const juce::String& id) const;

    /** The publication time, or none when the list gives no usable one. The time is only
        shown, never relied on, so a list without one still checks out. Usable: whole seconds
        from 1 (0 is what a missing field reads as) up to the end of 9999-12-30 UTC, which
        shows with a four-digit year in every time zone. */
    std::optional<juce::Time> publishedTime() const;
};

/** The process-wide cache of the last verified manifest, guarded by cacheLock. Use manifest()
    for a copy; only fetchManifest replaces it. */
extern Manifest cachedManifest;
extern std::mutex cacheLock;

/** The longest download list body that is read (bytes): far above any real list, which names a
    handful of files; a longer body is not read to its end and does not check out. */
constexpr size_t manifestBodyLimit = 4 * 1024 * 1024;

/** Fetches, verifies, reads and caches the server's manifest. A failure keeps the previous cache. */
Result fetchManifest();

/** A copy of the cached manifest. */
Manifest manifest();

/** Reads a verified payload's JSON into `into` (versions, packages, publication time). A
    publication time that publishedTime could not show (not a number, negative, with a fraction,
    too large) reads as 0. */
void parseManifest(const juce::var& json, Manifest& into);

/** Checks a manifest body against a public key given as 512 hexadecimal modulus digits
    (exponent 65537) and reads it. The result is valid only when every check passed. */
Manifest verifyManifest(const juce::String& body, const juce::String& modulusHex);

/** RSASSA-PKCS1-v1_5 with SHA-256 over `message`: the key must have more than 2000 bits, the
    signature exactly the key's length and below the modulus, and the padding and digest exact. */
bool verifySignature(const juce::MemoryBlock& message, const juce::MemoryBlock& signature,
                     const juce::String& modulusHex);

/** The modulus built into this program. */
juce::String manifestModulus();

/** The text every refused manifest body gives. */
juce::String manifestRefusedMessage();

/** Whether the cached manifest offers a newer version of this application. */
bool teskarUpdateAvailable();

/** The key under which a product object lists its package on this platform ("mac" or "linux"). */
juce::String manifestPlatformKey();
} // namespace qxt
