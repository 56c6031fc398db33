#pragma once

#include "core/JsonText.h"

#include <cstdlib>

namespace qxt::fuzz
{
/** Stops the run with a crash libFuzzer records, when a promise of the code under test is broken. */
inline void require(bool promise)
{
    if (!promise)
        std::abort();
}

/** How deep arrays and objects nest in a parsed value (0 for a plain value). */
inline int depthOf(const juce::var& value)
{
    int deepest = 0;
    if (auto* array = value.getArray())
        for (auto& item : *array)
            deepest = juce::jmax(deepest, depthOf(item));
    else if (auto* object = value.getDynamicObject())
        for (auto& property : object->getProperties())
            deepest = juce::jmax(deepest, depthOf(property.value));
    else
        return 0;
    return deepest + 1;
}

/** The text the program makes of bytes that arrive as a reply body. */
inline juce::String bodyText(const std::uint8_t* data, std::size_t size)
{
    juce::MemoryOutputStream out;
    out.write(data, size);
    return out.toUTF8();
}
} // namespace qxt::fuzz
