// The program's command line, run as a user's script runs it: one process per command against
// the stand-in server, checking the printed lines and the exit code.
#include "Launch.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <csignal>

namespace
{
using qx::test::runTeskar;

// Expected word for word, together with exit code 2, whenever the arguments do not fit an option.
const juce::StringArray usage{"usage: --status | --send-code EMAIL signup|reset | --set-password EMAIL CODE",
                              "       --sign-in EMAIL (password on stdin) | --sign-out | --account",
                              "       --downloads | --install opalin|korrin"};

// The server is shared by the whole suite, but GoogleTest builds a new fixture object for each
// test. Accounts and server settings therefore carry over from test to test, while the home
// folder, with the sign-in and the installed plug-ins, starts empty each time.
class CommandLine : public qx::test::StandInServerSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->why();
        // Undoes what an earlier test may have left on the shared server, such as a "tampered"
        // list or a "stall" download.
        server->control(juce::JSON::parse(R"({"manifest": "ok", "accounts_open": true, "published": null,
                                               "products": {"korrin": "ok", "opalin": "ok"}})"));
    }

    juce::File pluginRoot() const { return home.home().getChildFile("plugins"); }

    // Runs one command to its end with the plug-in root inside the temporary home, so an install
    // lands there and goes away with it.
    qx::test::Ran run(const juce::StringArray& arguments, const juce::String& input = {}) const
    {
        return runTeskar(arguments, input, {"QX_TESKAR_PLUGIN_ROOT=" + pluginRoot().getFullPathName()});
    }

    // The shared server remembers accounts, so each test needs an address of its own. The counter
    // separates calls within the same millisecond: they end in "-1" and "-2".
    static juce::String freshEmail()
    {
        static int n = 0;
        return "user" + juce::String(juce::Time::currentTimeMillis()) + "-" + juce::String(++n) + "@example.com";
    }

    // Built before SetUp(), so every program a test starts inherits the redirected home.
    qx::test::TempHome home;
};

struct Case
{
    juce::StringArray arguments;
    juce::String input;
    // Negative marks a row that is listed but not run.
    int exitCode;
    juce::StringArray lines;
};

// The rows pin down the exit codes: 0 for success, 1 for a well-formed command that fails, and 2
// for wrong usage.
TEST_F(CommandLine, OptionsWithGoodAndBadArguments)
{
    const auto email = freshEmail();
    // Nothing is installed in a fresh home, so each plug-in shows as a bare name; an installed one
    // is followed by text in brackets.
    const juce::StringArray status{"server  " + server->url(), "Opalin", "Korrin"};
    // Surplus words are ignored after --status and --account but are wrong usage after
    // --send-code, --sign-in and --install. White space around an option, an empty argument and a
    // -psn_ argument before it are skipped. The purpose is case-sensitive, so "Signup" fails.
    // "seven77" has 7 characters, one short of the minimum of 8.
    const std::vector<Case> cases{
        {{"--status"}, {}, 0, status},
        {{"--status", "surplus", "tokens"}, {}, 0, status},
        {{"  --status\t"}, {}, 0, status},
        {{"", "-psn_0_4711", "--status", "YES"}, {}, 0, status},
        {{"--bogus"}, {}, 2, usage},
        {{"--"}, {}, 2, usage},
        {{"--snapshot"}, {}, 2, usage},
        {{"--send-code", email}, {}, 2, usage},
        {{"--send-code", email, "Signup"}, {}, 2, usage},
        {{"--send-code", email, "YES"}, {}, 2, usage},
        {{"--send-code", email, "signup", "more"}, {}, 2, usage},
        {{"--send-code", "not-an-address", "reset"}, {}, 1, {"That does not look like an e-mail address."}},
        {{"--set-password", email}, {}, 2, usage},
        {{"--set-password", email, "123456"}, "seven77\n", 1, {"The password needs at least 8 characters."}},
        {{"--sign-in"}, {}, 2, usage},
        {{"--sign-in", email, "extra"}, {}, 2, usage},
        {{"--account"}, {}, 1, {"not signed in"}},
        {{"--account", "surplus"}, {}, 1, {"not signed in"}},
        {{"--sign-out"}, {}, 0, {"Signed out."}},
        {{"--install"}, {}, 2, usage},
        {{"--install", "korrin", "extra"}, {}, 2, usage},
        {{"--install", "nosuch"}, {}, 1, {"There is no download for this plug-in yet."}},
        // Each argument the system passed stays one argument, whatever it holds.
        {{"--send-code", "a b\t\"c@example.com", "signup"}, {}, 1, {"That does not look like an e-mail address."}},
        {{"--send-code", "\"" + email + "\"", "'signup'"}, {}, 0, {"A 6-digit code is on its way to " + email + "."}},
        {{"status"}, {}, -1, {}}, // not an option: opens the window, checked elsewhere
    };

    for (const auto& c : cases)
    {
        if (c.exitCode < 0)
            continue;
        SCOPED_TRACE(c.arguments.joinIntoString(" | "));
        const auto ran = run(c.arguments, c.input);
        EXPECT_EQ(ran.exitCode, c.exitCode);
        EXPECT_EQ(ran.lines, c.lines);
    }
}

// The steps build on one another and must stay in order: the code allows a password to be set,
// which also signs in. Each command is a new process, so --account can only know of the sign-in if
// the earlier command stored it.
TEST_F(CommandLine, AccountFromCodeToSignOut)
{
    const auto email = freshEmail();
    ASSERT_EQ(run({"--send-code", email, "signup"}).exitCode, 0);
    // lastCode() gives just the latest code, so it is read before anything else can ask for
    // another one.
    const auto code = server->lastCode()["code"].toString();
    ASSERT_EQ(code.length(), 6);

    // The password line's CR LF is not part of the password.
    auto ran = run({"--set-password", email, code}, "good password\r\n");
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_EQ(ran.lines, juce::StringArray("Signed in as " + email + "."));

    ran = run({"--account"});
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_EQ(ran.lines, juce::StringArray("account " + email));

    ran = run({"--sign-out"});
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_EQ(ran.lines, juce::StringArray("Signed out."));
    EXPECT_EQ(run({"--account"}).lines, juce::StringArray("not signed in"));

    ran = run({"--sign-in", email}, "good password\r\n");
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_EQ(ran.lines, juce::StringArray("Signed in as " + email + "."));

    // One character more than the right password has to be refused. Only the number of lines is
    // checked, not the wording.
    ran = run({"--sign-in", email}, "good password!\n");
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_EQ(ran.lines.size(), 1);

    // Nothing on standard input signs in with an empty password, which the server refuses.
    ran = run({"--sign-in", email});
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_EQ(ran.lines.size(), 1);
}

// A well-formed account file is not enough: with this token, --account answers just as it does
// with no file at all.
TEST_F(CommandLine, AnAccountFileWithAForeignTokenIsNotSignedIn)
{
    const auto file = home.config().getChildFile("Orvane/Teskar/account.json");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText(R"({"email": "a@example.com", "token": "zzzzabcdef"})"));
    const auto ran = run({"--account"});
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_EQ(ran.lines, juce::StringArray("not signed in"));
}

TEST_F(CommandLine, DownloadsListEveryPackageInIdOrder)
{
    // 1767225600 seconds is midnight UTC on 1 January 2026, the time expected in the last line.
    // Taken for milliseconds it would fall in January 1970.
    server->control(juce::JSON::parse(R"({"published": 1767225600})"));
    const auto ran = runTeskar({"--downloads"}, {}, {"TZ=UTC"});
    ASSERT_EQ(ran.exitCode, 0);
    ASSERT_GE(ran.lines.size(), 3);

    juce::StringArray ids;
    // The last line is the summary, so the loop stops before it; at least 3 lines means at least
    // two packages.
    for (int i = 0; i < ran.lines.size() - 1; ++i)
    {
        // Columns are two spaces apart. Turning each pair into a tab lets a field hold single
        // spaces: "a  b c  d" splits into "a", "b c" and "d".
        const auto fields = juce::StringArray::fromTokens(ran.lines[i].replace("  ", "\t"), "\t", {});
        ASSERT_EQ(fields.size(), 5) << ran.lines[i];
        ids.add(fields[0]);
        EXPECT_TRUE(fields[3].containsOnly("0123456789")) << ran.lines[i];
        EXPECT_EQ(fields[4].length(), 64) << ran.lines[i];
    }
    auto sorted = ids;
    // The argument false means case is not ignored, so the expected order goes by character code.
    sorted.sort(false);
    EXPECT_EQ(ids, sorted);
    EXPECT_TRUE(ids.contains("korrin") && ids.contains("opalin"));

    // The list's publication time is in seconds.
    EXPECT_EQ(ran.lines[ran.lines.size() - 1], "manifest of 2026-01-01T00:00:00.000Z checks out");
}

TEST_F(CommandLine, NothingPublishedAndAListThatDoesNotCheckOut)
{
    // With no list on the server, both commands must give the same plain answer and not an HTTP
    // error.
    server->control(juce::JSON::parse(R"({"manifest": "404"})"));
    for (const auto& arguments : {juce::StringArray{"--downloads"}, juce::StringArray{"--install", "korrin"}})
    {
        SCOPED_TRACE(arguments[0]);
        const auto ran = run(arguments);
        EXPECT_EQ(ran.exitCode, 1);
        EXPECT_EQ(ran.lines, juce::StringArray("nothing published"));
    }

    // Unlike a missing list, one that fails its check must be named as such, because it also rules
    // out installing.
    server->control(juce::JSON::parse(R"({"manifest": "tampered"})"));
    const auto ran = run({"--downloads"});
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_EQ(ran.lines,
              juce::StringArray("The download list from the server does not check out; nothing will be installed."));
}

TEST_F(CommandLine, InstallPrintsProgressThenTheResult)
{
    const auto ran = run({"--install", "korrin"});
    ASSERT_EQ(ran.exitCode, 0) << ran.lines.joinIntoString("\n");
    ASSERT_GE(ran.lines.size(), 2);
    // Lets the first percentage pass the step check below, whatever it is: 0 - (-100) = 100.
    int previous = -100;
    for (int i = 0; i < ran.lines.size() - 1; ++i)
    {
        const auto& line = ran.lines[i];
        // Only whole numbers pass: "50%" does, "50.5%" does not. It is an assertion because the
        // next step parses the number.
        ASSERT_TRUE(line.endsWith("%") && line.dropLastCharacters(1).containsOnly("0123456789")) << line;
        const int percent = line.getIntValue();
        // Progress must rise by at least 25 points a line, so 0, 25, 50, 75, 100 passes but 40
        // after 25 fails. This keeps a script's log to a few lines.
        EXPECT_GE(percent - previous, 25) << line;
        previous = percent;
    }
    EXPECT_TRUE(ran.lines[ran.lines.size() - 1].startsWith("Korrin ")) << ran.lines.joinIntoString("\n");
    // Either a system-wide or a per-user layout below the plug-in root is accepted.
    EXPECT_TRUE(pluginRoot().getChildFile("system/usr/local/lib/vst3/Korrin.vst3").isDirectory() ||
                pluginRoot().getChildFile("user/.vst3/Korrin.vst3").isDirectory());

    // A new process has to find the installed plug-in by itself; Opalin, not installed yet, must
    // still be a bare name.
    const auto status = run({"--status"});
    EXPECT_EQ(status.exitCode, 0);
    ASSERT_EQ(status.lines.size(), 3);
    EXPECT_TRUE(status.lines[2].startsWith("Korrin  [") && status.lines[2].endsWith("]")) << status.lines[2];
    EXPECT_EQ(status.lines[1], "Opalin");

    server->control(juce::JSON::parse(R"({"products": {"opalin": "badhash"}})"));
    const auto bad = run({"--install", "opalin"});
    EXPECT_EQ(bad.exitCode, 1);
    // Progress lines may come before the error, so only the last line is compared.
    EXPECT_EQ(bad.lines[bad.lines.size() - 1],
              "The download is incomplete or damaged; nothing was installed. Try again.");
}

TEST_F(CommandLine, CtrlCEndsARunningCommand)
{
    server->control(juce::JSON::parse(R"({"products": {"korrin": "stall"}})"));
    // run() returns only after the command has ended, so this test holds the process itself to
    // signal it half-way.
    qx::test::Launched install({"--install", "korrin"}, {},
                               {"QX_TESKAR_PLUGIN_ROOT=" + pluginRoot().getFullPathName()});
    // The download hangs half-way; wait until the command reports it has begun.
    for (int i = 0; i < 300 && ! install.output.contains("%"); ++i)
        install.finish(200);
    // Still running means the stalled download is holding the command open, so the signal meets a
    // live process and not one that has already finished.
    ASSERT_TRUE(install.running()) << install.output;
    install.signal(SIGINT);
    ASSERT_TRUE(install.finish(30000)) << "Ctrl-C did not end the command";
    // The signal itself must have ended the command; leaving with an exit code of its own would
    // not do.
    EXPECT_EQ(install.termSignal, SIGINT);
}

//==============================================================================
juce::Image readPng(const juce::File& file)
{
    // A missing or unreadable file gives a null image, whose width and height are 0, so the
    // callers' checks fail without a crash.
    return juce::ImageFileFormat::loadFrom(file);
}

TEST_F(CommandLine, SnapshotOfEachPage)
{
    // The empty name stands for leaving the page argument out, which covers the default page.
    for (const juce::String page :
         {"", "plugins", "settings", "signin", "signin-signup", "signin-reset", "signin-code"})
    {
        SCOPED_TRACE(page);
        const auto name = "page-" + (page.isEmpty() ? juce::String("default") : page) + ".png";
        juce::StringArray arguments{"--snapshot", home.home().getChildFile(name).getFullPathName()};
        if (page.isNotEmpty())
            arguments.add(page);
        const auto ran = runTeskar(arguments, {}, {"QX_SNAPSHOT_ONLINE=1"});
        EXPECT_EQ(ran.exitCode, 0);
        EXPECT_TRUE(ran.lines.isEmpty()) << ran.lines.joinIntoString("\n");
        const auto image = readPng(home.home().getChildFile(name));
        EXPECT_EQ(image.getWidth(), 2240);
        EXPECT_EQ(image.getHeight(), 1480);
    }

    // A relative name is taken in the working folder.
    const auto here = juce::File::getCurrentWorkingDirectory();
    // The child inherits the working folder, so the test process has to move there itself. It
    // moves back before any check, since the fixture deletes this folder and later tests would be
    // left in it.
    home.home().setAsCurrentWorkingDirectory();
    const auto ran = runTeskar({"--snapshot", "relative.png", "settings"});
    here.setAsCurrentWorkingDirectory();
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_TRUE(readPng(home.home().getChildFile("relative.png")).isValid());
}

TEST_F(CommandLine, SnapshotThatCannotBeWrittenFailsAndKeepsWhatWasThere)
{
    // None of these parent folders exists, and the command is expected to fail, not to create
    // them.
    const auto missingFolder = home.home().getChildFile("no/such/folder/shot.png");
    auto ran = runTeskar({"--snapshot", missingFolder.getFullPathName(), "settings"});
    EXPECT_EQ(ran.exitCode, 1);
    ASSERT_EQ(ran.lines.size(), 1);
    EXPECT_TRUE(ran.lines[0].startsWith("Could not write " + missingFolder.getFullPathName())) << ran.lines[0];

    // A disk that takes only a few bytes: the program must not call a cut picture a success,
    // nor leave one in place of the picture that was there.
    const auto target = home.home().getChildFile("shot.png");
    ASSERT_TRUE(target.replaceWithText("the earlier picture"));
    const auto script = home.home().getChildFile("small-disk.sh");
    // In a POSIX shell the limit counts 512-byte blocks, so 8 allows 4096 bytes a file. Ignoring
    // XFSZ turns a write past the limit into an error the program can report, where the signal
    // would otherwise kill it. Both the limit and the ignored signal survive exec, and "$@" passes
    // the arguments on unchanged.
    ASSERT_TRUE(script.replaceWithText("ulimit -f 8 && trap '' XFSZ && exec \"$@\"\n"));
    juce::ChildProcess sh;
    ASSERT_TRUE(
        sh.start(juce::StringArray{"/bin/sh", script.getFullPathName(), qx::test::teskarProgram().getFullPathName(),
                                   "--snapshot", target.getFullPathName(), "settings"},
                 juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    // Reads until the output closes, before waiting for the exit, so the child cannot block on a
    // full pipe.
    const auto output = sh.readAllProcessOutput();
    ASSERT_TRUE(sh.waitForProcessToFinish(120000));
    EXPECT_EQ(sh.getExitCode(), 1u);
    EXPECT_TRUE(output.startsWith("Could not write " + target.getFullPathName())) << output;
    EXPECT_EQ(target.loadFileAsString(), "the earlier picture");
    // Looks in the top folder only, where shot.png must be the one match: a half-written picture
    // left beside it under a similar name would make it two.
    EXPECT_EQ(home.home().findChildFiles(juce::File::findFiles, false, "*shot*").size(), 1);
}
} // namespace
