// JSON that comes from outside the program (server replies, the download list, the account file,
// installed bundles): nesting deep enough to exhaust the parser's stack, and numbers it would read
// with an integer overflow, are refused before the parser runs, and an over-long reply reads as no
// reply at all.
#include "TestKeys.h"
#include "core/Account.h"
#include "core/JsonText.h"
#include "core/Manifest.h"
#include "core/Products.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
const juce::String deepest = juce::String::repeatedString("[", 1000000);

/** Text made of these bytes as they arrive, broken UTF-8 kept as it is. */
juce::String raw(const std::string& bytes)
{
    juce::MemoryOutputStream out;
    out.write(bytes.data(), bytes.size());
    return out.toUTF8();
}

juce::String nested(int levels, const juce::String& inner = {})
{
    return juce::String::repeatedString("[", levels) + inner + juce::String::repeatedString("]", levels);
}

TEST(JsonNesting, TheScanCountsEveryLevelTheParserWouldEnter)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool within;
    };
    const juce::String open65 = juce::String::repeatedString("[", 65);
    std::string overlong;
    for (int i = 0; i < 65; ++i)
        overlong += "\xc1\x9b"; // "[" in two bytes
    const auto overlongBrackets = raw(overlong);
    const std::vector<Case> cases{
        {"empty", "", true},
        {"flat object", R"({"email": "a@b.c", "token": "qxt1abc"})", true},
        {"64 levels", nested(64), true},
        {"65 levels", nested(65), false},
        {"65 levels of objects",
         juce::String::repeatedString(R"({"a":)", 65) + "1" + juce::String::repeatedString("}", 65), false},
        {"brackets inside a string", R"(["[[[[)" + open65 + R"("])", true},
        {"brackets inside a single-quoted string", "['" + open65 + "']", true},
        {"an escaped quote does not end the string", R"(["\")" + open65 + R"("])", true},
        {"a backslash escapes the next character only", R"(["\\")" + open65 + "]", false},
        {"closing brackets inside a string close nothing", R"(["]]]]]]]]",)" + open65, false},
        {"a single quote inside a double-quoted string opens nothing", R"(["it's", )" + open65, false},
        {"stray closing brackets first", "]]]]]]]]" + open65, false},
        {"unclosed and cut short", open65.substring(1), true},
        {"a backslash at the very end", R"(["abc\)", true},
        {"a million levels", deepest, false},
        {"well-formed characters of every length", raw("[\"\u00e9\u20ac\U0001f600\"]"), true},
        {"an escaped two-byte character", raw("[\"\\\xc3\xa9\"]"), true},
        // Broken UTF-8 is refused whatever it nests: JUCE's parser steps over a cut-off sequence
        // by more bytes than it decodes, so a quote right behind one is seen by the scan and
        // skipped by the parser.
        {"a cut-off sequence that reads as a comma, then a quote", raw("[1\xe0\xac\"") + nested(65) + "]", false},
        {"a backslash before a cut-off sequence at the very end", raw("[\"\\\xce"), false},
        {"overlong brackets", overlongBrackets, false},
        {"a lone continuation byte", raw("[\x80]"), false},
        {"an encoded surrogate", raw("[\"\xed\xa0\x80\"]"), false},
        {"a character beyond U+10FFFF", raw("[\"\xf4\x90\x80\x80\"]"), false},
        {"negative numbers", "[-1, - 2, -\t0.5e-3, \"-\", '-]']", true},
        // JUCE's parser takes the character after a minus as a digit, whatever it is.
        {"a minus that swallows a closing bracket", juce::String::repeatedString("[-],", 65), false},
        {"a minus at the very end", "[1, -", false},
        {"a minus before a zero byte", raw(std::string("[-\0", 3) + open65.toStdString()), false},
        // JUCE's parser sums digits in 64 bits unchecked: 18 always fit, more may wrap.
        {"18 digits", "[999999999999999999, -123456789012345678]", true},
        {"digits beyond 64 bits", "[18446744073709551617]", false},
        {"19 digits after a minus", "[-1234567890123456789]", false},
        {"long digit runs inside a string", R"(["18446744073709551617"])", true},
        // Its double reader sums an exponent's digits in an int unchecked.
        {"exponents of up to four digits", "[1e308, 1E-0324, 2.5e+12, -1.e-3, 1e0400, true, false]", true},
        {"an exponent of five digits", "[1e10000]", false},
        {"an exponent past an int", "[[7e7777777777,]", false},
        {"an exponent past an int after a fraction and a sign", R"({"emai`l":777.7777E7777777777772o)", false},
        {"an exponent past an int after a minus", "[1e-77777777777]", false},
        {"long exponents inside a string", R"(["1e7777777777", '2E+7777777777'])", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qxt::jsonNestingWithin(c.text), c.within);
    }
    EXPECT_TRUE(qxt::jsonNestingWithin(nested(3), 3));
    EXPECT_FALSE(qxt::jsonNestingWithin(nested(4), 3));
}

TEST(JsonNesting, ParsesWhatNestsWithinTheLimitAndNothingDeeper)
{
    const auto doc = qxt::parseOutsideJson(R"({"email": "a@b.c", "list": [1, [2, {"x": "]]"}]]})");
    EXPECT_EQ(juce::JSON::toString(doc, true),
              juce::JSON::toString(juce::JSON::parse(R"({"email": "a@b.c", "list": [1, [2, {"x": "]]"}]]})"), true));
    EXPECT_TRUE(qxt::parseOutsideJson(nested(qxt::maxJsonDepth)).isArray());
    EXPECT_TRUE(qxt::parseOutsideJson(nested(qxt::maxJsonDepth + 1)).isVoid());
    EXPECT_TRUE(qxt::parseOutsideJson(deepest).isVoid());
    EXPECT_TRUE(qxt::parseOutsideJson(raw("[1\xe0\xac\"") + deepest).isVoid());
    EXPECT_TRUE(qxt::parseOutsideJson(juce::String::repeatedString("[-],", 1000000)).isVoid());
    EXPECT_EQ(juce::JSON::toString(qxt::parseOutsideJson("[-1, - 2]"), true), "[-1, -2]");
    EXPECT_TRUE(qxt::parseOutsideJson("not json").isVoid());
}

TEST(OutsideJson, ARepliesBodyThatIsTooLongTooDeepOrUnreadableLeavesOnlyTheStatus)
{
    struct Case
    {
        const char* name;
        std::optional<juce::String> body;
        const char* signIn; // what finishing a sign-in with status 200 makes of it
    };
    const std::vector<Case> cases{
        {"too long to read", std::nullopt, "Could not sign in (HTTP 200)."},
        {"a million levels", deepest, "Could not sign in (HTTP 200)."},
        {"an error inside 65 levels", R"({"error": "weak_password", "x": )" + nested(65) + "}",
         "Could not sign in (HTTP 200)."},
        {"an error beside an exponent past an int", R"({"error": "weak_password", "x": 7e7777777777})",
         "Could not sign in (HTTP 200)."},
        {"a readable error", R"({"error": "weak_password"})", "The password needs at least 8 characters."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto reply = qxt::readReply(200, c.body);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(qxt::finishSignIn(reply).message, c.signIn);
    }
}

TEST(OutsideJson, AnAccountFileNestedTooDeepOrUnreadableIsNoSignIn)
{
    qx::test::TempHome home;
    const auto file = qxt::accountFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const auto token = qx::test::StandInServer::tokenPrefix() + "abcdef";
    const auto signedIn = R"({"email": "a@b.c", "token": ")" + token + R"(", "x": )";
    // The object itself is the first level.
    for (const auto& text : {deepest, signedIn + nested(64) + "}", signedIn + "777.7777E7777777777772}"})
    {
        SCOPED_TRACE(text.substring(0, 100));
        ASSERT_TRUE(file.replaceWithText(text));
        EXPECT_TRUE(qxt::loadAccount().token.isEmpty());
    }
    ASSERT_TRUE(file.replaceWithText(R"({"email": "a@b.c", "token": ")" + token + R"(", "x": )" + nested(63) + "}"));
    EXPECT_EQ(qxt::loadAccount().token, token);
    EXPECT_EQ(qxt::accountFromText(R"({"email": "a@b.c", "token": ")" + token + "\"}").email, "a@b.c");
}

TEST(OutsideJson, ABundlesModuleInfoNestedTooDeepHasNoVersion)
{
    qx::test::TempHome home;
    const auto bundle = home.home().getChildFile("Korrin.vst3");
    const auto info = bundle.getChildFile("Contents/Resources/moduleinfo.json");
    ASSERT_TRUE(info.getParentDirectory().createDirectory());
    ASSERT_TRUE(info.replaceWithText(deepest));
    EXPECT_EQ(qxt::plistVersion(bundle), "");
    ASSERT_TRUE(info.replaceWithText(R"({"Version": "1.2.3", "x": )" + nested(65) + "}"));
    EXPECT_EQ(qxt::plistVersion(bundle), "");
    ASSERT_TRUE(info.replaceWithText(R"({"Version": "1.2.3", "x": )" + nested(60) + "}"));
    EXPECT_EQ(qxt::plistVersion(bundle), "1.2.3");
}

TEST(OutsideJson, ASignedDownloadListNestedTooDeepDoesNotCheckOut)
{
    const qxt::test::TestKey key(2048);
    EXPECT_FALSE(qxt::verifyManifest(key.body(deepest), key.modulusHex()).valid);
    const auto payload = R"({"type": "qx-manifest", "published": 1767225600, "x": )";
    EXPECT_FALSE(qxt::verifyManifest(key.body(payload + nested(65) + "}"), key.modulusHex()).valid);
    const auto fine = qxt::verifyManifest(key.body(payload + nested(60) + "}"), key.modulusHex());
    EXPECT_TRUE(fine.valid);
    EXPECT_EQ(fine.published, 1767225600);
}

TEST(OutsideJson, ADownloadListBodyBeyondAsciiDoesNotCheckOut)
{
    // The body is magic, Base64 and dots. A cut-off UTF-8 sequence at its end reads as a tab to
    // JUCE's trim, and string functions step over one past the end of the text.
    const qxt::test::TestKey key(2048);
    const auto body = key.body(R"({"type": "qx-manifest", "published": 1767225600})");
    struct Case
    {
        const char* name;
        juce::String text;
        bool valid;
    };
    const std::vector<Case> cases{
        {"as signed", body, true},
        {"with a line feed", body + "\n", true},
        {"with a lead byte that reads as a tab", body + raw("\xc9"), false},
        {"with a lead byte at the very end", body + raw("\xce"), false},
        {"with a no-break space", body + raw("\xc2\xa0"), false},
        {"with a lead byte in the magic", raw("\xceQXM1.") + body.substring(5), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qxt::verifyManifest(c.text, key.modulusHex()).valid, c.valid);
    }
}
} // namespace
