/*
 * Renders JUCE components to images, saves images as PNG files below one build-time folder, and
 * measures how two images differ. renderToPng() takes a snapshot and passes it to writePng(),
 * which gets its place from renderFolder(); paintWindow() and compareImages() work in memory only.
 * A failed write is a non-fatal GoogleTest expectation, so the calling test goes on and still gets
 * its image.
 */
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

void writePng(const juce::Image& image, const juce::String& fileName)
{
    auto file = renderFolder().getChildFile(fileName);
    file.getParentDirectory().createDirectory();
    // FileOutputStream opens an existing file at its end, so without the delete a second run would
    // append its PNG to the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    EXPECT_TRUE(out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out)) << file.getFullPathName();
}

juce::Image renderToPng(juce::Component& component, const juce::String& fileName)
{
    auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    writePng(image, fileName);
    EXPECT_EQ(image.getBounds(), component.getLocalBounds());
    return image;
}

juce::Image paintWindow(juce::Component& top, float displayScale)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(float(top.getWidth()) * displayScale),
                      juce::roundToInt(float(top.getHeight()) * displayScale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(displayScale));
    top.paintEntireComponent(g, true);
    return image;
}

ImageDifference compareImages(const juce::Image& a, const juce::Image& b, int tolerance)
{
    ImageDifference d;
    const juce::Image::BitmapData pa(a, juce::Image::BitmapData::readOnly), pb(b, juce::Image::BitmapData::readOnly);
    // The loop takes its bounds from `a` alone, so `b` must be at least as wide and as high.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour(x, y), cb = pb.getPixelColour(x, y);
            const int worst =
                juce::jmax(std::abs(ca.getRed() - cb.getRed()), std::abs(ca.getGreen() - cb.getGreen()),
                           std::abs(ca.getBlue() - cb.getBlue()), std::abs(ca.getAlpha() - cb.getAlpha()));
            // The old count is 0 only at the first hit, so `where` keeps the topmost, then
            // leftmost one. With tolerance 2, a difference of 2 is not counted and 3 is, yet both
            // can raise `largest`.
            if (worst > tolerance && d.pixels++ == 0)
                d.where = {x, y};
            d.largest = juce::jmax(d.largest, worst);
        }
    return d;
}
} // namespace qx::test
