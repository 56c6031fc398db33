#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qx::packwriter
{
/** One asset of a pack: its name (the file name the panels ask for) and the payload stored for it. */
struct Asset
{
    std::string name;
    std::vector<std::uint8_t> payload;
};

/** The bytes of a "ui.qxpak" holding `assets` in the given order: header, enciphered table, then each payload
    enciphered on its own. Empty result and `error` set when the assets cannot form a pack (too many, two names
    with one key). */
std::vector<std::uint8_t> writePack(const std::vector<Asset>& assets, juce::String& error);

/** The payload to store for an image file: the file itself, or its masked form when the image is translucent
    and the masked form is smaller. Empty when the file is not an image. */
std::vector<std::uint8_t> payloadForImageFile(const juce::MemoryBlock& file);

/** Every image of `folder` (png, jpg, jpeg, gif; in name order) as pack assets. Fails on a name with a hyphen:
    the generated-resource fallback could never find it. */
bool collectAssets(const juce::File& folder, std::vector<Asset>& assets, juce::String& error);
} // namespace qx::packwriter
