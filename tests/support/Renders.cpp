#include "support/Renders.h"

#include <gtest/gtest.h>

namespace qx::test
{
juce::File renderFolder()
{
    auto folder = juce::File(QX_TEST_RENDER_DIR);
    folder.createDirectory();
    return folder;
}

juce::Image renderToPng(juce::Component& component, const juce::String& fileName)
{
    auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    auto file = renderFolder().getChildFile(fileName);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    EXPECT_TRUE(out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out)) << file.getFullPathName();
    EXPECT_EQ(image.getBounds(), component.getLocalBounds());
    return image;
}
} // namespace qx::test
