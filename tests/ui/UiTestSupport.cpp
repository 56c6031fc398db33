/*
 * Snapshots a component at its own size, saves it as a PNG in the build tree and returns it.
 */
#include "ui/UiTestSupport.h"

namespace qx::test
{
juce::File renderFolder()
{
    auto folder = juce::File(QX_BUILD_DIR).getChildFile("renders");
    folder.createDirectory();
    return folder;
}

juce::Image renderToPng(juce::Component& component, const juce::String& fileName)
{
    auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    auto file = renderFolder().getChildFile(fileName);
    // FileOutputStream appends to an existing file, so the old render goes first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
    return image;
}
} // namespace qx::test
