/*
 * Shows facts about the computer, account and version on one card, with buttons to sign in or out,
 * update the application and uninstall. Each button hands over to the owner, and refresh brings
 * captions, visibility and enablement in line with the owner's account and job state. Painting and
 * button placement share the same row arithmetic, so each button stays beside its text.
 */
#include "window/SettingsPage.h"

#include "window/Palette.h"

namespace qxt
{
namespace
{
// Must match the number of rows facts() returns, since the card's height and the uninstall card's
// position come from it. With 4 the first card spans 18 to 266 and the second starts at 284.
constexpr int factCount = 4;

int rowTop(int i)
{
    return 30 + 56 * i;
}

int uninstallTop()
{
    return 42 + 56 * factCount + 18;
}
} // namespace

juce::String applicationVersion()
{
    // Without a running application object, the version compiled into the build is used.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationVersion();
    return QX_VERSION_STRING;
}

SettingsPage::SettingsPage(MainComponent& o) : owner(o)
{
    computerName = [] { return machineName(); };

    uninstallButton.setButtonText("Uninstall...");
    accountButton.setButtonText("Sign in");
    updateButton.setButtonText("Update");
    setStyle(updateButton, "accent");

    uninstallButton.onClick = [this] { owner.confirmUninstall(); };
    accountButton.onClick = [this]
    {
        // The token is read at the click, so one button serves both directions.
        if (owner.account.token.isNotEmpty())
            owner.signOutAccount();
        else
            owner.showSignIn({});
    };
    updateButton.onClick = [this] { owner.installProduct("teskar"); };

    addAndMakeVisible(accountButton);
    addChildComponent(uninstallButton);
    addChildComponent(updateButton);
    // Checked once, at construction; refresh changes whether the button is enabled but not whether
    // it shows.
    uninstallButton.setVisible(owner.uninstallScript.existsAsFile());
}

juce::Array<SettingsPage::Fact> SettingsPage::facts() const
{
    juce::String version = "QX Teskar " + applicationVersion();
    if (teskarUpdateAvailable())
        version << juce::String(juce::CharPointer_UTF8("  \xc2\xb7  ")) << manifest().find("teskar").version
                << " is available";
    // The order matters: resized places the account button at row 2 and the update button at row
    // 3.
    juce::Array<Fact> rows;
    rows.add({"Computer", computerName ? computerName() : juce::String()});
    rows.add({"Account and download server", serverUrl()});
    rows.add({"Account", owner.account.token.isNotEmpty() ? owner.account.email : juce::String("Not signed in")});
    rows.add({"Version", version});
    return rows;
}

void SettingsPage::refresh()
{
    const bool signedIn = owner.account.token.isNotEmpty();
    const juce::String accountText = signedIn ? "Sign out" : "Sign in";
    if (accountButton.getButtonText() != accountText)
        accountButton.setButtonText(accountText);

    const auto package = manifest().find("teskar");
    const bool updating = owner.installingId == "teskar";
    // A running update keeps the button visible for its progress, whatever the availability check
    // says by then.
    updateButton.setVisible(teskarUpdateAvailable() || updating);
    const juce::String updateText =
        updating ? "Downloading " + juce::String(juce::roundToInt(owner.installProgress * 100.0)) + "%"
                 : "Update to " + package.version;
    if (updateButton.getButtonText() != updateText)
        updateButton.setButtonText(updateText);

    const bool idle = !owner.busy && owner.installingId.isEmpty();
    updateButton.setEnabled(idle);
    // The uninstall never runs beside another job: it would race the job over the same folders.
    uninstallButton.setEnabled(idle);
    // Depends on busy alone, whereas the other two buttons also wait for installingId to clear.
    accountButton.setEnabled(!owner.busy);
    repaint();
}

void SettingsPage::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const float wf = (float)w;
    g.fillAll(pageBg);

    g.setColour(card);
    g.fillRoundedRectangle(20.0f, 18.0f, juce::jmax(wf - 40.0f, 0.0f), (float)(24 + 56 * factCount), 6.0f);
    g.setColour(cardLine);
    g.drawRoundedRectangle(20.5f, 18.5f, juce::jmax(wf - 41.0f, 0.0f), (float)(23 + 56 * factCount), 6.0f, 1.0f);

    // The inner maximum keeps the text width from going negative in a narrow window. At width 800
    // it is 720; values give up 170 of that and end at 590, clear of the buttons that start at
    // 610.
    const int cw = juce::jmax(w - 40, 40) - 40;
    const auto rows = facts();
    for (int i = 0; i < rows.size(); ++i)
    {
        const int t = rowTop(i);
        g.setColour(inkDim);
        g.setFont(sans(13.0f, false));
        g.drawText(rows[i].label, juce::Rectangle<int>(40, t, cw, 26), juce::Justification::bottomLeft, true);
        g.setColour(ink);
        g.setFont(sans(14.5f, false));
        g.drawFittedText(rows[i].value, juce::Rectangle<int>(40, t + 26, juce::jmax(cw, 170) - 170, 30),
                         juce::Justification::topLeft, 1);
    }

    // The card follows its button's visibility, so no empty card is drawn when the script is
    // absent.
    if (uninstallButton.isVisible())
    {
        const int u = uninstallTop();
        g.setColour(card);
        g.fillRoundedRectangle(20.0f, (float)u, juce::jmax(wf - 40.0f, 0.0f), 78.0f, 6.0f);
        g.setColour(cardLine);
        g.drawRoundedRectangle(20.5f, (float)u + 0.5f, juce::jmax(wf - 41.0f, 0.0f), 77.0f, 6.0f, 1.0f);
        g.setColour(ink);
        g.setFont(sans(14.5f, true));
        g.drawText("Uninstall", juce::Rectangle<int>(40, u + 14, cw, 24), juce::Justification::topLeft, true);
        g.setColour(inkDim);
        g.setFont(sans(13.5f, false));
        g.drawFittedText("Removes Opalin, Korrin and QX Teskar from this computer.",
                         juce::Rectangle<int>(40, u + 38, juce::jmax(w - 40, 210) - 210, 26),
                         juce::Justification::topLeft, 1);
    }
}

void SettingsPage::resized()
{
    // Buttons are 150 wide and end 40 from the right edge, mirroring the text's left margin.
    const int x = getWidth() - 190;
    accountButton.setBounds(x, rowTop(2) + 22, 150, 30);
    updateButton.setBounds(x, rowTop(3) + 22, 150, 30);
    uninstallButton.setBounds(x, uninstallTop() + 24, 150, 30);
}
} // namespace qxt
