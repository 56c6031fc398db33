#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

namespace qxt
{
/** QX Teskar's menu-bar (tray) icon: the logo's star, with a small menu to bring the window
    forward or quit. */
class TrayIcon : public juce::SystemTrayIconComponent
{
public:
    /** `showWindow` brings the main window to the front. */
    explicit TrayIcon(std::function<void()> showWindow);
    ~TrayIcon() override;

    /** The logo's star as a single-colour 36 x 36 silhouette; blank when the logo is missing. */
    static juce::Image draw(juce::Colour colour);

    /** The menu a press opens, built anew each time. */
    static juce::PopupMenu menu(const std::function<void()>& showWindow);

    void mouseDown(const juce::MouseEvent&) override;

private:
    std::function<void()> showWindow;
};
} // namespace qxt
