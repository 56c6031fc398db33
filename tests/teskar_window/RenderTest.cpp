// Pictures of every page and state, written to renders/window in the build folder. The server
// address, computer name, account and manifest are pinned so the pictures stay the same.
#include "Renders.h"
#include "WindowTest.h"

#include <cstdlib>

#include "window/Palette.h"
#include "window/PluginsPage.h"
#include "window/SettingsPage.h"
#include "window/SignInPanel.h"

using namespace qxt;

class RenderTest : public qxt::test::WindowTest
{
protected:
    // Overwrites the variable, because pinnedMain() leaves it at the fixed address, where a later
    // case could not reach the test server.
    void useServer() { ::setenv("QX_TESKAR_SERVER", server->url().toRawUTF8(), 1); }

    // The order matters: the manifest is fetched while the address still leads to the test server,
    // and only then is the fixed address set for the picture. The window is made with `false` so
    // that it does not start a refresh of its own.
    std::unique_ptr<MainComponent> pinnedMain()
    {
        useServer();
        EXPECT_TRUE(fetchManifest().ok);
        // From here on only the cached manifest is read; the address shown is a fixed one.
        ::setenv("QX_TESKAR_SERVER", juce::String("http://127.0.0.1:8470").toRawUTF8(), 1);
        auto main = std::make_unique<MainComponent>(false, script());
        main->settingsPage->computerName = [] { return juce::String("studio-mac-mini"); };
        return main;
    }
    // An empty file is enough, since the tests here only need the script to exist; create() also
    // makes the folders above it.
    juce::File script()
    {
        auto f = home->home().getChildFile("app/Resources/uninstall.sh");
        f.create();
        return f;
    }
    void installBoth(const juce::String& version)
    {
        for (auto name : {"Korrin", "Opalin"})
            qxt::test::makeBundle(qxt::test::userVst3(root), name, version, 3 * 1048576);
    }
};

TEST_F(RenderTest, PluginsPage)
{
    struct Case
    {
        const char* name;
        const char* installed; // version of both installed bundles, or empty
        bool installing;
    };
    const Case cases[] = {
        {"plugins-nothing-installed", "", false},
        {"plugins-installed", "1.0.0", false},
        {"plugins-update-available", "0.9.0", false},
        {"plugins-installing-50", "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears what the case before installed. The bundles must be there before pinnedMain()
        // builds the window.
        qxt::test::userVst3(root).deleteRecursively();
        qxt::test::userVst3(root).createDirectory();
        if (*c.installed)
            installBoth(c.installed);
        auto main = pinnedMain();
        if (c.installing)
        {
            // Imitates a running install without a job: the state is set by hand, reload() brings
            // it to the pages, and it is reset after the picture.
            main->installingId = "opalin";
            main->installProgress = 0.5;
            main->busy = true;
            main->reload();
        }
        const auto image = qxt::test::saveRender(*main, c.name);
        EXPECT_EQ(image.getWidth(), 1120);
        // Sidebar, header band and page background where the layout puts them.
        EXPECT_EQ(image.getPixelAt(100, 300).getARGB(), sideBg.getARGB());
        EXPECT_EQ(image.getPixelAt(700, 63).getARGB(), sideLine.getARGB());
        main->busy = false;
        main->installingId.clear();
    }
}

TEST_F(RenderTest, SettingsPage)
{
    struct Case
    {
        const char* name;
        bool signedIn;
        bool updating;
    };
    // The order of the cases counts: the account made for the second one is still there for the
    // third, so the sign-up runs once for this address.
    const Case cases[] = {
        {"settings-signed-out", false, false},
        {"settings-signed-in", true, false},
        {"settings-updating", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Signing up needs the test server, and the case before left the address pinned.
        useServer();
        if (c.signedIn && loadAccount().token.isEmpty())
            signUpDirectly("mix.engineer@example.com", "a-long-password");
        if (!c.signedIn)
            signOut();
        auto main = pinnedMain();
        main->showPage(MainComponent::settings);
        if (c.updating)
        {
            main->installingId = "teskar";
            main->installProgress = 0.5;
            main->busy = true;
            main->reload();
        }
        qxt::test::saveRender(*main, c.name);
        EXPECT_EQ(main->settingsPage->accountButton.getButtonText(), c.signedIn ? "Sign out" : "Sign in");
        main->busy = false;
        main->installingId.clear();
    }
}

TEST_F(RenderTest, SignInOverlay)
{
    struct Case
    {
        const char* name;
        const char* mode;
    };
    // The name steers the case too: one that contains "code" is taken on to the code step, and the
    // mode then tells which purpose that code has.
    const Case cases[] = {
        {"signin-sign-in", ""},
        {"signin-create-account", "signup"},
        {"signin-forgot-password", "reset"},
        {"signin-code-after-signup", "signup"},
        {"signin-code-after-reset", "reset"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto main = pinnedMain();
        main->showSignIn(c.mode);
        auto* panel = main->signInPanel.get();
        panel->emailEditor.setText("mix.engineer@example.com");
        if (juce::String(c.name).contains("code"))
        {
            panel->passwordEditor.setText("a-long-password");
            // Goes straight to the code step with the details a submitted form would leave, so no
            // request to the server is needed for the picture.
            panel->beginCodeStep({"Mix.Engineer@example.com",
                                  juce::String(c.mode) == "signup" ? CodePurpose::signup : CodePurpose::reset,
                                  "a-long-password"});
            panel->codeEditor.setText("123 456");
        }
        qxt::test::saveRender(*main, c.name);
        EXPECT_TRUE(panel->isVisible());
        // The code field may show only in the code step, so the three form cases check that it
        // stays hidden.
        EXPECT_EQ(panel->codeEditor.isVisible(), juce::String(c.name).contains("code"));
    }
}

TEST_F(RenderTest, Toasts)
{
    // The sampled pixel is the pill's centre, x = 214 + (1120 - 214) / 2 = 667, and y = 687 is 3
    // below its top edge at 684. One window serves both toasts, so the second must replace the
    // first, colour included.
    auto main = pinnedMain();
    main->showToast("Korrin 1.0.0 is installed (VST3). Open it in your host.", true);
    const auto ok = qxt::test::saveRender(*main, "toast-success");
    // Inside the pill, above its text.
    EXPECT_EQ(ok.getPixelAt(667, 740 - 56 + 3).getARGB(), dark.getARGB());
    main->showToast("Could not reach the Orvane server. Check the internet connection and try again.", false);
    const auto bad = qxt::test::saveRender(*main, "toast-failure");
    EXPECT_EQ(bad.getPixelAt(667, 740 - 56 + 3).getARGB(), red.getARGB());
}
