// Checks of a download list's body: its three parts, the RSA signature and its key, and the
// JSON inside. Every body here is signed in the test with a key made for the test.
#include "TestKeys.h"
#include "core/Manifest.h"
#include "core/Sha256.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <functional>

using qxt::test::base64;
using qxt::test::signedMessage;
using qxt::test::TestKey;

namespace
{
// Made on first use and then shared, since generating an RSA key is slow. Signatures from
// different cases therefore belong to the same modulus.
const TestKey& key()
{
    static TestKey k(2048);
    return k;
}

// The extra text goes in after the products and before the closing brace, so it has to begin with
// a comma, as in , "serial": 5.
juce::String payloadJson(const juce::String& extra = {})
{
    return R"({"type": "qx-manifest", "published": 1700000000, "products": {"korrin": {"version": "1.2.0", "linux": {"file": "plugins/Korrin.zip", "sha256": ")" +
           juce::String::repeatedString("ab", 32) + R"(", "size": 1234}}})" + extra + "}";
}

// Joins the parts without checking that they belong together, which lets a case pair a payload
// with any signature it likes.
juce::String bodyWith(const juce::String& payload, const juce::MemoryBlock& signature)
{
    juce::MemoryBlock p(payload.toRawUTF8(), payload.getNumBytesAsUTF8());
    return "QXM1." + base64(p) + "." + base64(signature);
}

/** The PKCS #1 v1.5 block for SHA-256 of `message`, as a signer builds it. */
juce::MemoryBlock encodedBlock(const juce::MemoryBlock& message, int k)
{
    static const unsigned char prefix[] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                           0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};
    juce::MemoryBlock block;
    const unsigned char head[] = {0x00, 0x01};
    block.append(head, 2);
    // The fixed parts take 54 bytes: 2 at the head, 1 zero, the prefix of 19 and the digest of 32.
    // With a key of 256 bytes that leaves 202 bytes of 0xFF, at offsets 2 to 203.
    for (int i = 0; i < k - 54; ++i)
        block.append("\xff", 1);
    // The length is given because a C string would end at the zero byte.
    block.append("\x00", 1);
    block.append(prefix, sizeof(prefix));
    const auto digest = qxt::Sha256::of(message.getData(), message.getSize());
    block.append(digest.getData(), digest.getSize());
    return block;
}

/** A payload variant whose signature passes `accept`, found by changing the publication time. */
std::pair<juce::String, juce::MemoryBlock>
payloadWhoseSignature(const std::function<bool(const juce::MemoryBlock&)>& accept)
{
    // This kind of signature is deterministic, so a new one needs a new payload, and the serial
    // number supplies it. A leading zero byte turns up about once in a few hundred tries, far
    // within the limit.
    for (int i = 0; i < 20000; ++i)
    {
        const auto payload = payloadJson(R"(, "serial": )" + juce::String(i));
        auto signature = key().sign(signedMessage(payload));
        if (accept(signature))
            return {payload, signature};
    }
    ADD_FAILURE() << "no payload gave a signature of the wanted shape";
    return {};
}

// The body is a function so that keys and signatures are made when the test runs and not while the
// static table is being built.
struct Case
{
    const char* name;
    std::function<juce::String()> body;
    bool valid;
};

// GoogleTest finds this overload by the argument's namespace and shows the case's name on a
// failure instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ManifestBody : public ::testing::TestWithParam<Case>
{
};

TEST_P(ManifestBody, IsCheckedBeforeUse)
{
    const auto& c = GetParam();
    const auto m = qxt::verifyManifest(c.body(), key().modulusHex());
    EXPECT_EQ(m.valid, c.valid);
    // A refused body must not leave partly read data behind, so packages and versions have to be
    // empty too.
    if (!c.valid)
    {
        EXPECT_TRUE(m.packages.empty());
        EXPECT_EQ(m.versions.size(), 0);
    }
}

// Each bad body differs from a good one in one respect, and good twins stand next to some of them
// to show that the construction itself is sound. Index 6 is the second character of the payload,
// as QXM1. takes the first five. The rows about the type and the JSON are properly signed, so only
// the check of the content can refuse them.
const Case cases[] = {
    {"good", [] { return key().body(payloadJson()); }, true},
    {"good with surrounding whitespace", [] { return "  " + key().body(payloadJson()) + "\n"; }, true},
    {"bad Base64 in the payload", [] { return key().body(payloadJson()).replaceSection(6, 1, "#"); }, false},
    {"bad Base64 in the signature", [] { return key().body(payloadJson()) + "*"; }, false},
    {"payload Base64 cut short",
     []
     {
         const auto b = key().body(payloadJson());
         const auto dot = b.lastIndexOfChar('.');
         // Drops the last character before the second dot, so the payload's length is no longer a
         // multiple of four.
         return b.substring(0, dot - 1) + b.substring(dot);
     },
     false},
    {"magic in lower case", [] { return "qxm1" + key().body(payloadJson()).substring(4); }, false},
    {"other magic", [] { return "QXM2" + key().body(payloadJson()).substring(4); }, false},
    {"four parts", [] { return key().body(payloadJson()) + ".AAAA"; }, false},
    {"two parts", [] { return key().body(payloadJson()).upToLastOccurrenceOf(".", false, false); }, false},
    {"empty body", [] { return juce::String(); }, false},
    {"signature one byte long (a zero in front)",
     []
     {
         auto s = key().sign(signedMessage(payloadJson()));
         // As a number the signature is unchanged, but it is now one byte longer than the key.
         // Only a check of the length can refuse it.
         juce::MemoryBlock longer("\0", 1);
         longer.append(s.getData(), s.getSize());
         return bodyWith(payloadJson(), longer);
     },
     false},
    {"signature one byte short (its leading zero dropped)",
     []
     {
         auto [payload, s] = payloadWhoseSignature([](const juce::MemoryBlock& sig) { return sig[0] == 0; });
         // Dropping a zero in front leaves the number as it was, so this too must fail on the
         // length: 255 bytes for a key of 256.
         juce::MemoryBlock shorter((const char*)s.getData() + 1, s.getSize() - 1);
         return bodyWith(payload, shorter);
     },
     false},
    {"the same signature with its leading zero is good",
     []
     {
         auto [payload, s] = payloadWhoseSignature([](const juce::MemoryBlock& sig) { return sig[0] == 0; });
         return bodyWith(payload, s);
     },
     true},
    {"signature plus the modulus (same value mod n)",
     []
     {
         BIGNUM* n = nullptr;
         // Allocates the number because n is null, so it has to be freed at the end of the case.
         BN_hex2bn(&n, key().modulusHex().toRawUTF8());
         auto [payload, s] = payloadWhoseSignature(
             [n](const juce::MemoryBlock& sig)
             {
                 BIGNUM* v = BN_bin2bn((const unsigned char*)sig.getData(), (int)sig.getSize(), nullptr);
                 BN_add(v, v, n);
                 // The sum has to fit the signature's length, or the length check would refuse it
                 // before the range check is reached. That takes a small signature, hence the
                 // search.
                 const bool fits = BN_num_bytes(v) <= (int)sig.getSize();
                 BN_free(v);
                 return fits;
             });
         BIGNUM* v = BN_bin2bn((const unsigned char*)s.getData(), (int)s.getSize(), nullptr);
         // Raising s + n to the public exponent gives the same result modulo n as s alone. The
         // padding and digest would match, so the body must be refused because the value is not
         // below the modulus.
         BN_add(v, v, n);
         juce::MemoryBlock bigger(s.getSize());
         // Pads with zeros in front to the full length, so the number of bytes stays that of a
         // normal signature.
         BN_bn2binpad(v, (unsigned char*)bigger.getData(), (int)bigger.getSize());
         BN_free(v);
         BN_free(n);
         return bodyWith(payload, bigger);
     },
     false},
    {"signature equal to the modulus",
     []
     {
         // The smallest value out of range, with the right number of bytes.
         juce::MemoryBlock n;
         n.loadFromHexString(key().modulusHex());
         return bodyWith(payloadJson(), n);
     },
     false},
    {"raw block built as a signer does is good",
     [] { return bodyWith(payloadJson(), key().rawSign(encodedBlock(signedMessage(payloadJson()), key().bytes()))); },
     true},
    {"digest of another message",
     [] {
         // The block is well formed, but its digest covers one more space than the payload that is
         // sent.
         return bodyWith(payloadJson(), key().rawSign(encodedBlock(signedMessage(payloadJson() + " "), key().bytes())));
     },
     false},
    {"digest over the Base64 text instead of the payload",
     []
     {
         // The digest is taken over the encoded text, although good bodies are signed over the
         // decoded payload.
         juce::MemoryBlock m("QXM1\n", 5);
         const auto b64 = base64(juce::MemoryBlock(payloadJson().toRawUTF8(), payloadJson().getNumBytesAsUTF8()));
         m.append(b64.toRawUTF8(), b64.getNumBytesAsUTF8());
         return bodyWith(payloadJson(), key().sign(m));
     },
     false},
    {"padding with one 0xFE",
     []
     {
         auto block = encodedBlock(signedMessage(payloadJson()), key().bytes());
         // Offset 10 lies within the run of 0xFF, so a reader that only looked for the zero behind
         // the padding would accept this block.
         block[10] = (char)0xfe;
         return bodyWith(payloadJson(), key().rawSign(block));
     },
     false},
    {"padding of type 2",
     []
     {
         auto block = encodedBlock(signedMessage(payloadJson()), key().bytes());
         block[1] = 2;
         return bodyWith(payloadJson(), key().rawSign(block));
     },
     false},
    {"DigestInfo with another algorithm",
     []
     {
         auto block = encodedBlock(signedMessage(payloadJson()), key().bytes());
         // Skips back over the digest and the prefix to the prefix's byte 14: for 256 bytes, 256 -
         // 32 - 19 + 14 = 219. The digest stays correct, so the prefix has to be compared as well.
         block[key().bytes() - 32 - 19 + 14] = 2; // SHA-384's identifier
         return bodyWith(payloadJson(), key().rawSign(block));
     },
     false},
    {"payload changed after signing",
     []
     {
         const auto s = key().sign(signedMessage(payloadJson()));
         // The new text is still valid JSON of the same length, which leaves the signature as the
         // only thing that can give the change away.
         return bodyWith(payloadJson().replace("1.2.0", "1.2.1"), s);
     },
     false},
    {"type in capitals", [] { return key().body(payloadJson().replace("qx-manifest", "QX-MANIFEST")); }, false},
    {"type not a string", [] { return key().body(payloadJson().replace("\"qx-manifest\"", "1")); }, false},
    {"type missing", [] { return key().body(payloadJson().replace("\"type\": \"qx-manifest\",", "")); }, false},
    {"payload not JSON", [] { return key().body("qx-manifest"); }, false},
    {"payload a JSON array", [] { return key().body("[\"qx-manifest\"]"); }, false},
    {"payload with an exponent past an int", [] { return key().body(payloadJson(R"(, "x": 7e7777777777)")); }, false},
    {"no products at all is still a list", [] { return key().body(R"({"type": "qx-manifest"})"); }, true},
};

// Test names may hold only letters, digits and underscores, so the cases are named by their index
// and the readable name comes from PrintTo.
INSTANTIATE_TEST_SUITE_P(Bodies, ManifestBody, ::testing::ValuesIn(cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Both bodies are properly signed with the key they are checked against, so the size of the key
// alone decides. 2008 bits is one byte more than the largest refused size.
TEST(ManifestKey, RefusesKeysOf2000BitsOrFewer)
{
    TestKey weak(2000);
    const auto body = weak.body(payloadJson());
    EXPECT_FALSE(qxt::verifyManifest(body, weak.modulusHex()).valid);

    TestKey enough(2008);
    EXPECT_TRUE(qxt::verifyManifest(enough.body(payloadJson()), enough.modulusHex()).valid);
}

TEST(ManifestKey, RefusesAModulusThatIsNotHex)
{
    const auto body = key().body(payloadJson());
    EXPECT_FALSE(qxt::verifyManifest(body, key().modulusHex() + "x").valid);
    EXPECT_FALSE(qxt::verifyManifest(body, {}).valid);
    // The same digits in lower case are accepted, so the refusals above are not about letter case.
    EXPECT_TRUE(qxt::verifyManifest(body, key().modulusHex().toLowerCase()).valid);
}

TEST(ManifestKey, BuiltInModulusIs2048Bits)
{
    const auto n = qxt::manifestModulus();
    // Each hex digit stands for 4 bits, and 512 x 4 = 2048.
    EXPECT_EQ(n.length(), 512);
    EXPECT_TRUE(n.containsOnly("0123456789abcdefABCDEF"));
}

//==============================================================================
juce::var parse(const juce::String& json)
{
    return juce::JSON::parse(json);
}

// The values are put in unescaped, so they must not contain quotes or backslashes.
juce::String product(const juce::String& version, const juce::String& file, const juce::String& sha, int size)
{
    return R"({"version": ")" + version + R"(", "linux": {"file": ")" + file + R"(", "sha256": ")" + sha +
           R"(", "size": )" + juce::String(size) + "}}";
}

TEST(ManifestRead, KeepsUsablePackagesAndEveryVersion)
{
    // Capitals on purpose: the reader is expected to store the digest in lower case.
    const auto sha = juce::String::repeatedString("AB", 32);
    const auto json = R"({"type": "qx-manifest", "published": 1700000123, "products": {)"
                      R"("opalin": )" +
                      product("2.0", "o.zip", sha, 10) +
                      ", "
                      R"("korrin": )" +
                      product("1.0", "k.zip", sha.substring(1), 10) +
                      ", "
                      R"("zero": )" +
                      product("3.0", "z.zip", sha, 0) +
                      ", "
                      R"("noname": )" +
                      product("4.0", "", sha, 10) +
                      ", "
                      R"("mac-only": {"version": "5.0", "mac": {"file": "m.zip", "sha256": ")" +
                      sha +
                      R"(", "size": 5}}},)"
                      R"("teskar": )" +
                      product("1.0.10", "t/QX.deb", sha, 99) +
                      ", "
                      R"("installer": )" +
                      product("1.0", "i.zip", "", 99) + "}";
    qxt::Manifest m;
    qxt::parseManifest(parse(json), m);

    EXPECT_EQ(m.published, 1700000123);
    // The five entries inside products each give a version, even those without a usable package.
    // teskar and installer stand outside products and are not counted.
    EXPECT_EQ(m.versions.size(), 5);
    EXPECT_EQ(m.versions["KORRIN"], "1.0"); // keys without regard to case
    EXPECT_EQ(m.versions["mac-only"], "5.0");

    // Only opalin and teskar remain. The others fall out for a short digest, a size of 0, an empty
    // file name, no linux part and an empty digest.
    ASSERT_EQ(m.packages.size(), 2u);
    EXPECT_EQ(m.find("opalin").sha256, sha.toLowerCase());
    EXPECT_EQ(m.find("opalin").size, 10);
    EXPECT_EQ(m.find("teskar").file, "t/QX.deb");
    EXPECT_EQ(m.find("teskar").version, "1.0.10");
    EXPECT_FALSE(m.find("korrin").usable()); // 63-character digest
    EXPECT_FALSE(m.find("Opalin").usable()); // ids are exact
    EXPECT_FALSE(m.find("installer").usable());
}

TEST(ManifestRead, LaterEntryWithTheSameIdReplacesTheEarlierAndIdsSortByCodePoint)
{
    const auto sha = juce::String::repeatedString("0f", 32);
    // The ids are written out of order, with opalin twice, so neither the order nor the surviving
    // entry can come out right by chance.
    const auto json = R"({"products": {"opalin": )" + product("1", "a.zip", sha, 1) + R"(, "korrin": )" +
                      product("1", "k.zip", sha, 1) + R"(, "opalin": )" + product("2", "b.zip", sha, 2) +
                      R"(}, "installer": )" + product("1", "i.zip", sha, 1) + R"(, "teskar": )" +
                      product("1", "t.zip", sha, 1) + "}";
    qxt::Manifest m;
    qxt::parseManifest(parse(json), m);
    EXPECT_EQ(m.find("opalin").file, "b.zip");
    juce::StringArray order;
    for (auto& [id, p] : m.packages)
        order.add(id);
    EXPECT_EQ(order.joinIntoString(","), "installer,korrin,opalin,teskar");
}

TEST(ManifestRead, AFileNameWithAnEmptyOrDotSegmentIsNoUsablePackage)
{
    const auto sha = juce::String::repeatedString("0f", 32);
    struct Row
    {
        const char* file;
        bool usable;
    };
    const Row rows[] = {
        {"a/..", false},         {"linux/", false},   {"../evil.zip", false}, {"x/./y.zip", false}, {"a//b.zip", false},
        {"/x.zip", false},       {".", false},        {"..", false},          {"./x.zip", false},   {"x.zip", true},
        {"plugins/K.zip", true}, {"a/..b/c..", true}, {"...zip", true},       {".hidden", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        // The same name is used for a product and for both entries outside products, so each place
        // where a package is read has to apply the check.
        const auto json = R"({"products": {"korrin": )" + product("1.0", row.file, sha, 10) + R"(}, "teskar": )" +
                          product("2.0", row.file, sha, 10) + R"(, "installer": )" + product("3.0", row.file, sha, 10) +
                          "}";
        qxt::Manifest m;
        qxt::parseManifest(parse(json), m);
        EXPECT_EQ(m.versions["korrin"], "1.0"); // listed, usable or not
        EXPECT_EQ(m.packages.size(), row.usable ? 3u : 0u);
        for (auto* id : {"korrin", "teskar", "installer"})
            EXPECT_EQ(m.find(id).usable(), row.usable) << id;
        // The rule belongs to the package itself, so one built without the parser is held to it as
        // well.
        EXPECT_EQ((qxt::Package{row.file, sha, "1.0", 10}).usable(), row.usable);
    }
}

// Bad parts are skipped without an error: each input leaves the list as empty as a new one. The
// numbers as large as 1e300 must not be cast to an integer, since the result of that is undefined.
TEST(ManifestRead, MissingOrWrongShapedPartsAddNothing)
{
    for (
        auto* json :
        {"{}", R"({"products": []})", R"({"products": {"korrin": 5}})", R"({"products": {"korrin": {"linux": 1}}})",
         R"({"teskar": "x", "installer": null, "published": "soon"})", R"({"published": 1e300})",
         R"({"published": -1e300})",
         R"({"products": {"korrin": {"linux": {"file": "k.zip", "sha256": "0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f", "size": 1e300}}}})",
         // A publication time is whole seconds since 1970, given as a number.
         R"({"published": -66})", R"({"published": -1})", R"({"published": -86400})", R"({"published": "2026"})",
         R"({"published": true})", R"({"published": null})", R"({"published": 1e19})", R"({"published": 1.5})",
         R"({"published": 1767225600.5})", R"({"published": 0})", R"({"published": 253402214400})"})
    {
        SCOPED_TRACE(json);
        // A new list for each input, so a value kept from an earlier one cannot hide or cause a
        // failure.
        qxt::Manifest m;
        qxt::parseManifest(parse(json), m);
        EXPECT_TRUE(m.packages.empty());
        EXPECT_EQ(m.published, 0);
        EXPECT_FALSE(m.publishedTime().has_value());
    }
}

TEST(ManifestRead, APublicationTimeIsShownOnlyWhenItIsWholeSecondsWithAFourDigitYear)
{
    struct Row
    {
        const char* published; // as the list writes it
        juce::int64 seconds;   // what the reader keeps; 0: no usable time
    };
    // How a number is written does not matter, only its value: 1767225600, 1767225600.0 and
    // 1.7672256e9 are the same second. The last accepted value is 253402214399; one more gives 0,
    // in either notation.
    const Row rows[] = {
        {"1767225600", 1767225600},
        {"1767225600.0", 1767225600},
        {"1.7672256e9", 1767225600},
        {"1", 1},
        {"1e0", 1},
        {"253402214399", 253402214399},
        {"253402214399.0", 253402214399},
        {"253402214400", 0},
        {"2.534022144e11", 0},
        {"999999999999999999", 0},
        {"-999999999999999999", 0},
        {"0.5", 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.published);
        qxt::Manifest m;
        qxt::parseManifest(parse(R"({"published": )" + juce::String(row.published) + "}"), m);
        EXPECT_EQ(m.published, row.seconds);
        const auto time = m.publishedTime();
        // Has to stop the row when it fails, as the value is read just below.
        ASSERT_EQ(time.has_value(), row.seconds != 0);
        if (time)
            EXPECT_EQ(time->toMilliseconds(), row.seconds * 1000);
    }

    // Whatever was set by hand, no time is made of a value outside the range.
    for (const juce::int64 seconds : {-66LL, -1LL, -86400LL, 0LL, 253402214400LL, 9223372036854775807LL})
    {
        SCOPED_TRACE(seconds);
        qxt::Manifest m;
        // Bypasses the parser, so publishedTime has to check the range itself. It must do so
        // before turning seconds into milliseconds, because the largest value here would overflow
        // when multiplied by 1000.
        m.published = seconds;
        EXPECT_FALSE(m.publishedTime().has_value());
    }
}
} // namespace
