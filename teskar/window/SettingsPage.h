#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "window/MainComponent.h"

#include <functional>

namespace qxt
{
/** The settings page: a card of facts (computer, server, account, version) with the account and
    application-update buttons beside their rows, and the uninstall card when the installation
    carries its uninstall script. */
class SettingsPage : public juce::Component
{
public:
    explicit SettingsPage(MainComponent& owner);

    /** Updates the account and update buttons from the owner's state. */
    void refresh();

    void paint(juce::Graphics&) override;
    void resized() override;

    MainComponent& owner;
    juce::TextButton uninstallButton;
    juce::TextButton accountButton;
    juce::TextButton updateButton;

    /** This computer's name as the settings show it (the name sent with a sign-in). */
    std::function<juce::String()> computerName;

    struct Fact
    {
        juce::String label;
        juce::String value;
    };
    /** The four fact rows, read afresh at every paint. */
    juce::Array<Fact> facts() const;
};

/** The version of the running application. */
juce::String applicationVersion();
} // namespace qxt
