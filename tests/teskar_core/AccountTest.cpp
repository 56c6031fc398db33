// Account requests against the stand-in server, and the account file.
#include "core/Account.h"
#include "core/Sha256.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using qx::test::ScopedEnv;

// Returns only the permission bits: a plain file's st_mode of 0100600 becomes 0600. The struct
// starts zeroed, so a missing file gives 0, which matches none of the expected modes.
int modeOf(const juce::File& f)
{
    struct stat s
    {
    };
    ::stat(f.getFullPathName().toRawUTF8(), &s);
    return (int)(s.st_mode & 0777);
}

/** An address on this computer where nothing listens. */
juce::String closedAddress()
{
    // Port 0 lets the system pick a free port. Once the socket is closed, nothing listens on that
    // number, so a connection is refused at once instead of running into a timeout.
    juce::StreamingSocket socket;
    socket.createListener(0, "127.0.0.1");
    const auto port = socket.getBoundPort();
    socket.close();
    return "http://127.0.0.1:" + juce::String(port);
}

const juce::String unreachable = "Could not reach the Orvane server. Check your internet connection and try again.";

class AccountTest : public qx::test::StandInServerSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->why().toStdString();
        // Each value here is changed by some test below, so all are put back before every test. A
        // null next_status clears a forced answer that was not used up.
        server->control(juce::JSON::parse(R"({"accounts_open": true, "next_status": null, "code_ttl": 900,
                                              "token_prefix": ")" +
                                          qx::test::StandInServer::tokenPrefix() + "\"}"));
    }

    /** A new address for every test, so rate limits of one test do not reach the next. */
    juce::String freshEmail()
    {
        // The counter keeps addresses apart within one run, and the time in milliseconds keeps
        // them apart between runs.
        static int n = 0;
        return "user" + juce::String(++n) + "." + juce::String(juce::Time::currentTimeMillis()) + "@example.com";
    }

    juce::String codeFor(const juce::String& email, qxt::CodePurpose purpose = qxt::CodePurpose::signup)
    {
        const auto r = qxt::requestCode(email, purpose);
        EXPECT_TRUE(r.ok) << r.message;
        return server->lastCode().getProperty("code", {}).toString();
    }

    qx::test::TempHome home;
};

TEST_F(AccountTest, RequestCodeSendsTheTrimmedAddressAndReportsItInLowerCase)
{
    // The spaces and capitals tell two treatments apart: the server receives the trimmed address
    // with its capitals kept, while the message shows it in lower case.
    const auto email = "  Mia." + freshEmail().replace("user", "User") + "  ";
    const auto r = qxt::requestCode(email, qxt::CodePurpose::signup);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "A 6-digit code is on its way to " + email.trim().toLowerCase() + ".");
    const auto sent = server->lastCode();
    EXPECT_EQ(sent["sent"].toString(), email.trim());
    EXPECT_EQ(sent["purpose"].toString(), "signup");
    EXPECT_EQ(sent["code"].toString().length(), 6);

    EXPECT_TRUE(qxt::requestCode(freshEmail(), qxt::CodePurpose::reset).ok);
    EXPECT_EQ(server->lastCode()["purpose"].toString(), "reset");
    // A value outside the enum is sent as a reset, so only signup itself asks for a signup code.
    EXPECT_TRUE(qxt::requestCode(freshEmail(), (qxt::CodePurpose)7).ok);
    EXPECT_EQ(server->lastCode()["purpose"].toString(), "reset");
}

TEST_F(AccountTest, RequestCodeRefusals)
{
    EXPECT_EQ(qxt::requestCode("not-an-address", qxt::CodePurpose::signup).message,
              "That does not look like an e-mail address.");

    const auto email = freshEmail();
    // Three codes for one address are accepted and the fourth request is refused. All four must
    // use the same address, since a fresh one starts its own count.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(qxt::requestCode(email, qxt::CodePurpose::signup).ok);
    EXPECT_EQ(qxt::requestCode(email, qxt::CodePurpose::signup).message,
              "Too many codes asked for this address. Try again in an hour.");

    // Closed accounts have a message of their own; a status without a known reason, like the 502
    // below, is shown as its number.
    server->control(juce::JSON::parse(R"({"accounts_open": false})"));
    const auto closed = qxt::requestCode(freshEmail(), qxt::CodePurpose::signup);
    EXPECT_FALSE(closed.ok);
    EXPECT_EQ(closed.message, "Accounts are not open on the Orvane server yet. Please try again later.");
    // Accounts are opened again in the same step, so the 502 is the only reason left for a
    // refusal.
    server->control(juce::JSON::parse(R"({"accounts_open": true, "next_status": 502})"));
    EXPECT_EQ(qxt::requestCode(freshEmail(), qxt::CodePurpose::signup).message, "Could not send the code (HTTP 502).");
}

TEST_F(AccountTest, SetPasswordWithACodeSignsIn)
{
    const auto email = freshEmail();
    const auto code = codeFor(email);
    ASSERT_EQ(code.length(), 6);

    // A too-short password never reaches the server: the forced answer stays for the next request.
    server->control(juce::JSON::parse(R"({"next_status": 500})"));
    EXPECT_EQ(qxt::setPassword(email, code, "1234567").message, "The password needs at least 8 characters.");
    // Eight characters is the shortest password accepted, and this one reaches the server and uses
    // up the forced 500. The code survives that answer, as it still signs in further down.
    EXPECT_EQ(qxt::setPassword(email, code, "12345678").message, "Could not sign in (HTTP 500).");

    // The wrong code is picked so that it cannot equal the real one: if the server happened to
    // send 000000, 111111 is tried instead.
    EXPECT_EQ(qxt::setPassword(email, code == "000000" ? "111111" : "000000", "long enough").message,
              "That code is not right. Check the e-mail and try again.");

    // Input as people type it: spaces before the address, capitals, and a code split in the
    // middle, so 123456 goes in as "123 456". The account is still stored under the lower-case
    // address.
    const auto r =
        qxt::setPassword("  " + email.toUpperCase(), code.substring(0, 3) + " " + code.substring(3), "long enough");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "Signed in as " + email + ".");
    const auto account = qxt::loadAccount();
    EXPECT_EQ(account.email, email);
    EXPECT_TRUE(account.token.startsWith(qx::test::StandInServer::tokenPrefix()));
    EXPECT_EQ(qxt::accountFile(), home.config().getChildFile("Orvane/Teskar/account.json"));
    // The file holds the token, so only its owner may read or write it.
    EXPECT_EQ(modeOf(qxt::accountFile()), 0600);

    // The code was used up.
    EXPECT_EQ(qxt::setPassword(email, code, "long enough").message,
              "That code is not right. Check the e-mail and try again.");
}

TEST_F(AccountTest, ExpiredCode)
{
    // A lifetime of -1 second makes the code expired from the moment it is issued, so the test
    // need not wait. It has to be set before the code is asked for.
    server->control(juce::JSON::parse(R"({"code_ttl": -1})"));
    const auto email = freshEmail();
    const auto code = codeFor(email);
    EXPECT_EQ(qxt::setPassword(email, code, "long enough").message, "That code has expired. Ask for a new one.");
}

TEST_F(AccountTest, SignInAnswers)
{
    const auto email = freshEmail();
    // Setting a password with a code is what creates the account. It also signs in, so the
    // sign-out has to follow: otherwise the account read back below could come from this step and
    // not from signIn.
    ASSERT_TRUE(qxt::setPassword(email, codeFor(email), "right password").ok);
    ASSERT_TRUE(qxt::signOut().ok);

    const auto signedIn = qxt::signIn(" " + email + " ", "right password");
    EXPECT_TRUE(signedIn.ok);
    EXPECT_EQ(signedIn.message, "Signed in as " + email + ".");
    EXPECT_EQ(qxt::loadAccount().email, email);

    // An at sign is not enough: an address with no dot after it is refused as well.
    EXPECT_EQ(qxt::signIn("nobody@nowhere", "x").message, "That does not look like an e-mail address.");
    // An unknown address and a wrong password give the same text, so the answer does not tell
    // whether an address has an account.
    const auto wrong = "Wrong e-mail or password. No account yet? Create one with the e-mail address of your purchase.";
    EXPECT_EQ(qxt::signIn(freshEmail(), "whatever1").message, wrong);
    // Five wrong passwords are answered as usual. After them even the right password is refused,
    // which shows that the limit is checked ahead of the password.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(qxt::signIn(email, "wrong password").message, wrong);
    EXPECT_EQ(qxt::signIn(email, "right password").message,
              "Too many wrong passwords. Wait 15 minutes, or set a new password.");

    server->control(juce::JSON::parse(R"({"next_status": 500})"));
    EXPECT_EQ(qxt::signIn(freshEmail(), "whatever1").message, "Could not sign in (HTTP 500).");
}

TEST_F(AccountTest, TokenWithoutThePrefixIsAFailedSignIn)
{
    const auto email = freshEmail();
    const auto code = codeFor(email);
    // Changed only after the code was issued, so the request and the code are normal and the token
    // is the one thing wrong with the answer.
    server->control(juce::JSON::parse(R"({"token_prefix": "zzzz"})"));
    const auto r = qxt::setPassword(email, code, "long enough");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Could not sign in (the server's answer was not a valid sign-in).");
    // A refused token must leave nothing on disk, or the next start would find half a sign-in.
    EXPECT_FALSE(qxt::accountFile().exists());
    EXPECT_TRUE(qxt::loadAccount().token.isEmpty());
}

TEST_F(AccountTest, FinishSignInRules)
{
    // finishSignIn is handed a status and a parsed body directly, so answers can be tried without
    // a server. A known error word gets its own sentence.
    EXPECT_EQ(qxt::finishSignIn({400, juce::JSON::parse(R"({"error": "weak_password"})")}).message,
              "The password needs at least 8 characters.");
    // Status 200 alone is no sign-in: without a token in the body it is reported as a failure.
    EXPECT_EQ(qxt::finishSignIn({200, juce::JSON::parse(R"({"email": "a@b.c"})")}).message,
              "Could not sign in (HTTP 200).");
    // An unknown error word is shown as it came, in place of the status number. The number is used
    // when the body holds no such word.
    EXPECT_EQ(qxt::finishSignIn({409, juce::JSON::parse(R"({"error": "conflict"})")}).message,
              "Could not sign in (conflict).");
    EXPECT_EQ(qxt::finishSignIn({502, juce::var()}).message, "Could not sign in (HTTP 502).");

    // The folder cannot be made: a file stands where it belongs.
    home.config().getChildFile("Orvane").replaceWithText("in the way");
    // The token carries the right prefix, so the answer passes the token check and gets as far as
    // saving, which is the step meant to fail.
    const auto token = qx::test::StandInServer::tokenPrefix() + "abc";
    EXPECT_EQ(qxt::finishSignIn({200, juce::JSON::parse(R"({"email": "a@b.c", "token": ")" + token + "\"}")}).message,
              "Could not save the sign-in on this computer.");
}

TEST_F(AccountTest, SignOutEndsTheServerSignInAndAlwaysDeletesTheFile)
{
    const auto email = freshEmail();
    ASSERT_TRUE(qxt::setPassword(email, codeFor(email), "long enough").ok);
    // Read before signing out, because the file that holds it is gone afterwards.
    const auto token = qxt::loadAccount().token;
    const auto r = qxt::signOut();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Signed out.");
    EXPECT_FALSE(qxt::accountFile().exists());
    // The server's account files are searched for the SHA-256 digest of the token in hex, since
    // the digest and not the token is what would identify a sign-in there.
    qxt::Sha256 hash;
    hash.update(token.toRawUTF8(), token.getNumBytesAsUTF8());
    const auto digest = hash.finishHex();
    bool stillKnown = false;
    for (auto& f : server->accountsFolder().findChildFiles(juce::File::findFiles, false, "*.json"))
        stillKnown = stillKnown || f.loadFileAsString().contains(digest);
    EXPECT_FALSE(stillKnown);

    // Without a network the local sign-in still goes.
    ASSERT_TRUE(qxt::saveAccount({email, token}));
    ScopedEnv offline("QX_TESKAR_SERVER", closedAddress());
    EXPECT_TRUE(qxt::signOut().ok);
    EXPECT_FALSE(qxt::accountFile().exists());
    EXPECT_TRUE(qxt::signOut().ok); // nothing to delete is no error
}

TEST_F(AccountTest, UnreachableAndRefusedServerAddresses)
{
    {
        // The inner block ends the override, so the unreachable address does not carry over to the
        // cases below.
        ScopedEnv offline("QX_TESKAR_SERVER", closedAddress());
        EXPECT_EQ(qxt::requestCode(freshEmail(), qxt::CodePurpose::signup).message, unreachable);
        EXPECT_EQ(qxt::signIn(freshEmail(), "whatever1").message, unreachable);
        EXPECT_EQ(qxt::setPassword(freshEmail(), "123456", "whatever1").message, unreachable);
    }
    for (auto* address : {"http://example.com", "http://127.0.0.1.example.com", "ftp://127.0.0.1", "", "example.com"})
    {
        SCOPED_TRACE(address);
        ScopedEnv insecure("QX_TESKAR_SERVER", address);
        const auto r = qxt::signIn(freshEmail(), "whatever1");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains("https://")) << r.message;
    }
}

TEST(ServerAddress, TrailingSlashesGoAndOnlyLoopbackMayBePlainHttp)
{
    {
        ScopedEnv s("QX_TESKAR_SERVER", "https://example.com/api//");
        EXPECT_EQ(qxt::serverUrl(), "https://example.com/api");
    }
    {
        // A variable that is set but empty stays empty; it does not fall back to a built-in
        // address. The sign-in above refuses such an address.
        ScopedEnv s("QX_TESKAR_SERVER", "");
        EXPECT_EQ(qxt::serverUrl(), "");
    }
    struct Row
    {
        const char* address;
        bool usable;
    };
    const Row rows[] = {
        {"https://api.orvane.com", true},
        {"HTTPS://api.orvane.com", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.1.2.3", true},
        {"http://localhost:9", true},
        {"http://LOCALHOST", true},
        {"http://[::1]:8080", true},
        {"http://api.orvane.com", false},
        {"http://127.0.0.1.nip.io", false},
        {"http://128.0.0.1", false},
        {"http://[::2]", false},
        {"http://user@evil.com", false},
        {"http://127.0.0.1@evil.com", false},
        {"https://", false},
        {"file:///etc", false},
        {"", false},
    };
    for (auto& row : rows)
    {
        SCOPED_TRACE(row.address);
        // An empty problem text means that the address can be used.
        EXPECT_EQ(qxt::serverAddressProblem(row.address).isEmpty(), row.usable);
    }
}

TEST(AccountFile, ReadsOnlyAUsableSignIn)
{
    qx::test::TempHome home;
    const auto prefix = qx::test::StandInServer::tokenPrefix();
    const auto file = qxt::accountFile();
    struct Row
    {
        const char* what;
        juce::String text;
        bool signedIn;
    };
    // The row with the prefix in capitals works out its own expectation: if the prefix has no
    // lower-case letters, capitals change nothing and the token is still good. The broken JSON
    // simply stops after the prefix.
    const Row rows[] = {
        {"good", R"({"email": "a@b.c", "token": ")" + prefix + R"(xyz"})", true},
        {"foreign token", R"({"email": "a@b.c", "token": "abcdxyz"})", false},
        {"prefix in other case", R"({"email": "a@b.c", "token": ")" + prefix.toUpperCase() + R"(xyz"})",
         prefix == prefix.toUpperCase()},
        {"broken JSON", R"({"email": "a@b.c", "token": ")" + prefix, false},
        {"not an object", "[1, 2]", false},
        {"empty", "", false},
    };
    for (auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        file.getParentDirectory().createDirectory();
        file.replaceWithText(row.text);
        const auto a = qxt::loadAccount();
        // Token and address come together or not at all. The foreign token's file does hold an
        // address, yet loadAccount must return it empty.
        EXPECT_EQ(a.token.isNotEmpty(), row.signedIn);
        EXPECT_EQ(a.email.isNotEmpty(), row.signedIn);
    }
    file.deleteFile();
    EXPECT_TRUE(qxt::loadAccount().token.isEmpty());
}

TEST(AccountFile, IsPrivateEvenInAWideFolderAndUnderAnyUmask)
{
    qx::test::TempHome home;
    const auto folder = home.config().getChildFile("Orvane/Teskar");
    folder.createDirectory();
    ::chmod(folder.getFullPathName().toRawUTF8(), 0777);
    // With a umask of 0 the system removes no permission bits, so 0600 can only come from the mode
    // the program asks for. The umask belongs to the whole process, which is why the old one is
    // put back after the last save that needs this.
    const auto old = ::umask(0);
    const auto prefix = qx::test::StandInServer::tokenPrefix();
    EXPECT_TRUE(qxt::saveAccount({"a@b.c", prefix + "1"}));
    EXPECT_EQ(modeOf(qxt::accountFile()), 0600);
    // Over a file that was readable by others before.
    ::chmod(qxt::accountFile().getFullPathName().toRawUTF8(), 0644);
    // Saving again must also narrow the mode of the existing file, from 0644 to 0600, and not just
    // replace its text.
    EXPECT_TRUE(qxt::saveAccount({"a@b.c", prefix + "2"}));
    ::umask(old);
    EXPECT_EQ(modeOf(qxt::accountFile()), 0600);
    EXPECT_EQ(qxt::loadAccount().token, prefix + "2");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1); // no temporary left

    const auto json = juce::JSON::parse(qxt::accountFile().loadFileAsString());
    EXPECT_EQ(json["email"].toString(), "a@b.c");
    EXPECT_TRUE(qxt::accountFile().loadFileAsString().contains("\n")); // multi-line form

    // Nothing here creates the folder "elsewhere", so saveAccount has to make it. The variable
    // names the file itself, not a folder to put it in.
    const auto custom = home.home().getChildFile("elsewhere/acc.json");
    ScopedEnv env("QX_TESKAR_ACCOUNT", custom.getFullPathName());
    EXPECT_EQ(qxt::accountFile(), custom);
    EXPECT_TRUE(qxt::saveAccount({"x@y.z", prefix + "3"}));
    EXPECT_EQ(modeOf(custom), 0600);
}

TEST(MachineName, CutsTheLastLocalEnding)
{
    struct Row
    {
        const char* host;
        const char* name;
    };
    // The cut is made at the last ".local" in any case, and everything from there on goes.
    // "mix.local.local" therefore loses one ending only, "my.localhost" becomes "my", and ".local"
    // leaves an empty name.
    const Row rows[] = {{"studio.local", "studio"},     {"Studio.LOCAL", "Studio"}, {"mix.local.local", "mix.local"},
                        {"workstation", "workstation"}, {"my.localhost", "my"},     {".local", ""}};
    for (auto& row : rows)
    {
        SCOPED_TRACE(row.host);
        EXPECT_EQ(qxt::machineNameFromHost(row.host), row.name);
    }
    // The cut can leave nothing, as the ".local" row shows, but the name used for this computer
    // must not be empty.
    EXPECT_TRUE(qxt::machineName().isNotEmpty());
}
} // namespace
