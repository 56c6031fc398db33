#include "core/JsonText.h"

namespace qxt
{
bool jsonNestingWithin(const juce::String& text, int limit)
{
    int depth = 0;
    juce::juce_wchar quote = 0; // the quote of the string being read, else 0
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (quote != 0)
        {
            if (c == '\\')
            {
                if (p.isEmpty())
                    break;
                ++p;
            }
            else if (c == quote)
            {
                quote = 0;
            }
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > limit)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            // A bracket that does not close what is open makes the parser stop there, so
            // counting it as a close never lets the parser go deeper than counted.
            --depth;
        }
    }
    return true;
}

juce::var parseOutsideJson(const juce::String& text)
{
    if (!jsonNestingWithin(text))
        return {};
    return juce::JSON::parse(text);
}
} // namespace qxt
