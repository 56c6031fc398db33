/*
 * Supplies the panel typeface from font data embedded in the binary, loading each weight on first
 * request and sharing it through a static table. That table has no lock.
 */
#include "analog/NamedResources.h"
#include "analog/PanelDrawing.h"
#include "platform/JuceCompat.h"

namespace qx::analog
{
namespace
{
// The weight indexes the name table unchecked, so it must be 0 or 1; panelFont clamps it first.
// The first name with data wins.
juce::Typeface::Ptr loadFace(int weight)
{
    static constexpr const char* names[2][2] = {{"BarlowCondensedMedium_ttf", "BarlowCondensed_Medium_ttf"},
                                                {"BarlowCondensedSemiBold_ttf", "BarlowCondensed_SemiBold_ttf"}};
    for (const auto* name : names[weight])
    {
        int size = 0;
        if (const auto* data = BinaryData::getNamedResource(name, size); data != nullptr && size > 0)
        {
            const juce::MemoryBlock copy(data, size_t(size));
            return juce::Typeface::createSystemTypefaceFor(copy.getData(), copy.getSize());
        }
    }
    return nullptr;
}
} // namespace

juce::Font panelFont(float height, int weight)
{
    static juce::Typeface::Ptr faces[2];
    const auto slot = juce::jlimit(0, 1, weight);

    // A failed load leaves the slot null, so later calls repeat the lookup.
    if (faces[slot] == nullptr)
        faces[slot] = loadFace(slot);

    if (faces[slot] != nullptr)
        return qx::compat::makeFont(faces[slot], height);

    // Without the embedded face, a narrowed bold system face keeps labels close to the intended width.
    return qx::compat::makeFont(height, juce::Font::bold).withHorizontalScale(0.82f);
}
} // namespace qx::analog
