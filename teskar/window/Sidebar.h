#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "window/IconButton.h"
#include "window/MainComponent.h"

#include <functional>

namespace qxt
{
/** The window's left column: logo and title, the "Plug-ins" item, and the account caption with
    the account and settings buttons at the bottom. It holds no application state: clicks go out
    through the two callbacks, and the main component writes the selection and account texts. */
class Sidebar : public juce::Component
{
public:
    Sidebar();

    std::function<void(MainComponent::Page)> onSelect;
    std::function<void()> onAccount;
    int selected = 0;
    int hover = -1;
    juce::String caption;
    IconButton settingsButton;
    juce::TextButton accountButton;

    /** The navigation item under a point: 0 for "Plug-ins", -1 for none. */
    static int itemAt(int x, int y, int width);

    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
};
} // namespace qxt
