// The command line against a server whose replies are broken on purpose: bodies nested a million
// levels deep, and bodies far longer than any real reply. Every command survives, prints what
// the status alone says, and no sign-in is left on disk.
#include "Launch.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using qx::test::runTeskar;

const juce::String refused = "The download list from the server does not check out; nothing will be installed.";

class BadReplies : public qx::test::StandInServerSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->why();
        reset();
    }
    void TearDown() override { reset(); }

    void reset() const
    {
        server->control(juce::JSON::parse(R"({"manifest": "ok", "accounts_open": true, "account_reply": "ok",
                                               "account_reply_status": 200, "manifest_reply": "ok",
                                               "products": {"korrin": "ok", "opalin": "ok"}})"));
    }

    juce::File account() const { return home.config().getChildFile("Orvane/Teskar/account.json"); }

    qx::test::TempHome home;
};

TEST_F(BadReplies, EveryCommandSurvivesAndKeepsNoSignIn)
{
    struct Row
    {
        const char* name;
        const char* serverChange;
        juce::StringArray arguments;
        juce::String input;
        bool signedInBefore;
        int exitCode;
        juce::String line;
    };
    const juce::String email = "someone@example.com";
    const auto nested = R"({"account_reply": "nested"})";
    const auto overlong = R"({"account_reply": "overlong"})";
    const juce::String password = "password1\n";
    const juce::String notSignedIn = "Could not sign in (HTTP 200).";
    // clang-format off
    const std::vector<Row> rows{
        {"sign-in, nested", nested, {"--sign-in", email}, password, false, 1, notSignedIn},
        {"set-password, nested", nested, {"--set-password", email, "123456"}, password, false, 1, notSignedIn},
        // A code request reads only the status.
        {"send-code, nested", nested, {"--send-code", email, "signup"}, {}, false, 0,
         "A 6-digit code is on its way to " + email + "."},
        {"send-code, nested with 500", R"({"account_reply": "nested", "account_reply_status": 500})",
         {"--send-code", email, "reset"}, {}, false, 1, "Could not send the code (HTTP 500)."},
        {"sign-out, nested", nested, {"--sign-out"}, {}, true, 0, "Signed out."},
        // Well-formed replies that would sign in, were they not far longer than any real one.
        {"sign-in, over-long", overlong, {"--sign-in", email}, password, false, 1, notSignedIn},
        {"set-password, over-long", overlong, {"--set-password", email, "123456"}, password, false, 1, notSignedIn},
        {"send-code, over-long with 500", R"({"account_reply": "overlong", "account_reply_status": 500})",
         {"--send-code", email, "signup"}, {}, false, 1, "Could not send the code (HTTP 500)."},
        {"sign-out, over-long", overlong, {"--sign-out"}, {}, true, 0, "Signed out."},
        // The download list: a correctly signed payload nested a million deep, and a signed list
        // padded to several MiB.
        {"downloads, nested", R"({"manifest_reply": "nested"})", {"--downloads"}, {}, false, 1, refused},
        {"downloads, over-long", R"({"manifest_reply": "overlong"})", {"--downloads"}, {}, false, 1, refused},
        {"install, over-long", R"({"manifest_reply": "overlong"})", {"--install", "korrin"}, {}, false, 1, refused},
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        account().deleteFile();
        if (row.signedInBefore)
        {
            ASSERT_TRUE(account().getParentDirectory().createDirectory());
            ASSERT_TRUE(account().replaceWithText(R"({"email": "a@example.com", "token": ")" +
                                                  qx::test::StandInServer::tokenPrefix() + R"(abcdef"})"));
            ASSERT_EQ(runTeskar({"--account"}).exitCode, 0);
        }
        ASSERT_TRUE(server->control(juce::JSON::parse(row.serverChange)));

        const auto ran = runTeskar(row.arguments, row.input,
                                   {"QX_TESKAR_PLUGIN_ROOT=" + home.home().getChildFile("plugins").getFullPathName()});
        reset();
        EXPECT_EQ(ran.exitCode, row.exitCode);
        EXPECT_EQ(ran.lines.joinIntoString("\n"), row.line);
        EXPECT_FALSE(account().exists()) << account().loadFileAsString();
        EXPECT_EQ(runTeskar({"--account"}).lines.joinIntoString("\n"), "not signed in");
    }
}
} // namespace
