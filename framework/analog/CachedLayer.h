#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::analog
{
/** Whether painted parts keep their still layers as images (the default) or draw every layer directly on every
    paint. Direct drawing is the reference that the kept images are held against; message thread only. */
bool layersKept();
void setLayersKept(bool kept);

/** One still layer of a component (a plate, a lamp light, a glass) kept as an image in the display's own
    pixels, so a paint copies pixels instead of resampling images or filling gradients again. The image is made
    again only when the component's size, the display scale or `key` (whatever else the layer depends on)
    changes. Message thread only. */
class CachedLayer
{
public:
    /** Draws the layer over the whole of `owner` into `g` (the context of owner's paint): `content` paints it
        in owner's own coordinates, either into the kept image when that must be made again, or straight into
        `g` while layers are not kept. `opaque` says the content covers every pixel of the image (and a
        little around owner's bounds), so the image needs no alpha and is copied rather than blended. */
    void draw(juce::Graphics& g, const juce::Component& owner, juce::int64 key,
              const std::function<void(juce::Graphics&)>& content, bool opaque = false);

    /** Forgets the image, so the next draw makes it again (for changes the key cannot see). */
    void clear() { image = {}; }

    /** How many times the image was made; for tests. */
    int builds() const { return buildCount; }

private:
    juce::Image image;
    juce::Rectangle<int> size;
    float displayScale = 0.0f;
    juce::Point<float> offset;
    juce::int64 imageKey = 0;
    bool imageOpaque = false;
    int buildCount = 0;
};
} // namespace qx::analog
