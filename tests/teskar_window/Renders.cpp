#include "Renders.h"

namespace qxt::test
{
juce::Image saveRender(juce::Component& component, const juce::String& name)
{
    auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    auto folder = juce::File(QX_BUILD_DIR).getChildFile("renders/window");
    folder.createDirectory();
    auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return image;
}
} // namespace qxt::test
