// The uninstall: our script run against temporary roots, the outcome texts, and the run from
// the settings page with a stand-in for the administrator prompt.
#include "WindowTest.h"

#include "window/PluginsPage.h"
#include "window/SettingsPage.h"

#include <csignal>
#include <cstdlib>
#include <utility>
#include <unistd.h>

using namespace qxt;
using qxt::test::waitIdle;
using qxt::test::waitUntil;

namespace
{
/** A copy of the uninstall script whose system folder is a temporary one and that leaves the
    machine's packages alone. */
juce::File scriptCopy(const juce::File& folder, const juce::File& systemVst3)
{
    // Taken from the source tree, so the tests run the script's real text with only its two
    // placeholders filled in. An empty package name is what leaves the machine's packages alone.
    auto text = juce::File(QX_SOURCE_DIR).getChildFile("teskar/window/platform/uninstall.sh.in").loadFileAsString();
    text =
        text.replace("@QX_UNINSTALL_SYSTEM_VST3@", systemVst3.getFullPathName()).replace("@QX_UNINSTALL_PACKAGE@", "");
    auto script = folder.getChildFile("Resources/uninstall.sh");
    // Creates the missing parents too, so callers may pass a folder that does not exist yet.
    script.getParentDirectory().createDirectory();
    script.replaceWithText(text, false, false, "\n");
    script.setExecutePermission(true);
    return script;
}

/** A stand-in for the administrator prompt: a shell script with the given body; "$@" is the
    command it was asked to run. */
juce::File elevation(const juce::File& folder, const juce::String& body)
{
    auto f = folder.getChildFile("elevate-" + juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)));
    f.replaceWithText("#!/bin/sh\n" + body + "\n", false, false, "\n");
    f.setExecutePermission(true);
    return f;
}

// The exit status and text of one script run. A status of -1 means it did not exit normally, which
// cannot be confused with a real exit status, as those run from 0 to 255.
struct Run
{
    int status = -1;
    juce::String output;
};

Run runScript(const juce::StringArray& arguments)
{
    juce::String output;
    const auto outcome = platform::spawnAndWait(arguments, &output, 60000, [] { return false; });
    return {outcome.exited ? outcome.exitCode : -1, output};
}
} // namespace

// Gives each test a copied script, a temporary system folder and a separate user home. Tests of
// the script pass that home with --home and look at what is left. Tests of the window capture the
// confirmation and the prompt instead: makeWindow() stores the question, the test calls the
// answer, and a small shell script takes the place of the elevation program.
class UninstallTest : public qxt::test::WindowTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because home and root of the base fixture are used right below.
        WindowTest::SetUp();
        folder = home->home().getChildFile("app");
        folder.createDirectory();
        script = scriptCopy(folder, qxt::test::systemVst3(root));
        userHome = home->home().getChildFile("person");
        userHome.createDirectory();
    }

    void installEverything()
    {
        // Both products go into the system folder and into the user's own plug-in folder, so a run
        // has to clear both places.
        for (auto name : {"Korrin", "Opalin"})
        {
            qxt::test::makeBundle(qxt::test::systemVst3(root), name, "1.0.0", 100);
            qxt::test::makeBundle(userHome.getChildFile(".vst3"), name, "1.0.0", 100);
        }
        // Of these three files only the account is meant to go. The preset and the plug-in
        // settings are the user's work and must survive.
        userHome.getChildFile(".config/Orvane/Teskar/account.json").create();
        userHome.getChildFile(".config/Audio/Presets/Orvane/Korrin/Mine.qxpreset").create();
        userHome.getChildFile(".config/Orvane/Korrin.settings").create();
    }

    /** Builds the window with the question captured, so the test answers it. */
    std::unique_ptr<MainComponent> makeWindow()
    {
        auto main = makeMain(true, script);
        // Nothing is answered here. The window's callback is stored, so a test can look at the
        // question first and can let time or another job pass before it replies.
        main->ask = [this](const juce::MessageBoxOptions& options, std::function<void(int)> callback)
        {
            question = options;
            answer = std::move(callback);
        };
        return main;
    }

    juce::File folder, script, userHome;
    juce::MessageBoxOptions question;
    // Empty until a question is asked. Tests take it out with std::exchange, which empties it
    // again, so a later check for an answer cannot be satisfied by an earlier question.
    std::function<void(int)> answer;
};

TEST_F(UninstallTest, ScriptRemovesProductsAndKeepsTheUsersWork)
{
    installEverything();
    const auto r = runScript({"/bin/sh", script.getFullPathName(), "--yes", "--home", userHome.getFullPathName()});
    EXPECT_EQ(r.status, 0) << r.output;
    for (auto name : {"Korrin.vst3", "Opalin.vst3"})
    {
        EXPECT_FALSE(qxt::test::systemVst3(root).getChildFile(name).exists());
        EXPECT_FALSE(userHome.getChildFile(".vst3").getChildFile(name).exists());
    }
    EXPECT_FALSE(userHome.getChildFile(".config/Orvane/Teskar/account.json").exists());
    EXPECT_TRUE(userHome.getChildFile(".config/Audio/Presets/Orvane/Korrin/Mine.qxpreset").exists());
    EXPECT_TRUE(userHome.getChildFile(".config/Orvane/Korrin.settings").exists());
    EXPECT_TRUE(r.output.contains("Kept your presets"));

    // A second run finds nothing left: already gone counts as gone.
    EXPECT_EQ(runScript({"/bin/sh", script.getFullPathName(), "--yes", "--home", userHome.getFullPathName()}).status,
              0);
}

TEST_F(UninstallTest, ScriptRefusesIncompleteArgumentsAndRemovesNothing)
{
    installEverything();
    // In order: no --yes, no --home, a home that is not absolute, --home without its value, and an
    // unknown extra argument. The products are installed once for all rows, since a refused run
    // removes nothing.
    const juce::StringArray cases[] = {
        {"--home", userHome.getFullPathName()},
        {"--yes"},
        {"--yes", "--home", "relative/home"},
        {"--yes", "--home"},
        {"--yes", "--home", userHome.getFullPathName(), "--extra"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.joinIntoString(" "));
        juce::StringArray args{"/bin/sh", script.getFullPathName()};
        args.addArray(c);
        EXPECT_NE(runScript(args).status, 0);
        EXPECT_TRUE(qxt::test::systemVst3(root).getChildFile("Korrin.vst3").exists());
    }
}

TEST_F(UninstallTest, ScriptReportsEachPathItCouldNotRemove)
{
    installEverything();
    auto system = qxt::test::systemVst3(root);
    // Lock the system folder: immutable for the administrator, read-only for anyone else.
    const bool admin = ::geteuid() == 0;
    // Permissions do not stop root from deleting, so root needs the immutable flag, while a
    // read-only folder is enough for other users. Either way the entries inside can no longer be
    // removed. Returns whether the change worked.
    auto lock = [&](bool on) {
        if (admin)
            return runScript({"/usr/bin/chattr", on ? "+i" : "-i", system.getFullPathName()}).status == 0;
        return system.setReadOnly(on, false);
    };
    if (!lock(true))
        GTEST_SKIP() << "this file system cannot lock a folder";
    const auto r = runScript({"/bin/sh", script.getFullPathName(), "--yes", "--home", userHome.getFullPathName()});
    // Unlocked before any expectation, so the temporary folders can be removed however the checks
    // turn out.
    lock(false);

    EXPECT_EQ(r.status, 1);
    // Split into lines so that each path has to be reported on a line of its own with exactly this
    // text.
    const auto lines = juce::StringArray::fromLines(r.output.trim());
    EXPECT_TRUE(lines.contains("Could not remove " + system.getChildFile("Korrin.vst3").getFullPathName())) << r.output;
    EXPECT_TRUE(lines.contains("Could not remove " + system.getChildFile("Opalin.vst3").getFullPathName())) << r.output;
    // Everything else is still removed.
    EXPECT_FALSE(userHome.getChildFile(".vst3/Korrin.vst3").exists());
    EXPECT_FALSE(userHome.getChildFile(".config/Orvane/Teskar/account.json").exists());
}

TEST(UninstallMessageTest, OnlyANormalExitWithStatusZeroIsSuccess)
{
    struct Case
    {
        bool started, exited;
        int code;
        const char* output;
        const char* message;
    };
    // An empty message means success and needs all three: started, exited and status 0. The row
    // with code 0 but no normal exit shows that the code alone is not enough. 126 and 127 both
    // read as a cancelled prompt, even when there is output. Other failures quote the output
    // trimmed, and "error -128" gets no special meaning here.
    const Case cases[] = {
        {true, true, 0, "Kept your presets", ""},
        {true, true, 126, "", "Uninstall cancelled."},
        {true, true, 127, "Not authorized", "Uninstall cancelled."},
        {true, true, 1, "  Could not remove /x/Korrin.vst3\n", "Could not uninstall: Could not remove /x/Korrin.vst3"},
        {true, false, 0, "", "Could not uninstall: "},   // killed by a signal
        {false, false, -1, "", "Could not uninstall: "}, // could not start
        {true, true, 1, "error -128", "Could not uninstall: error -128"},
    };
    for (const auto& c : cases)
    {
        platform::SpawnOutcome o;
        o.started = c.started;
        o.exited = c.exited;
        o.exitCode = c.code;
        EXPECT_EQ(uninstallMessage(o, c.output), c.message) << c.code << " " << c.output;
    }
}

TEST_F(UninstallTest, RunFromTheSettingsPage)
{
    struct Case
    {
        const char* name;
        juce::String body;
        bool quits;
        juce::String toast;
    };
    // The bodies cover the ways a prompt can end. exec "$@" becomes the requested command and
    // passes on its status, exit 126 is a dismissal, exit 3 is a failure whose output is quoted
    // without its outer spaces, and kill -9 $$ ends the shell by a signal, with no output to
    // quote.
    const Case cases[] = {
        {"prompt accepted", "exec \"$@\"", true, {}},
        {"prompt dismissed", "exit 126", false, "Uninstall cancelled."},
        {"script fails", "echo '  it broke  '; exit 3", false, "Could not uninstall: it broke"},
        {"prompt killed", "kill -9 $$", false, "Could not uninstall: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Repeated in each round, because the accepted prompt really removes the products.
        installEverything();
        auto main = makeWindow();
        main->elevationProgram = elevation(folder, c.body).getFullPathName();
        int quits = 0;
        // Counts the request to quit instead of ending the test process.
        main->quitApplication = [&] { ++quits; };
        auto& page = *main->settingsPage;
        ASSERT_TRUE(page.uninstallButton.isVisible());

        page.uninstallButton.onClick();
        ASSERT_TRUE(answer);
        EXPECT_EQ(question.getTitle(), "Uninstall Orvane?");
        EXPECT_EQ(question.getMessage(), "This removes Opalin, Korrin (Audio Unit and VST3) and QX Teskar from this "
                                         "computer.\n\nThe system will ask for an administrator password.");
        EXPECT_EQ(question.getButtonText(0), "Uninstall");
        EXPECT_EQ(question.getButtonText(1), "Cancel");
        // Button texts are numbered from 0, but the callback gets 1 for "Uninstall" and 0 for
        // "Cancel". The answer is emptied before the call, so the next round has to ask again.
        std::exchange(answer, {})(1); // "Uninstall"
        ASSERT_TRUE(waitUntil([&] { return main->busy; }, 5000));
        EXPECT_FALSE(page.uninstallButton.isEnabled());
        EXPECT_FALSE(page.updateButton.isEnabled());
        ASSERT_TRUE(waitIdle(*main));

        EXPECT_EQ(quits, c.quits ? 1 : 0);
        if (!c.quits)
        {
            // After a failure the window stays open, explains itself in a toast and lets the user
            // try again.
            EXPECT_FALSE(main->toastOk);
            EXPECT_EQ(main->toastText, c.toast);
            EXPECT_TRUE(page.uninstallButton.isEnabled());
        }
        else
        {
            EXPECT_FALSE(qxt::test::systemVst3(root).getChildFile("Korrin.vst3").exists());
        }
    }
}

TEST_F(UninstallTest, CancelInTheConfirmationStartsNothing)
{
    auto main = makeWindow();
    main->elevationProgram = elevation(folder, "exit 0").getFullPathName();
    main->settingsPage->uninstallButton.onClick();
    ASSERT_TRUE(answer);
    std::exchange(answer, {})(0);
    // Gives a wrongly started job time to appear before its absence is checked.
    qx::test::pumpMessages(100);
    EXPECT_FALSE(main->busy);
    // Still zero, so no toast was shown either: cancelling is not reported as a failure.
    EXPECT_EQ(main->toastUntil, 0.0);
}

// Never beside another job: not on the click, not when the confirmation answers later.
TEST_F(UninstallTest, RefusedWhileAJobRuns)
{
    installEverything();
    auto main = makeWindow();
    // Runs the real script copy when asked, so a refusal that did not work would remove the
    // products checked below.
    main->elevationProgram = elevation(folder, "exec \"$@\"").getFullPathName();
    int quits = 0;
    main->quitApplication = [&] { ++quits; };
    auto& page = *main->settingsPage;

    enum class When
    {
        beforeClick,
        whileConfirming
    };
    for (auto when : {When::beforeClick, When::whileConfirming})
    {
        SCOPED_TRACE((int)when);
        // Atomic because the job reads it on another thread while the test sets it. The job holds
        // a reference to it, so the job has to end before this round does.
        std::atomic<bool> release{false};
        auto hold = [&release]
        {
            while (!release.load())
                juce::Thread::sleep(5);
            return Result::success();
        };
        if (when == When::beforeClick)
        {
            // Keeps the window busy for as long as the test wants. The page's button is disabled,
            // and its handler, called directly, must refuse as well.
            main->run(hold, {});
            EXPECT_FALSE(page.uninstallButton.isEnabled());
            page.uninstallButton.onClick();
            EXPECT_FALSE(answer); // not even asked
        }
        else
        {
            page.uninstallButton.onClick();
            ASSERT_TRUE(answer);
            main->installProduct("korrin"); // an install starts while the question is open
            ASSERT_TRUE(main->busy);
            // The user agrees, but an install has started since the question appeared. The state
            // is therefore checked again at the answer, not only at the click.
            std::exchange(answer, {})(1);
            qx::test::pumpMessages(100);
        }
        release = true;
        ASSERT_TRUE(waitIdle(*main));
        EXPECT_EQ(quits, 0);
        // Opalin is the one to look at, because the install in the second round is for Korrin and
        // could put that one back.
        EXPECT_TRUE(qxt::test::systemVst3(root).getChildFile("Opalin.vst3").exists());
    }
}

TEST_F(UninstallTest, ClosingTheWindowDuringThePromptEndsItPromptly)
{
    auto main = makeWindow();
    const auto pidFile = folder.getChildFile("prompt.pid");
    // The shell writes its process id and is then replaced by sleep, which keeps the same id. The
    // number in the file therefore belongs to the process that has to disappear.
    main->elevationProgram =
        elevation(folder, "echo $$ > '" + pidFile.getFullPathName() + "'\nexec sleep 300").getFullPathName();
    main->settingsPage->uninstallButton.onClick();
    ASSERT_TRUE(answer);
    std::exchange(answer, {})(1);
    // A missing or still empty file reads as 0, so this waits until the prompt is really running.
    ASSERT_TRUE(waitUntil([&] { return pidFile.loadFileAsString().trim().getIntValue() > 0; }, 10000));
    const int pid = pidFile.loadFileAsString().trim().getIntValue();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Destroying the window has to end the prompt. Waiting for it to finish by itself would take
    // the 300 seconds of the sleep.
    main.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LT(elapsed, 3000.0); // a second is the goal; the bound leaves room for a loaded machine
    // The prompt is gone (reaped, so not even a zombie is left).
    EXPECT_TRUE(waitUntil([&] { return ::kill(pid, 0) != 0; }, 5000));
}

// Quotes, backslashes, spaces and "$(...)" in the paths reach the script as plain single arguments.
TEST_F(UninstallTest, PathsReachTheScriptUnchanged)
{
    const auto odd = home->home().getChildFile("a \"quoted\" \\ home $(touch x)");
    odd.createDirectory();
    // HOME is where the window gets the home it passes to the script, so it points to the odd
    // folder during the run and is put back afterwards.
    const juce::String previousHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
    ::setenv("HOME", odd.getFullPathName().toRawUTF8(), 1);

    const auto oddFolder = home->home().getChildFile("app 'with' \"odd\" name");
    const auto oddScript = scriptCopy(oddFolder, qxt::test::systemVst3(root));
    const auto record = folder.getChildFile("arguments.txt");
    auto main = makeMain(true, oddScript);
    // Agrees at once, as this test is about the arguments and not about the question.
    main->ask = [](const juce::MessageBoxOptions&, std::function<void(int)> callback) { callback(1); };
    // Writes each argument on its own line and leaves with 126, so the script itself never runs. A
    // path split at a space would show up as extra lines.
    main->elevationProgram =
        elevation(folder, "printf '%s\\n' \"$@\" > '" + record.getFullPathName() + "'\nexit 126").getFullPathName();
    main->confirmUninstall();
    ASSERT_TRUE(waitUntil([&] { return main->busy; }, 5000));
    ASSERT_TRUE(waitIdle(*main));
    ::setenv("HOME", previousHome.toRawUTF8(), 1);

    // The script's path comes first and the home last, each as one argument with its quotes,
    // backslash and "$(touch x)" exactly as they are in the folder names.
    juce::StringArray expected;
    expected.add(oddScript.getFullPathName());
    expected.add("--yes");
    expected.add("--home");
    expected.add(odd.getFullPathName());
    EXPECT_EQ(juce::StringArray::fromLines(record.loadFileAsString().trimEnd()), expected);
    EXPECT_EQ(main->toastText, "Uninstall cancelled.");
    EXPECT_FALSE(odd.getChildFile("x").exists());
}
