#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "window/Core.h"
#include "window/TeskarLook.h"

#include <functional>
#include <memory>

namespace qxt
{
class Sidebar;
class PluginsPage;
class SettingsPage;
class SignInPanel;

/** The uninstall script of this installation: Resources/uninstall.sh beside the program's folder. */
juce::File defaultUninstallScript();

/** What one product row shows; rebuilt from the product table and the installed bundles. */
struct ProductState
{
    juce::String id;
    juce::String name;
    juce::String description;
    juce::String category;
    juce::StringArray files;
    juce::String version;
    juce::int64 bytes = 0;
};

//==============================================================================
/** The root of the companion's window and of its snapshots.

    Every server and installer operation runs here as one background job at a time on a
    single worker thread; the outcome comes back to the message thread as a toast, and the
    local state (account file, installed bundles) is read again. The window never waits on
    the network or a child process.

    The pages and rows read the public state below; they change it only through the
    operations of this class.
*/
class MainComponent : public juce::Component, private juce::Timer
{
public:
    enum Page
    {
        plugins = 0,
        settings = 2
    };

    using Work = std::function<Result()>;
    using Done = std::function<void(const Result&)>;

    /** A live component runs its timer and the start-up refresh; a snapshot's does neither.
        The settings page offers the uninstall only when the script exists. */
    explicit MainComponent(bool live, const juce::File& uninstallScript = defaultUninstallScript());
    ~MainComponent() override;

    /** Re-reads the account and the installed bundles and updates every text that depends on them. */
    void reload();
    void showPage(Page page);

    /** Runs work on the worker thread and brings its result back as a toast, then calls done.
        Ignored while another job runs. */
    void run(Work work, Done done);

    void signOutAccount();
    void showSignIn(const juce::String& modeText);
    void installProduct(const juce::String& id);
    void confirmUninstall();

    //==============================================================================
    TeskarLook look;
    juce::Array<ProductState> states;
    std::unique_ptr<Sidebar> sidebar;
    std::unique_ptr<PluginsPage> pluginsPage;
    std::unique_ptr<SettingsPage> settingsPage;
    std::unique_ptr<SignInPanel> signInPanel;
    Account account;
    juce::String installingId;
    double installProgress = 0.0;
    juce::TextButton refreshButton;
    Page page = plugins;
    juce::String toastText;
    bool toastOk = true;
    bool busy = false;
    double toastUntil = 0.0;
    int ticks = 0;
    juce::ThreadPool pool;

    //==============================================================================
    /** The uninstall script this window runs. */
    juce::File uninstallScript;
    /** The program that runs the uninstall script with administrator rights. */
    juce::String elevationProgram;
    /** Called after a successful uninstall; asks the application to quit. */
    std::function<void()> quitApplication;
    /** Asks the user a question without blocking (the framework's alert window); the callback
        gets the chosen button's result. */
    std::function<void(const juce::MessageBoxOptions&, std::function<void(int)>)> ask;
    /** The command that hands a downloaded application installer to the system. */
    std::function<juce::StringArray(const juce::File&)> openCommand;

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;

    /** Shows a result's message as the toast: 6 s for a success, 12 s for a failure. */
    void showToast(const juce::String& text, bool ok);

private:
    void timerCallback() override;
    void accountMenu();
    void setRefreshCaption(const juce::String& text);
    void startUninstall();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};

/** Text of the uninstall outcome for the toast, from how the elevated run ended and what it
    printed. Empty for a success: a normal exit with status 0, nothing else. */
juce::String uninstallMessage(const platform::SpawnOutcome& outcome, const juce::String& output);

/** The self-update job: downloads the application's own installer package listed in the cached
    manifest, checks it, and hands it to the system with `openCommand`. */
Result updateApplication(const std::function<void(double)>& progress,
                         const std::function<juce::StringArray(const juce::File&)>& openCommand);
} // namespace qxt
