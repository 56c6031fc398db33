// The settings page: facts, account and update buttons, the self-update job.
#include "WindowTest.h"

#include "window/SettingsPage.h"

using namespace qxt;
using qxt::test::waitIdle;

// Builds a main window per test and drives its settings page directly, either by setting the
// window's job state or by calling a button's handler. The page derives its texts from that shared
// state: the account, the fetched manifest, and installingId, installProgress and busy. Tests that
// start a job wait for the window to go idle before they read the toast or the downloaded file.
// The last test calls updateApplication without a window.
class SettingsTest : public qxt::test::WindowTest
{
};

TEST_F(SettingsTest, FactsAndButtonsFollowTheAccountAndTheManifest)
{
    auto main = makeMain();
    auto& page = *main->settingsPage;
    page.computerName = [] { return juce::String("studio-pc"); };
    const auto facts = page.facts();
    ASSERT_EQ(facts.size(), 4);
    EXPECT_EQ(facts[0].value, "studio-pc");
    EXPECT_EQ(facts[1].value, server->url());
    EXPECT_EQ(facts[2].value, "Not signed in");
    EXPECT_EQ(facts[3].value, juce::String(juce::CharPointer_UTF8("QX Teskar 1.0.0  \xc2\xb7  1.1.0 is available")));
    EXPECT_EQ(page.accountButton.getButtonText(), "Sign in");
    EXPECT_TRUE(page.updateButton.isVisible());
    EXPECT_EQ(page.updateButton.getButtonText(), "Update to 1.1.0");
    EXPECT_TRUE(page.updateButton.isEnabled());
    EXPECT_FALSE(page.uninstallButton.isVisible()); // no uninstall script given

    // Self-update at half way: progress on the button, every install button disabled.
    main->installingId = "teskar";
    // A fraction from 0 to 1, so 0.5 reads as "Downloading 50%". The page shows these fields only
    // once refresh() runs.
    main->installProgress = 0.5;
    main->busy = true;
    page.refresh();
    EXPECT_EQ(page.updateButton.getButtonText(), "Downloading 50%");
    EXPECT_FALSE(page.updateButton.isEnabled());
    main->busy = false;
    main->installingId.clear();
}

TEST_F(SettingsTest, NarrowPageFitsValuesBesideTheButtons)
{
    auto main = makeMain();
    auto& page = *main->settingsPage;
    page.setSize(400, 600);
    // On a page 400 wide the buttons end at 210 + 150 = 360, which leaves 40 pixels on the right.
    EXPECT_EQ(page.accountButton.getBounds(), juce::Rectangle<int>(210, 164, 150, 30));
    EXPECT_EQ(page.updateButton.getBounds(), juce::Rectangle<int>(210, 220, 150, 30));
}

TEST_F(SettingsTest, SelfUpdateDownloadsTheCheckedPackageAndOpensIt)
{
    struct Case
    {
        const char* opener;
        bool ok;
    };
    for (const auto& c : {Case{"/bin/true", true}, Case{"/bin/false", false}})
    {
        SCOPED_TRACE(c.opener);
        auto main = makeMain();
        juce::File opened;
        const juce::String opener = c.opener;
        // The job runs the command returned here on the finished download. Its exit status picks
        // the toast, so /bin/true gives the success text and /bin/false the "Could not open" one.
        main->openCommand = [&opened, opener](const juce::File& f)
        {
            opened = f;
            return juce::StringArray{opener, f.getFullPathName()};
        };
        main->settingsPage->updateButton.onClick();
        // Both are already set when onClick returns, before any download progress can be reported.
        EXPECT_EQ(main->installingId, "teskar");
        EXPECT_EQ(main->settingsPage->updateButton.getButtonText(), "Downloading 0%");
        ASSERT_TRUE(waitIdle(*main));

        // The package must outlive the job even when opening it failed, because the toast names
        // its path.
        ASSERT_TRUE(opened.existsAsFile());
        EXPECT_EQ(opened.getFileName(), "qx-teskar_1.1.0_amd64.deb");
        EXPECT_EQ(opened.getSize(), manifest().find("teskar").size);
        EXPECT_EQ(main->toastOk, c.ok);
        if (c.ok)
            EXPECT_EQ(main->toastText,
                      "The QX Teskar 1.1.0 installer is open: follow its steps, then open QX Teskar again.");
        else
            EXPECT_EQ(main->toastText, "Could not open " + opened.getFullPathName() + ".");
        EXPECT_TRUE(main->installingId.isEmpty());
        opened.getParentDirectory().deleteRecursively();
    }
}

TEST(SelfUpdateTest, NoUsablePackageDownloadsNothing)
{
    qx::test::TempHome home;
    // No manifest has been fetched in this process yet... or one without a usable package.
    if (manifest().find("teskar").file.isNotEmpty())
        GTEST_SKIP() << "a manifest with an application package is cached in this process";
    // Shows whether the opener was ever asked for a command, which must not happen without a
    // package.
    bool opened = false;
    const auto r = updateApplication({},
                                     [&](const juce::File&)
                                     {
                                         opened = true;
                                         return juce::StringArray{"/bin/true"};
                                     });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "There is no QX Teskar download yet.");
    EXPECT_FALSE(opened);
}
