#include "core/JsonText.h"

namespace qxt
{
namespace
{
/** The most digits an exponent may have. A double's decimal exponent has three digits at most,
    so a fourth leaves room for a leading zero; nine would already reach past an int. */
constexpr int maxExponentDigits = 4;

/** The length of the well-formed UTF-8 sequence at `p` (lead byte at or above 0x80), or 0 when
    it is cut off, overlong, a surrogate or beyond U+10FFFF (the Unicode standard's table of
    well-formed byte sequences). */
int sequenceLength(const unsigned char* p)
{
    const auto lead = p[0];
    const auto inRange = [](unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; };
    int length = 0;
    unsigned char low = 0x80, high = 0xbf; // range of the second byte
    if (inRange(lead, 0xc2, 0xdf))
        length = 2;
    else if (inRange(lead, 0xe0, 0xef))
    {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (inRange(lead, 0xf0, 0xf4))
    {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    else
        return 0;

    if (!inRange(p[1], low, high)) // also stops at the terminating zero
        return 0;
    for (int i = 2; i < length; ++i)
        if (!inRange(p[i], 0x80, 0xbf))
            return 0;
    return length;
}
} // namespace

bool jsonNestingWithin(const juce::String& text, int limit)
{
    // In well-formed UTF-8 every byte below 0x80 is a character of its own, so the scan may
    // look at bytes: quotes, backslashes and brackets never hide inside longer sequences.
    const auto* p = reinterpret_cast<const unsigned char*>(text.toRawUTF8());
    int depth = 0;
    int digits = 0;          // the length of the run of digits outside strings that ends here
    int exponentDigits = -1; // the digits so far of the exponent being read, else -1
    unsigned char quote = 0; // the quote of the string being read, else 0
    unsigned char previous = 0;
    while (*p != 0)
    {
        const auto c = *p;
        // JUCE's parser sums a number's digits in 64 bits without a check: a longer run would
        // overflow (undefined, in practice wrapped to a small or negative value). 18 digits always fit.
        const bool digit = quote == 0 && c >= '0' && c <= '9';
        digits = digit ? digits + 1 : 0;
        if (digits > 18)
            return false;
        // Its double reader sums an exponent's digits in an int, also without a check. Counted
        // after every e outside strings (only numbers, true and false hold one there), so that
        // no exponent the reader could see escapes the count.
        if (quote == 0 && (c == 'e' || c == 'E'))
            exponentDigits = 0;
        else if (digit && exponentDigits >= 0)
            ++exponentDigits;
        else if (!(quote == 0 && (c == '+' || c == '-') && (previous == 'e' || previous == 'E')))
            exponentDigits = -1;
        if (exponentDigits > maxExponentDigits)
            return false;
        previous = c;
        if (c >= 0x80)
        {
            const auto length = sequenceLength(p);
            if (length == 0)
                return false;
            p += length;
            continue;
        }
        ++p;
        if (quote != 0)
        {
            if (c == '\\' && *p != 0 && *p < 0x80)
                ++p; // an escaped quote or backslash; an escaped longer sequence is checked above
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '-')
        {
            // JUCE's parser takes the character after a minus (and any whitespace) as the first
            // digit without looking at it: a bracket there would be swallowed, and a zero byte
            // would lead it past the end of the text.
            auto next = p;
            while (*next == ' ' || (*next >= '\t' && *next <= '\r'))
                ++next;
            if (*next < '0' || *next > '9')
                return false;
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
