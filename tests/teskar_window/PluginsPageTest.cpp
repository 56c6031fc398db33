// The plug-ins page: search and layout of the rows, the installed line, the install button,
// and installs run from a row against the stand-in server.
#include "WindowTest.h"

#include "window/PluginsPage.h"
#include "window/SettingsPage.h"

using namespace qxt;
using qxt::test::waitIdle;

class PluginsPageTest : public qxt::test::WindowTest
{
protected:
    // Finds a row by product id whether or not the search hides it, and gives null when no row has
    // that id. The pointer must not be used after `main` is gone.
    ProductRow* row(MainComponent& main, const juce::String& id)
    {
        for (auto* r : main.pluginsPage->rows)
            if (r->state.id == id)
                return r;
        return nullptr;
    }
    // Takes the version from the manifest the program holds, so the tests name no version number
    // of the server's packages.
    juce::String listedVersion(const juce::String& id) { return manifest().find(id).version; }
};

TEST_F(PluginsPageTest, SearchFiltersRowsUnderTheirHeading)
{
    auto main = makeMain();
    auto& page = *main->pluginsPage;
    ASSERT_EQ(page.rows.size(), 2);
    // The list is never shorter than the viewport, so the expected height below needs this value.
    const int viewportH = page.viewport.getHeight();

    struct Case
    {
        const char* text;
        juce::StringArray visible;
        juce::Array<int> ys;
        int sections;
    };
    // A search of spaces only counts as no search, and case is ignored. Rows that stay move up to
    // close the gap: korrin sits at 170 below opalin, but at 60 when it is the only match.
    const Case cases[] = {
        {"", {"opalin", "korrin"}, {60, 170}, 1},    {"fet", {"korrin"}, {60}, 1}, {"FET", {"korrin"}, {60}, 1},
        {"   ", {"opalin", "korrin"}, {60, 170}, 1}, {"xyz", {}, {}, 0},           {"optical", {"opalin"}, {60}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String("search '") + c.text + "'");
        page.search.setText(c.text, true);
        qx::test::pumpMessages(20); // the field reports its change asynchronously
        juce::StringArray shown;
        juce::Array<int> ys;
        for (auto* r : page.rows)
            if (r->isVisible())
                shown.add(r->state.id), ys.add(r->getY());
        EXPECT_EQ(shown, c.visible);
        EXPECT_EQ(ys, c.ys);
        // Must stop the test on a mismatch, because the first section is read right after it.
        ASSERT_EQ(page.list.sections.size(), c.sections);
        if (c.sections > 0)
        {
            EXPECT_EQ(page.list.sections[0].y, 14);
            EXPECT_EQ(page.list.sections[0].category, "Compressors & Limiters");
        }
        EXPECT_EQ(page.list.empty, c.visible.isEmpty());
        // The first row starts at 14 + 46 = 60 and each row takes 110, so two rows need 60 + 220 +
        // 20 = 300 pixels and one needs 190.
        const int bottom = c.visible.isEmpty() ? 34 : 14 + 46 + 110 * c.visible.size() + 20;
        EXPECT_EQ(page.list.getHeight(), juce::jmax(viewportH, bottom));
    }
}

TEST_F(PluginsPageTest, NarrowViewportStillLaysRowsOutAtMinimumWidth)
{
    auto main = makeMain();
    auto& page = *main->pluginsPage;
    // The page is made narrower than a row may get, so the width has to stop at its lower limit of
    // 264.
    page.setSize(200, 600);
    EXPECT_EQ(page.rows[0]->getWidth(), 264);
}

TEST(InstalledLineTest, SizesInWholeMegabytes)
{
    struct Case
    {
        juce::int64 bytes;
        bool installed;
        const char* text;
    };
    // A megabyte is 1048576 bytes here: 600000 is 0.57 and shows as 1, 1572864 is exactly 1.5 and
    // shows as 2. An installed product of 0 bytes shows no megabyte figure.
    const Case cases[] = {
        {600000, true, "v1.0.0  \xc2\xb7  1 MB"},
        {1572864, true, "v1.0.0  \xc2\xb7  2 MB"},
        {10485760, true, "v1.0.0  \xc2\xb7  10 MB"},
        {0, true, "v1.0.0  \xc2\xb7  \xe2\x80\x94"},
        {0, false, "Not installed"},
    };
    for (const auto& c : cases)
    {
        ProductState s;
        s.version = "1.0.0";
        s.bytes = c.bytes;
        // The file list decides whether a product counts as installed. The version is set in every
        // case, yet without files the line must ignore it.
        if (c.installed)
            s.files.add("/x/Korrin.vst3");
        EXPECT_EQ(installedLine(s), juce::String(juce::CharPointer_UTF8(c.text))) << c.bytes;
    }
}

TEST_F(PluginsPageTest, InstallButtonFollowsInstalledAndListedVersions)
{
    const auto listed = []
    {
        EXPECT_TRUE(fetchManifest().ok);
        return manifest().find("korrin").version;
    }();
    // An empty version would turn the up-to-date case below into a second "not installed" case.
    ASSERT_TRUE(listed.isNotEmpty());

    struct Case
    {
        juce::String installed; // empty: not installed
        bool visible;
        juce::String caption;
        juce::String style;
    };
    // The button shows only when there is nothing installed or something older than the listed
    // version. A newer copy, 99.10.0, gets no button, so going back to the listed version is not
    // offered.
    const Case cases[] = {
        {"", true, "Install", "outline"},
        {"0.9.0", true, "Update to " + listed, "accent"},
        {listed, false, {}, {}},
        {"99.10.0", false, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("installed '" + c.installed + "'");
        // Removes the bundle of the case before. The new one has to be in place before the window
        // is made, as the row is checked straight after that.
        qxt::test::userVst3(root).getChildFile("Korrin.vst3").deleteRecursively();
        if (c.installed.isNotEmpty())
            qxt::test::makeBundle(qxt::test::userVst3(root), "Korrin", c.installed, 1000);
        auto main = makeMain(false);
        auto* r = row(*main, "korrin");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->installButton.isVisible(), c.visible);
        if (!c.visible)
            continue;
        EXPECT_EQ(r->installButton.getButtonText(), c.caption);
        EXPECT_EQ(r->installButton.getProperties()["style"].toString(), c.style);
        EXPECT_TRUE(r->installButton.isEnabled());
        if (c.caption == "Install")
        {
            EXPECT_EQ(r->installButton.getWidth(), 118);
            // With a width of 118, the button's right edge lies 174 - 118 = 56 pixels from the
            // row's edge.
            EXPECT_EQ(r->installButton.getX(), r->getWidth() - 174);
            EXPECT_EQ(r->installButton.getTooltip(), "Download and install Korrin (Audio Unit and VST3)");
        }
    }
}

TEST_F(PluginsPageTest, ProgressShowsOnlyOnTheInstallingRowAndDisablesEveryRow)
{
    auto main = makeMain();
    // The fields are set by hand and no job runs, so nothing else would clear them; the test does
    // that itself at the end.
    main->installingId = "korrin";
    main->installProgress = 0.42;
    main->busy = true;
    main->pluginsPage->updateInstalls();
    auto* korrin = row(*main, "korrin");
    auto* opalin = row(*main, "opalin");
    EXPECT_EQ(korrin->installButton.getButtonText(), "Installing 42%");
    EXPECT_FALSE(korrin->installButton.isEnabled());
    EXPECT_EQ(opalin->installButton.getButtonText(), "Install");
    EXPECT_FALSE(opalin->installButton.isEnabled());
    main->busy = false;
    main->installingId.clear();
}

TEST_F(PluginsPageTest, InstallFromTheRowEndToEnd)
{
    auto main = makeMain();
    auto* korrin = row(*main, "korrin");
    auto* opalin = row(*main, "opalin");
    ASSERT_TRUE(korrin->installButton.isVisible());

    // Calling the handler directly runs it at once, so the id, caption and disabled state can be
    // checked before any message is handled.
    korrin->installButton.onClick();
    EXPECT_EQ(main->installingId, "korrin");
    EXPECT_FALSE(korrin->installButton.isEnabled());
    EXPECT_EQ(korrin->installButton.getButtonText(), "Installing 0%");
    opalin->installButton.onClick(); // a second row's click while one install runs is ignored
    EXPECT_EQ(main->installingId, "korrin");

    double lastApplied = 0.0;
    bool rising = true;
    qxt::test::waitUntil(
        [&]
        {
            // Each poll compares the progress with the last one seen. An unchanged value is fine;
            // only a step back fails the test.
            if (main->installProgress < lastApplied)
                rising = false;
            lastApplied = main->installProgress;
            return !main->busy;
        });
    ASSERT_TRUE(waitIdle(*main));
    EXPECT_TRUE(rising);
    EXPECT_TRUE(main->toastOk) << main->toastText;
    EXPECT_TRUE(main->installingId.isEmpty());
    // The row pointers date from before the install, so a finished install has to update the rows
    // in place, not replace them.
    EXPECT_EQ(korrin->state.version, listedVersion("korrin"));
    EXPECT_FALSE(korrin->state.files.isEmpty());
    EXPECT_FALSE(korrin->installButton.isVisible());
    EXPECT_TRUE(opalin->installButton.isEnabled());
}

TEST_F(PluginsPageTest, RowMenuOffersInstallAndShowsInstalledBundles)
{
    qxt::test::makeBundle(qxt::test::userVst3(root), "Korrin", "0.9.0", 10);
    auto main = makeMain();
    const auto listed = listedVersion("korrin");

    // Turns a menu into plain strings for comparison: separators are skipped and disabled items
    // are marked. The iterator has to be advanced once before its first item can be read.
    auto items = [](juce::PopupMenu menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (!item.isSeparator)
                texts.add(item.text + (item.isEnabled ? "" : " (disabled)"));
        }
        return texts;
    };
    juce::StringArray korrin, opalin;
    // The entry says "Reinstall" for any installed copy, even the older 0.9.0, and names the
    // listed version, which is the one it would fetch.
    korrin.add("Reinstall Korrin " + listed);
    korrin.add("Show Korrin.vst3 in the file manager");
    opalin.add("Install Opalin " + listed);
    opalin.add("Not installed on this computer (disabled)");
    EXPECT_EQ(items(row(*main, "korrin")->buildMenu()), korrin);
    EXPECT_EQ(items(row(*main, "opalin")->buildMenu()), opalin);

    // While a job runs the menu offers no install.
    main->busy = true;
    // The install entry is left out altogether during a job, not just disabled.
    EXPECT_EQ(items(row(*main, "opalin")->buildMenu()),
              juce::StringArray({"Not installed on this computer (disabled)"}));
    main->busy = false;
}

TEST_F(PluginsPageTest, APackageNameWithADotSegmentIsNeverOffered)
{
    // Covers a ".." inside the path and at its start, a "." segment, and a name that ends in a
    // slash with no file after it.
    for (const juce::String name : {"plugins/../Korrin.zip", "plugins/", "x/./y.zip", "../evil.zip"})
    {
        SCOPED_TRACE(name);
        auto control = juce::JSON::parse(R"({"listed_file": {}})");
        control["listed_file"].getDynamicObject()->setProperty("korrin", name);
        control["listed_file"].getDynamicObject()->setProperty("teskar", "teskar/" + name);
        // The server has to accept the changed list before the window is made, or the checks would
        // run against the usual names.
        ASSERT_TRUE(server->control(control));
        auto main = makeMain();

        auto* korrin = row(*main, "korrin");
        ASSERT_NE(korrin, nullptr);
        EXPECT_FALSE(korrin->installButton.isVisible());
        const auto menu = korrin->buildMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            EXPECT_FALSE(it.getItem().text.startsWith("Install")) << it.getItem().text;
        // One unusable name takes away only its own product; the rest of the list stays on offer.
        EXPECT_TRUE(row(*main, "opalin")->installButton.isVisible());
        EXPECT_FALSE(main->settingsPage->updateButton.isVisible());
    }
}
