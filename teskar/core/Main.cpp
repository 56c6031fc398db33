// QX Teskar: the program object, its main window and its tray icon.
#include "core/Teskar.h"
#include "core/TrayIcon.h"
#include "core/platform/Display.h"
#include "core/platform/Tray.h"
#include "window/MainComponent.h"

#if JUCE_LINUX
#include "core/platform/Instance.h"
#endif

#include <juce_gui_extra/juce_gui_extra.h>

#include <csignal>
#include <iostream>

namespace qxt
{
namespace
{
void askToQuit()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
} // namespace

class QXTeskarApplication : public juce::JUCEApplication
{
public:
    class MainWindow : public juce::DocumentWindow
    {
    public:
        MainWindow()
            : DocumentWindow("QX Teskar", juce::Colour(0xff141518),
                             juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
        {
            setUsingNativeTitleBar(true);
            setContentOwned(new MainComponent(true), true);
            setResizable(true, false);
            setResizeLimits(900, 600, 2400, 1600);
            centreWithSize(getWidth(), getHeight());
            setVisible(true);
        }

        ~MainWindow() override = default;

        void closeButtonPressed() override { askToQuit(); }
    };

    QXTeskarApplication() = default;

    ~QXTeskarApplication() override
    {
        trayIcon.reset();
        mainWindow.reset();
    }

    const juce::String getApplicationName() override { return "QX Teskar"; }
    const juce::String getApplicationVersion() override { return QX_TESKAR_VERSION; }

    bool moreThanOneInstanceAllowed() override
    {
#if JUCE_LINUX
        // The framework's Linux check is one lock for every user of the machine and never hands
        // the command line over; the program keeps its own per-user one (initialise).
        return true;
#else
        return false;
#endif
    }

    void initialise(const juce::String&) override
    {
        // The array the system passed, not the joined text: an argument with a space, a tab or
        // a quote in it stays one argument.
        const auto arguments = commandLineArguments(getCommandLineParameterArray());
        const bool command = isCommandLine(arguments);

        // A command runs before the message loop, where the framework's interrupt handler
        // would only note Ctrl-C for later; let it end the command as in any other tool.
        if (command)
            std::signal(SIGINT, SIG_DFL);

        // Without a display the window could not be placed (the framework would crash sizing it);
        // say so instead of handing the start to a running copy that the user may not see either.
        if (!command && !displayAvailable())
        {
            std::cout << noWindowText() << '\n' << std::flush;
            finish(1);
            return;
        }

#if JUCE_LINUX
        instance = std::make_unique<platform::SingleInstance>();
        if (instance->claim() == platform::SingleInstance::Claim::running)
        {
            instance->handOver(arguments.joinIntoString("\n"));
            // A script must not take a command that did not run for one that succeeded.
            if (command)
                std::cout << alreadyRunningText() << '\n' << std::flush;
            finish(command ? 1 : 0);
            return;
        }
#endif

        if (command)
        {
            finish(runCommandLine(arguments));
            return;
        }

#if JUCE_LINUX
        instance->listen(
            [](const juce::String& text)
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->anotherInstanceStarted(text);
            });
#endif

        mainWindow = std::make_unique<MainWindow>();
        if (dynamic_cast<MainComponent*>(mainWindow->getContentComponent()) != nullptr && platform::trayHostAvailable())
            trayIcon = std::make_unique<TrayIcon>([this] { anotherInstanceStarted({}); });
    }

    void shutdown() override
    {
        trayIcon.reset();
        mainWindow.reset();
#if JUCE_LINUX
        instance.reset();
#endif
    }

    void anotherInstanceStarted(const juce::String&) override
    {
        if (mainWindow == nullptr)
            return;
        mainWindow->setVisible(true);
        mainWindow->setMinimised(false);
        mainWindow->toFront(true);
        juce::Process::makeForegroundProcess();
    }

    void systemRequestedQuit() override
    {
        quit();
    }

private:
    static bool displayAvailable()
    {
        return platform::graphicalSessionNamed() && !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    }

    void finish(int exitCode)
    {
        setApplicationReturnValue(exitCode);
        quit();
    }

    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<TrayIcon> trayIcon;
#if JUCE_LINUX
    std::unique_ptr<platform::SingleInstance> instance;
#endif
};
} // namespace qxt

START_JUCE_APPLICATION(qxt::QXTeskarApplication)
