// The program run as users run it, against a stand-in server that answers badly on purpose:
// one row a behaviour. Whatever the server does, the program ends with the right text and exit
// code, leaves the installed bundle as it was, places no link, leaves no scratch folder and
// keeps no sign-in on disk.
#include "Launch.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace
{
using qx::test::Ran;

struct Behaviour
{
    const char* name;              // the test's name
    juce::String control;          // what the server is told before the command (a JSON object)
    juce::StringArray arguments;   // the command
    juce::StringArray environment; // extra "NAME=value" entries for the program
    int exitCode;
    juce::String lastLine;                      // the last printed line, exactly
    std::function<void(const Ran&)> check = {}; // anything further about the output
    juce::String input = {};                    // typed at the prompt (a password)
    bool signedInBefore = false;                // a sign-in is on disk when the command starts
};

void PrintTo(const Behaviour& b, std::ostream* os)
{
    *os << b.name;
}

const juce::String noDownload = "There is no download for this plug-in yet.";
const juce::String refused = "The download list from the server does not check out; nothing will be installed.";
const juce::String notSignedIn = "Could not sign in (HTTP 200).";
const juce::String email = "someone@example.com";
const juce::String password = "password1\n";
const juce::String nestedReply = R"({"account_reply": "nested"})";
const juce::String overlongReply = R"({"account_reply": "overlong"})";
const juce::String newYear = "manifest of 2026-01-01T00:00:00.000Z checks out";
const juce::String unknownDate = "manifest of unknown date checks out";

/** A server control object that lists `name` as Korrin's file, at a known publication time. */
juce::String listedAs(const juce::String& name)
{
    return R"({"published": 1767225600, "listed_file": {"korrin": )" + juce::JSON::toString(name) + "}}";
}

void listsOpalinButNotKorrin(const Ran& ran)
{
    bool opalin = false;
    for (const auto& line : ran.lines)
    {
        EXPECT_FALSE(line.startsWith("korrin ")) << line;
        opalin = opalin || line.startsWith("opalin  ");
    }
    EXPECT_TRUE(opalin) << ran.lines.joinIntoString("\n");
}

void listsKorrinAndOpalin(const Ran& ran)
{
    for (auto* id : {"korrin  ", "opalin  "})
        EXPECT_TRUE(
            std::any_of(ran.lines.begin(), ran.lines.end(), [id](const auto& line) { return line.startsWith(id); }))
            << id << "\n"
            << ran.lines.joinIntoString("\n");
}

void printsOnlyTheLastLine(const Ran& ran)
{
    EXPECT_EQ(ran.lines.size(), 1) << ran.lines.joinIntoString("\n");
}

/** A row whose list gives `published` as its publication time, which is no usable time: the date
    is shown as unknown, and the list still checks out and is listed in full. */
Behaviour withoutUsableTime(const char* name, const juce::String& published)
{
    return {
        name, R"({"published": )" + published + "}", {"--downloads"}, {"TZ=UTC"}, 0, unknownDate, listsKorrinAndOpalin};
}

const Behaviour behaviours[] = {
    {"PublicationTimeIsInSeconds", R"({"published": 1767225600})", {"--downloads"}, {"TZ=UTC"}, 0, newYear},
    // Publication times that are not whole seconds since 1970.
    withoutUsableTime("NegativePublicationTimeIsUnknown", "-66"),
    withoutUsableTime("PublicationTimeOneSecondBefore1970IsUnknown", "-1"),
    withoutUsableTime("PublicationTimeOneDayBefore1970IsUnknown", "-86400"),
    withoutUsableTime("PublicationTimeAsTextIsUnknown", R"("2026")"),
    withoutUsableTime("PublicationTimeTrueIsUnknown", "true"),
    withoutUsableTime("PublicationTimeBeyond64BitsIsUnknown", "1e19"),
    withoutUsableTime("PublicationTimeFarBeyondAnyYearIsUnknown", "1e300"),
    withoutUsableTime("PublicationTimeWithAFractionIsUnknown", "1.5"),
    {"ListSkipsANameEndingInDotDot",
     listedAs("a/.."),
     {"--downloads"},
     {"TZ=UTC"},
     0,
     newYear,
     listsOpalinButNotKorrin},
    {"ListSkipsANameEndingInASlash",
     listedAs("linux/"),
     {"--downloads"},
     {"TZ=UTC"},
     0,
     newYear,
     listsOpalinButNotKorrin},
    {"ListSkipsANameLeadingUp",
     listedAs("../evil.zip"),
     {"--downloads"},
     {"TZ=UTC"},
     0,
     newYear,
     listsOpalinButNotKorrin},
    {"ListSkipsANameWithADotSegment",
     listedAs("x/./y.zip"),
     {"--downloads"},
     {"TZ=UTC"},
     0,
     newYear,
     listsOpalinButNotKorrin},
    {"InstallOfANameWithADotSegmentHasNoDownload",
     listedAs("plugins/../Korrin.zip"),
     {"--install", "korrin"},
     {},
     1,
     noDownload,
     printsOnlyTheLastLine},
    {"ArchiveWithALinkToAnAbsoluteFolderIsNotPlaced",
     R"({"products": {"korrin": "link_abs"}})",
     {"--install", "korrin"},
     {},
     1,
     "Could not unpack Korrin-link-abs.zip."},
    {"ArchiveWithALinkLeadingUpAndOutIsNotPlaced",
     R"({"products": {"korrin": "link_out"}})",
     {"--install", "korrin"},
     {},
     1,
     "Could not unpack Korrin-link-out.zip."},

    // Account replies nested a million levels deep, or far longer than any real one (well formed,
    // and they would sign in): every command survives and prints what the status alone says.
    {"SignInWithANestedReply", nestedReply, {"--sign-in", email}, {}, 1, notSignedIn, printsOnlyTheLastLine, password},
    {"SetPasswordWithANestedReply",
     nestedReply,
     {"--set-password", email, "123456"},
     {},
     1,
     notSignedIn,
     printsOnlyTheLastLine,
     password},
    // A code request reads only the status.
    {"SendCodeWithANestedReply",
     nestedReply,
     {"--send-code", email, "signup"},
     {},
     0,
     "A 6-digit code is on its way to " + email + ".",
     printsOnlyTheLastLine},
    {"SendCodeWithANestedReplyAndAnError",
     R"({"account_reply": "nested", "account_reply_status": 500})",
     {"--send-code", email, "reset"},
     {},
     1,
     "Could not send the code (HTTP 500).",
     printsOnlyTheLastLine},
    {"SignOutWithANestedReplyForgetsTheSignIn",
     nestedReply,
     {"--sign-out"},
     {},
     0,
     "Signed out.",
     printsOnlyTheLastLine,
     {},
     true},
    {"SignInWithAnOverlongReply",
     overlongReply,
     {"--sign-in", email},
     {},
     1,
     notSignedIn,
     printsOnlyTheLastLine,
     password},
    {"SetPasswordWithAnOverlongReply",
     overlongReply,
     {"--set-password", email, "123456"},
     {},
     1,
     notSignedIn,
     printsOnlyTheLastLine,
     password},
    {"SendCodeWithAnOverlongReplyAndAnError",
     R"({"account_reply": "overlong", "account_reply_status": 500})",
     {"--send-code", email, "signup"},
     {},
     1,
     "Could not send the code (HTTP 500).",
     printsOnlyTheLastLine},
    {"SignOutWithAnOverlongReplyForgetsTheSignIn",
     overlongReply,
     {"--sign-out"},
     {},
     0,
     "Signed out.",
     printsOnlyTheLastLine,
     {},
     true},

    // The download list: a correctly signed payload nested a million deep, and a signed list padded
    // to several MiB.
    {"ListNestedAMillionDeepIsRefused",
     R"({"manifest": "nested"})",
     {"--downloads"},
     {},
     1,
     refused,
     printsOnlyTheLastLine},
    {"OverlongListIsRefused",
     R"({"manifest": "overlong"})",
     {"--downloads"},
     {},
     1,
     refused,
     printsOnlyTheLastLine},
    {"InstallFromAnOverlongListIsRefused",
     R"({"manifest": "overlong"})",
     {"--install", "korrin"},
     {},
     1,
     refused,
     printsOnlyTheLastLine},
};

class HostileServer : public qx::test::StandInServerSuite, public ::testing::WithParamInterface<Behaviour>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->why();
        ASSERT_TRUE(server->control(juce::JSON::parse(R"({"manifest": "ok", "accounts_open": true,
            "published": null, "listed_file": {}, "served_archive": {},
            "account_reply": "ok", "account_reply_status": 200,
            "products": {"korrin": "ok", "opalin": "ok"}})")));

        const auto contents = installed().getChildFile("Contents");
        ASSERT_TRUE(contents.getChildFile("Resources").createDirectory());
        ASSERT_TRUE(contents.getChildFile("Resources/moduleinfo.json").replaceWithText(R"({"Version": "0.9.0"})"));
        ASSERT_TRUE(contents.getChildFile("old-marker").replaceWithText("old"));
    }

    juce::File pluginRoot() const { return home.home().getChildFile("plugins"); }
    juce::File installed() const { return pluginRoot().getChildFile("user/.vst3/Korrin.vst3"); }
    juce::File account() const { return home.config().getChildFile("Orvane/Teskar/account.json"); }

    qx::test::TempHome home;
};

TEST_P(HostileServer, EndsWellAndKeepsTheDiskSafe)
{
    const auto& row = GetParam();
    auto environment = row.environment;
    environment.add("QX_TESKAR_PLUGIN_ROOT=" + pluginRoot().getFullPathName());
    if (row.signedInBefore)
    {
        ASSERT_TRUE(account().getParentDirectory().createDirectory());
        ASSERT_TRUE(account().replaceWithText(R"({"email": "a@example.com", "token": ")" +
                                              qx::test::StandInServer::tokenPrefix() + R"(abcdef"})"));
        ASSERT_EQ(qx::test::runTeskar({"--account"}, {}, environment).exitCode, 0);
    }
    ASSERT_TRUE(server->control(juce::JSON::parse(row.control))) << row.control;

    const auto ran = qx::test::runTeskar(row.arguments, row.input, environment);

    EXPECT_EQ(ran.exitCode, row.exitCode) << ran.lines.joinIntoString("\n");
    ASSERT_FALSE(ran.lines.isEmpty());
    EXPECT_EQ(ran.lines[ran.lines.size() - 1], row.lastLine);
    if (row.check)
        row.check(ran);

    EXPECT_EQ(installed().getChildFile("Contents/old-marker").loadFileAsString(), "old");
    for (const auto& entry :
         pluginRoot().findChildFiles(juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        EXPECT_FALSE(entry.isSymbolicLink()) << entry.getFullPathName();
    EXPECT_TRUE(
        juce::File(std::getenv("TMPDIR")).findChildFiles(juce::File::findDirectories, false, "qxteskar-*").isEmpty());
    EXPECT_FALSE(account().exists()) << account().loadFileAsString();
}

INSTANTIATE_TEST_SUITE_P(Behaviours, HostileServer, ::testing::ValuesIn(behaviours),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
