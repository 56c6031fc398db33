/*
 * Installs a product, or fetches and opens the application's own installer, as a background job of
 * the window. The job reports progress by posting to the message thread, where the pages are
 * refreshed; installingId marks the product from the click until the job's result arrives.
 */
#include "window/MainComponent.h"

#include "window/PluginsPage.h"
#include "window/SettingsPage.h"

namespace qxt
{
Result updateApplication(const std::function<void(double)>& progress,
                         const std::function<juce::StringArray(const juce::File&)>& openCommand)
{
    const auto package = manifest().find("teskar");
    if (!package.usable())
        return Result::failure("There is no QX Teskar download yet.");

    const auto folder = scratchFolder();
    // The local name is what follows the last slash, or the whole text when there is none.
    const auto target = folder.getChildFile(package.file.fromLastOccurrenceOf("/", false, false));
    auto downloaded = download(package, target, progress);
    if (!downloaded.ok)
        return downloaded;

    // The installer reads its file after we return, so the scratch folder stays in place.
    if (runQuiet(openCommand(target), nullptr))
        return Result::success("The QX Teskar " + package.version +
                               " installer is open: follow its steps, then open QX Teskar again.");
    return Result::failure("Could not open " + target.getFullPathName() + ".");
}

void MainComponent::installProduct(const juce::String& id)
{
    // run drops work while busy, and its callback would then never clear installingId, so this
    // check must come before the id is set.
    if (busy || installingId.isNotEmpty())
        return;

    installingId = id;
    installProgress = 0.0;
    pluginsPage->updateInstalls();
    settingsPage->refresh();

    juce::Component::SafePointer<MainComponent> self(this);
    auto progress = [self](double value)
    {
        // Every read of the download posts; only steps of 1 % or more reach the components.
        juce::MessageManager::callAsync(
            [self, value]
            {
                // After 0.50, a value of 0.505 is ignored and 0.52 is taken.
                if (self == nullptr || value - self->installProgress < 0.01)
                    return;
                self->installProgress = value;
                self->pluginsPage->updateInstalls();
                self->settingsPage->refresh();
            });
    };
    // Copied here because the job runs on another thread and must not reach into the component.
    auto opener = openCommand;

    run([id, progress, opener]
        { return id == "teskar" ? updateApplication(progress, opener) : qxt::installProduct(id, progress); },
        [self](const Result&)
        {
            // run reloads the pages after this callback, so they are refreshed with the id already
            // empty.
            if (self != nullptr)
                self->installingId.clear();
        });
}
} // namespace qxt
