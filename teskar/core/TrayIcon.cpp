/*
 * Puts the logo's star in the system tray and opens a small menu when it is pressed. The
 * constructor draws the star in two colours through draw(), and mouseDown builds the menu around
 * the stored callback.
 */
#include "core/TrayIcon.h"

#include "analog/NamedResources.h"
#include "core/StarSquare.h"

namespace qxt
{
TrayIcon::TrayIcon(std::function<void()> show) : showWindow(std::move(show))
{
    // JUCE uses the first image as the coloured icon and the second as the template image on
    // macOS.
    setIconImage(draw(juce::Colours::white), draw(juce::Colours::black));
    setIconTooltip("QX Teskar");
}

TrayIcon::~TrayIcon() = default;

juce::Image TrayIcon::draw(juce::Colour colour)
{
    juce::Image icon(juce::Image::ARGB, 36, 36, true);

    int size = 0;
    const char* data = BinaryData::getNamedResource("logo_star_png", size);
    if (data == nullptr || size <= 0)
        return icon;
    const auto source = juce::ImageFileFormat::loadFrom(data, (size_t)size);
    if (!source.isValid())
        return icon;

    const auto square = starSquare(source);
    if (square.isEmpty())
        return icon;

    juce::Graphics g(icon);
    g.setColour(colour);
    // The final true paints the current colour through the image's alpha, so the logo's own
    // colours vanish. The 34-pixel area leaves a one-pixel margin on each side.
    g.drawImage(source.getClippedImage(square), juce::Rectangle<float>(1.0f, 1.0f, 34.0f, 34.0f),
                juce::RectanglePlacement::centred, true);
    return icon;
}

juce::PopupMenu TrayIcon::menu(const std::function<void()>& showWindow)
{
    juce::PopupMenu m;
    m.addItem("Open QX Teskar", showWindow);
    m.addSeparator();
    m.addItem("Quit QX Teskar",
              []
              {
                  if (auto* app = juce::JUCEApplicationBase::getInstance())
                      app->systemRequestedQuit();
              });
    return m;
}

void TrayIcon::mouseDown(const juce::MouseEvent&)
{
#if JUCE_MAC
    showDropdownMenu(menu(showWindow));
#else
    const auto at = juce::Desktop::getMousePosition();
    // The call returns before a choice is made; the menu item holds its own copy of the callback.
    menu(showWindow).showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({at.x, at.y, 1, 1}));
#endif
}
} // namespace qxt
