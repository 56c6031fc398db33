/*
 * Builds the main window from a sidebar, two pages and a header, and runs its slow work in the
 * background. Work goes through run, which lets one job in at a time, executes it on the pool and
 * brings the result back to the message thread as a toast, a callback and a reload. reload reads
 * the account and the installed products afresh and passes them to the child components. In live
 * use a timer repeats that and takes down old toasts.
 */
#include "window/MainComponent.h"

#include "platform/JuceCompat.h"
#include "window/Framework.h"
#include "window/Mark.h"
#include "window/Palette.h"
#include "window/PluginsPage.h"
#include "window/SettingsPage.h"
#include "window/Sidebar.h"
#include "window/SignInPanel.h"
#include "window/ToastLayout.h"
#include "window/platform/Desktop.h"

namespace qxt
{
namespace
{
constexpr int sidebarWidth = 214;
constexpr int headerHeight = 64;

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

Result checkDownloads()
{
    return fetchManifest();
}
} // namespace

juce::File defaultUninstallScript()
{
    return uninstallScriptLocation();
}

//==============================================================================
MainComponent::MainComponent(bool live, const juce::File& script) : refreshButton("Refresh"), pool(1)
{
    uninstallScript = script;
    elevationProgram = defaultElevationProgram();
    quitApplication = []
    {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    };

    openCommand = [](const juce::File& file) { return openFileCommand(file); };
    ask = [](const juce::MessageBoxOptions& options, std::function<void(int)> callback)
    { juce::AlertWindow::showAsync(options, std::move(callback)); };
    setLookAndFeel(&look);

    sidebar = std::make_unique<Sidebar>();
    pluginsPage = std::make_unique<PluginsPage>(*this);
    settingsPage = std::make_unique<SettingsPage>(*this);
    sidebar->onSelect = [this](Page p) { showPage(p); };
    sidebar->onAccount = [this] { accountMenu(); };

    addAndMakeVisible(*sidebar);
    // Both pages are added hidden; showPage makes one of them visible.
    addChildComponent(*pluginsPage);
    addChildComponent(*settingsPage);

    setStyle(refreshButton, "ghost");
    refreshButton.setComponentID("refresh");
    refreshButton.onClick = [this] { run(checkDownloads, {}); };
    addAndMakeVisible(refreshButton);

    // This calls resized, which places the sidebar and both pages, so they must exist by now.
    setSize(1120, 740);
    reload();
    showPage(plugins);

    // Without live there is no timer and no download check: the installed state is read once here,
    // and toasts do not expire by themselves.
    if (live)
    {
        startTimer(500);
        run(checkDownloads, {});
    }
}

MainComponent::~MainComponent()
{
    stopTimer();
    // A running job is asked to stop; downloads and child processes watch for that and end
    // within moments, so closing the window does not hang on the network or a prompt.
    pool.removeAllJobs(true, 20000);
    signInPanel.reset();
    // The look is a member and must not be destroyed while this component still refers to it.
    setLookAndFeel(nullptr);
}

//==============================================================================
void MainComponent::reload()
{
    // Runs on the message thread, at start, around each job and from the timer. The lists are
    // rebuilt from scratch, so changes made outside the window show up as well.
    account = loadAccount();

    states.clear();
    for (const auto& product : products())
    {
        const auto installed = findInstalled(product);
        states.add({product.id, product.name, product.description, product.category, installed.files, installed.version,
                    installed.bytes});
    }

    pluginsPage->updateRows(states);
    settingsPage->refresh();

    const bool signedIn = account.email.isNotEmpty();
    sidebar->accountButton.setButtonText(signedIn ? account.email : juce::String("Sign in"));
    sidebar->accountButton.setTooltip(signedIn ? "Your Orvane account"
                                               : "Sign in with the e-mail address of your purchase");
    const juce::String caption = signedIn ? "ACCOUNT" : "NOT SIGNED IN";
    // The timer comes by here regularly, so the sidebar is repainted only when the caption really
    // changes.
    if (sidebar->caption != caption)
    {
        sidebar->caption = caption;
        sidebar->repaint();
    }

    // Follows busy, so run sets or clears that flag before calling reload.
    refreshButton.setEnabled(!busy);
    if (signInPanel != nullptr)
        signInPanel->setActionsEnabled(!busy);
}

void MainComponent::showPage(Page p)
{
    page = p;
    sidebar->selected = (int)p;
    sidebar->repaint();
    pluginsPage->setVisible(p == plugins);
    settingsPage->setVisible(p == settings);
    repaint();
}

void MainComponent::setRefreshCaption(const juce::String& text)
{
    if (refreshButton.getButtonText() != text)
        refreshButton.setButtonText(text);
}

void MainComponent::showToast(const juce::String& text, bool ok)
{
    toastText = text;
    toastOk = ok;
    // A success stays for 6 seconds, a failure for 12.
    toastUntil = now() + (ok ? 6000.0 : 12000.0);
    repaint();
}

//==============================================================================
void MainComponent::run(Work work, Done done)
{
    // A request made while another job runs is dropped, not queued, and its done is not called.
    if (busy)
        return;

    busy = true;
    setRefreshCaption("Checking...");
    reload();

    juce::Component::SafePointer<MainComponent> self(this);
    // The work runs on the pool thread and must not touch components. The pointer is only carried
    // along there; it is checked once back on the message thread.
    pool.addJob(
        [self, work = std::move(work), done = std::move(done)]
        {
            const Result result = work();
            juce::MessageManager::callAsync(
                [self, result, done]
                {
                    if (self == nullptr)
                        return;
                    // Cleared before done is called, so that done may start the next job.
                    self->busy = false;
                    self->setRefreshCaption("Refresh");
                    if (result.message.isNotEmpty())
                        self->showToast(result.message, result.ok);
                    if (done)
                        done(result);
                    // Checked again because done may have led to the window being deleted.
                    if (self != nullptr)
                        self->reload();
                });
        });
}

void MainComponent::signOutAccount()
{
    run([] { return signOut(); }, {});
}

void MainComponent::timerCallback()
{
    // Zero means no toast is due. The timer ticks every 500 ms, so one may stay up to about half a
    // second longer than set.
    if (toastUntil > 0.0 && toastUntil < now())
    {
        toastUntil = 0.0;
        repaint();
    }
    // Every tenth tick is 5 seconds. During a job the reload is left to run, which does it at the
    // end.
    if (++ticks % 10 == 0 && !busy)
        reload();
}

void MainComponent::accountMenu()
{
    // Without a token there is nothing to sign out of, so the sign-in panel opens instead of the
    // menu.
    if (account.token.isEmpty())
    {
        showSignIn({});
        return;
    }

    juce::PopupMenu menu;
    menu.addItem(juce::PopupMenu::Item("Signed in as " + account.email).setEnabled(false));
    menu.addSeparator();
    juce::Component::SafePointer<MainComponent> self(this);
    menu.addItem("Sign out",
                 [self]
                 {
                     if (self != nullptr)
                         self->signOutAccount();
                 });

    // The menu wants screen coordinates. The area is measured from the sidebar's lower edge: at a
    // height of 740 it starts at 688.
    const auto target = sidebar->localAreaToGlobal(juce::Rectangle<int>(8, sidebar->getHeight() - 52, 154, 36));
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(target).withMinimumWidth(220));
}

//==============================================================================
void MainComponent::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(pageBg);
    g.setColour(headBg);
    // The header spans the part right of the sidebar, and its line takes the last pixel row, at
    // 63.
    g.fillRect(sidebarWidth, 0, w - sidebarWidth, headerHeight);
    g.setColour(sideLine);
    g.fillRect(sidebarWidth, headerHeight - 1, w - sidebarWidth, 1);

    g.setColour(ink);
    g.setFont(qx::analog::panelFont(30.0f, 1));
    g.drawText(page == plugins ? "Plug-ins" : "Settings", juce::Rectangle<int>(238, 0, 400, headerHeight),
               juce::Justification::centredLeft, true);
}

// The toast is drawn here and not in paint, because the pages would otherwise cover it.
void MainComponent::paintOverChildren(juce::Graphics& g)
{
    if (toastUntil <= 0.0 || toastText.isEmpty())
        return;

    const auto font = sans(14.0f, false);
    const auto pill = toastLayout((float)getWidth(), (float)getHeight(), qx::compat::stringWidth(font, toastText));

    // A shadow of the same shape, two pixels lower, goes down first so that the pill covers most
    // of it.
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x2e));
    g.fillRoundedRectangle(pill.pill.translated(0.0f, 2.0f), 20.0f);
    g.setColour(toastOk ? dark : red);
    g.fillRoundedRectangle(pill.pill, 20.0f);
    g.setColour(juce::Colours::white);
    g.setFont(font);
    g.drawFittedText(toastText, pill.text, juce::Justification::centred, 1);
}

void MainComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    sidebar->setBounds(0, 0, sidebarWidth, h);
    // Both pages get the same area, as only one is visible at a time: 906 by 676 in a window of
    // 1120 by 740.
    pluginsPage->setBounds(sidebarWidth, headerHeight, w - sidebarWidth, h - headerHeight);
    settingsPage->setBounds(sidebarWidth, headerHeight, w - sidebarWidth, h - headerHeight);
    // This leaves 20 pixels to the right edge and 15 above and below within the header.
    refreshButton.setBounds(w - 140, 15, 120, 34);
    // The panel exists only while it is in use, and then it covers the whole window.
    if (signInPanel != nullptr)
        signInPanel->setBounds(getLocalBounds());
}
} // namespace qxt
