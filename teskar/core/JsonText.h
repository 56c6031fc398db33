#pragma once

#include <juce_core/juce_core.h>

namespace qxt
{
/** How deep arrays and objects may nest in JSON text that comes from outside the program. Every
    document QX Teskar reads nests a few levels at most; JUCE's parser recurses once per level,
    so text nested thousands deep would run it off the end of the stack. */
constexpr int maxJsonDepth = 64;

/** Whether `text` is well-formed UTF-8 in which no array or object opens more than `limit`
    levels deep. One linear pass that skips strings the way JUCE's parser reads them (either
    quote, backslash escapes), so it counts at least every level the parser would enter before
    it stops. Refused as well, since JUCE's parser does not read them the way it reads the rest:
    broken UTF-8 (its decoder steps over a cut-off sequence by different lengths in different
    places), a minus outside a string that no digit follows (the parser takes whatever comes
    next as a digit), and numbers it would read with an integer overflow: a run of more than 18
    digits, or an exponent of more than 4. */
bool jsonNestingWithin(const juce::String& text, int limit = maxJsonDepth);

/** JUCE's JSON parse of text from outside the program (server replies, the verified download
    list, the account file, installed bundles' module info): void when jsonNestingWithin refuses
    the text or it is not JSON. */
juce::var parseOutsideJson(const juce::String& text);
} // namespace qxt
