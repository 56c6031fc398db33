#include "analog/CachedLayer.h"

#include <cmath>

namespace qx::analog
{
namespace
{
bool kept = true;
}

bool layersKept()
{
    return kept;
}

void setLayersKept(bool k)
{
    kept = k;
}

void CachedLayer::draw(juce::Graphics& g, const juce::Component& owner, juce::int64 key,
                       const std::function<void(juce::Graphics&)>& content, bool opaque)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!kept || !(scale > 0.0f))
    {
        juce::Graphics::ScopedSaveState state(g);
        content(g);
        return;
    }

    // Windows are drawn from their top-level component, so the owner's origin lies where its position there,
    // times the display scale, falls. The image is laid out on the display's pixel grid from the nearest whole
    // pixel above and left of that origin, so copying it back is a whole-pixel move even at scales like 150 %.
    const auto* top = owner.getTopLevelComponent();
    const auto origin = top->getLocalPoint(&owner, juce::Point<float>()) * scale;
    const juce::Point<float> fraction(origin.x - std::floor(origin.x), origin.y - std::floor(origin.y));
    const auto bounds = owner.getLocalBounds();

    if (!image.isValid() || bounds != size || scale != displayScale || fraction != offset || key != imageKey ||
        opaque != imageOpaque)
    {
        const auto w = int(std::ceil(fraction.x + float(bounds.getWidth()) * scale));
        const auto h = int(std::ceil(fraction.y + float(bounds.getHeight()) * scale));
        size = bounds;
        displayScale = scale;
        offset = fraction;
        imageKey = key;
        imageOpaque = opaque;
        ++buildCount;
        image = {};
        if (w <= 0 || h <= 0)
            return;
        image = juce::Image(opaque ? juce::Image::RGB : juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics ig(image);
        ig.addTransform(juce::AffineTransform::scale(scale).translated(fraction));
        content(ig);
    }
    if (!image.isValid())
        return;

    juce::Graphics::ScopedSaveState state(g);
    // The image is already at the display's pixels: nearest-pixel copying keeps it exact.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(image, juce::AffineTransform::translation(-fraction).scaled(1.0f / scale));
}
} // namespace qx::analog
