#pragma once

#include <gtest/gtest.h>

#include "support/StandInServer.h"
#include "support/TempHome.h"
#include "window/MainComponent.h"

#include <functional>
#include <memory>

namespace qxt::test
{
/** Pumps the message loop until `done` says so (or a generous limit passes); returns `done()`. */
bool waitUntil(const std::function<bool()>& done, int limitMs = 60000);

/** Waits until the component's job (if any) has been delivered. */
bool waitIdle(MainComponent& main, int limitMs = 60000);

/** A fake installed bundle: Contents/Resources/moduleinfo.json with `version`, and `bytes` of payload. */
juce::File makeBundle(const juce::File& folder, const juce::String& name, const juce::String& version, int bytes);

/** The plug-in root the tests install into: <root>/user/.vst3 and <root>/system/usr/local/lib/vst3. */
juce::File userVst3(const juce::File& root);
juce::File systemVst3(const juce::File& root);

/** One stand-in server for a whole test suite, and a temporary home, plug-in root and
    environment for every test. */
class WindowTest : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static juce::StringArray serverArguments();

protected:
    void SetUp() override;
    void TearDown() override;

    /** Builds a component that is not live (no timer, no start-up job), then fetches the manifest. */
    std::unique_ptr<MainComponent> makeMain(bool fetch = true, const juce::File& script = {});

    /** Signs an account up through the server directly (for tests that start signed in). */
    void signUpDirectly(const juce::String& email, const juce::String& password);

    static std::unique_ptr<qx::test::StandInServer> server;
    std::unique_ptr<qx::test::TempHome> home;
    juce::File root;
};
} // namespace qxt::test
