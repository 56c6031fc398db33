#include "WindowTest.h"

#include <cstdlib>

namespace qxt::test
{
std::unique_ptr<qx::test::StandInServer> WindowTest::server;

bool waitUntil(const std::function<bool()>& done, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)limitMs;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        qx::test::pumpMessages(10);
    // Asks once more, because the last pump may have finished the work just as the time ran out.
    return done();
}

bool waitIdle(MainComponent& main, int limitMs)
{
    const bool idle = waitUntil([&] { return !main.busy; }, limitMs);
    qx::test::pumpMessages(20); // let the posted progress calls settle
    return idle;
}

juce::File makeBundle(const juce::File& folder, const juce::String& name, const juce::String& version, int bytes)
{
    auto bundle = folder.getChildFile(name + ".vst3");
    bundle.getChildFile("Contents/Resources").createDirectory();
    bundle.getChildFile("Contents/Resources/moduleinfo.json")
        .replaceWithText("{\"Name\": \"" + name + "\", \"Version\": \"" + version + "\"}");
    bundle.getChildFile("Contents/x86_64-linux").createDirectory();
    // A negative count becomes an empty payload; cast directly, it would turn into a huge size_t.
    // The bytes are zero-filled.
    juce::MemoryBlock payload((size_t)juce::jmax(bytes, 0), true);
    bundle.getChildFile("Contents/x86_64-linux/" + name + ".so").replaceWithData(payload.getData(), payload.getSize());
    return bundle;
}

juce::File userVst3(const juce::File& root)
{
    return root.getChildFile("user/.vst3");
}

juce::File systemVst3(const juce::File& root)
{
    return root.getChildFile("system/usr/local/lib/vst3");
}

juce::StringArray WindowTest::serverArguments()
{
    // An application package newer than this build, so the settings page offers an update.
    static const auto package = []
    {
        // The random folder name keeps test programs running at the same time from sharing one
        // package file.
        auto f = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("qxt-window-tests-" + juce::String(juce::Random::getSystemRandom().nextInt64()))
                     .getChildFile("qx-teskar_1.1.0_amd64.deb");
        f.getParentDirectory().createDirectory();
        f.replaceWithText("a stand-in for the application's own package\n");
        return f;
    }();
    return {"--teskar-package", package.getFullPathName(), "--teskar-version", "1.1.0"};
}

void WindowTest::SetUpTestSuite()
{
    server = std::make_unique<qx::test::StandInServer>(serverArguments());
}

void WindowTest::TearDownTestSuite()
{
    server.reset();
}

void WindowTest::SetUp()
{
    // A failed assertion here skips the test body but not TearDown, where resetting a still empty
    // home does no harm.
    ASSERT_TRUE(server->running()) << server->why();
    home = std::make_unique<qx::test::TempHome>();
    root = home->home().getChildFile("plugins");
    userVst3(root).createDirectory();
    systemVst3(root).createDirectory();
    ::setenv("QX_TESKAR_PLUGIN_ROOT", juce::String(root.getFullPathName()).toRawUTF8(), 1);
    ::setenv("QX_TESKAR_SERVER", juce::String(server->url()).toRawUTF8(), 1);
    // The server outlives each test, so whatever delay, failure or closed sign-up an earlier test
    // asked for must be undone here.
    server->control(juce::JSON::parse(R"({"delay": 0, "manifest": "ok", "accounts_open": true,
        "products": {"korrin": "ok", "opalin": "ok"}, "listed_file": {}})"));
}

void WindowTest::TearDown()
{
    ::unsetenv("QX_TESKAR_PLUGIN_ROOT");
    home.reset();
}

std::unique_ptr<MainComponent> WindowTest::makeMain(bool fetch, const juce::File& script)
{
    if (fetch)
    {
        EXPECT_TRUE(fetchManifest().ok);
    }
    return std::make_unique<MainComponent>(false, script);
}

void WindowTest::signUpDirectly(const juce::String& email, const juce::String& password)
{
    ASSERT_TRUE(requestCode(email, CodePurpose::signup).ok);
    // The code is read back from the server, which takes the place of opening the mail.
    const auto code = server->lastCode().getProperty("code", {}).toString();
    ASSERT_EQ(code.length(), 6);
    ASSERT_TRUE(setPassword(email, code, password).ok);
    ASSERT_TRUE(loadAccount().token.isNotEmpty());
}
} // namespace qxt::test
