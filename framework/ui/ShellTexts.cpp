/*
 * Builds the shell's fixed texts and looks on disk for the product's manual.
 */
#include "ui/ShellTexts.h"

namespace qx::ui
{
juce::String shellHelpText()
{
    // Joining puts newlines between the entries and none after the last.
    return juce::StringArray{"Drag up / down, or use the mouse wheel: turn a knob",
                             "Shift + drag: fine adjustment",
                             "Double-click, or Option (Alt) + click: back to the default",
                             "Hover over a control: its name and value in the toolbar",
                             "A / B: two settings to compare;  A>B copies the one you hear",
                             "Preset name with a dot: settings changed since loading it",
                             "Drag the window corner, or Window size in this menu: resize"}
        .joinIntoString("\n");
}

juce::String shellAboutText(const juce::String& productName, const juce::String& version)
{
    return productName + "  version " + version + "\nOrvane analog-style processors";
}

// Tries both extensions in one folder before moving to the next, so an HTML file in the bundle
// wins over a PDF beside the binary. For a binary in Contents/MacOS the first folder is
// Contents/Resources/manual. The file must be named after the product, such as Korrin.pdf.
juce::File findManualBeside(const juce::File& executable, const juce::String& productName)
{
    const auto folder = executable.getParentDirectory();
    const juce::File places[] = {folder.getSiblingFile("Resources").getChildFile("manual"),
                                 folder.getChildFile("manual")};
    for (const auto& place : places)
        for (const char* extension : {".pdf", ".html"})
        {
            const auto file = place.getChildFile(productName + extension);
            if (file.existsAsFile())
                return file;
        }
    return {};
}
} // namespace qx::ui
