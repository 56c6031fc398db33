#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <optional>

namespace qx::sessiontext
{
/** The leading decimal integer of a text: white space skipped, an optional sign, then
    digits up to the first other character; 0 when there are none. Saturates instead of
    overflowing, so a huge index stays out of range rather than wrapping into it. */
inline int parseLeadingInt(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 n = 0;
    while (p.isDigit())
    {
        n = juce::jmin<juce::int64>(n * 10 + (*p - '0'), (juce::int64) std::numeric_limits<int>::max() + 1);
        ++p;
    }

    if (negative)
        return (int) juce::jmax<juce::int64>(-n, std::numeric_limits<int>::min());
    return (int) juce::jmin<juce::int64>(n, std::numeric_limits<int>::max());
}

/** A plain value read from a file, the clipboard or a host, narrowed to float; empty when
    it is NaN or infinite (also after narrowing, as "1e99" is), so it is treated as absent. */
inline std::optional<float> finitePlainValue(double value)
{
    auto narrowed = (float) value;
    if (! std::isfinite(value) || ! std::isfinite(narrowed))
        return std::nullopt;
    return narrowed;
}

/** A preset path as stored in a host state or a setting. Only an absolute path names a file;
    anything else (empty, relative) means no file, so a stored text can never point at a
    location relative to the host's working folder. */
inline juce::File fileFromStoredPath(const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath(path))
        return {};
    return juce::File(path);
}
} // namespace qx::sessiontext
