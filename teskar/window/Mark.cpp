/*
 * Draws named images as single-colour marks and loads pictures from the generated resources.
 * drawMark fetches its image, lets markPlacement fit and centre it, then fills its coverage with
 * the caller's colour. resourceImage is independent of both and returns an image for the caller to
 * draw.
 */
#include "window/Mark.h"

#include "window/Framework.h"

namespace qx::analog
{
juce::Rectangle<float> markPlacement(float imageWidth, float imageHeight, juce::Rectangle<float> area)
{
    if (imageWidth <= 0.0f || imageHeight <= 0.0f)
        return {};
    // The smaller ratio keeps the whole image inside the area: 200 x 100 in a 50 x 50 area gives
    // min(0.25, 0.5) = 0.25, so a 50 x 25 mark.
    const float scale = juce::jmin(area.getWidth() / imageWidth, area.getHeight() / imageHeight);
    return juce::Rectangle<float>(imageWidth * scale, imageHeight * scale).withCentre(area.getCentre());
}

void drawMark(juce::Graphics& g, const char* name, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto image = panelImage(name);
    if (!image.isValid() || g.getClipBounds().isEmpty())
        return;

    juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.setColour(colour);
    const auto place = markPlacement((float)image.getWidth(), (float)image.getHeight(), area);
    // Scaling precedes the translation, so the offset stays in target units and is not scaled
    // itself.
    const auto transform = juce::AffineTransform::scale(place.getWidth() / (float)image.getWidth(),
                                                        place.getHeight() / (float)image.getHeight())
                               .translated(place.getX(), place.getY());
    // fillAlphaChannel: the image's own colours are ignored, only its coverage is painted.
    g.drawImageTransformed(image, transform, true);
}
} // namespace qx::analog

namespace qxt
{
juce::Image resourceImage(const juce::String& resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace qxt
