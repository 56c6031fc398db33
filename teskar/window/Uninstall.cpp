#include "window/MainComponent.h"

#include "window/PluginsPage.h"
#include "window/SettingsPage.h"
#include "window/platform/Desktop.h"

namespace qxt
{
namespace
{
// The prompt waits for a person to type a password; give them time, but not forever.
constexpr int uninstallTimeoutMs = 10 * 60 * 1000;
} // namespace

juce::String uninstallMessage(const platform::SpawnOutcome& outcome, const juce::String& output)
{
    if (outcome.started && outcome.exited && outcome.exitCode == 0)
        return {};
    if (outcome.exited && elevationCancelled(outcome.exitCode))
        return "Uninstall cancelled.";
    return "Could not uninstall: " + output.trim();
}

void MainComponent::confirmUninstall()
{
    // Never beside an install or another job: both would touch the same folders, and the
    // uninstall's result would clear the busy flag of a job still running.
    if (busy || installingId.isNotEmpty())
        return;

    auto options = juce::MessageBoxOptions()
                       .withIconType(juce::MessageBoxIconType::WarningIcon)
                       .withTitle("Uninstall Orvane?")
                       .withMessage(juce::String("This removes Opalin, Korrin (Audio Unit and VST3) and QX Teskar from "
                                                 "this computer.\n\n") +
                                    administratorPasswordNote())
                       .withButton("Uninstall")
                       .withButton("Cancel")
                       .withAssociatedComponent(this);

    juce::Component::SafePointer<MainComponent> self(this);
    ask(options,
        [self](int result)
        {
            if (result == 1 && self != nullptr)
                self->startUninstall();
        });
}

void MainComponent::startUninstall()
{
    // The confirmation stayed open while the window kept working: check again.
    if (busy || installingId.isNotEmpty())
        return;

    busy = true;
    refreshButton.setEnabled(false);
    pluginsPage->updateInstalls();
    settingsPage->refresh();

    // An argument list, no shell: the paths reach the script unchanged whatever they hold.
    const auto arguments = uninstallCommand(elevationProgram, uninstallScript,
                                            juce::File::getSpecialLocation(juce::File::userHomeDirectory));

    juce::Component::SafePointer<MainComponent> self(this);
    pool.addJob(
        [self, arguments]
        {
            juce::String output;
            const auto outcome =
                platform::spawnAndWait(arguments, &output, uninstallTimeoutMs, platform::callerShouldStop);
            const auto message = uninstallMessage(outcome, output);
            juce::MessageManager::callAsync(
                [self, message]
                {
                    if (self == nullptr)
                        return;
                    self->busy = false;
                    if (message.isEmpty())
                    {
                        if (self->quitApplication)
                            self->quitApplication();
                        return;
                    }
                    self->refreshButton.setEnabled(true);
                    self->pluginsPage->updateInstalls();
                    self->settingsPage->refresh();
                    self->showToast(message, false);
                });
        });
}
} // namespace qxt
