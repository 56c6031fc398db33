/*
 * Builds the module-info JSON by appending to one string. toJson lays the document out from top to
 * bottom and hands each class to writeClass, which appends to the same string. Text values pass
 * through quoted, flags through boolean, and class ids through cidText before quoted. Keys,
 * indents and commas are literals here, so a member added at the end of an object must move the
 * comma too.
 */
#include "ModuleInfo.h"

#include <cstdio>

namespace qx::moduleinfo
{
namespace
{
// Escapes what JSON requires (quote, backslash, control characters); other UTF-8 passes through unchanged.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: the UTF-8 byte 0xC3 would be negative there,
            // count as below 0x20 and be escaped by mistake.
            if ((unsigned char)c < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", (unsigned)(unsigned char)c);
                out += escaped;
            }
            else
            {
                out += c;
            }
        }
    }
    return out + "\"";
}

const char* boolean(bool value)
{
    return value ? "true" : "false";
}

// Ends without a comma or newline, because only the caller knows whether another class follows.
void writeClass(std::string& out, const ClassInfo& c)
{
    out += "    {\n";
    out += "      \"CID\": " + quoted(cidText(c.cid)) + ",\n";
    out += "      \"Category\": " + quoted(c.category) + ",\n";
    out += "      \"Name\": " + quoted(c.name) + ",\n";
    out += "      \"Vendor\": " + quoted(c.vendor) + ",\n";
    out += "      \"Version\": " + quoted(c.version) + ",\n";
    out += "      \"SDKVersion\": " + quoted(c.sdkVersion) + ",\n";
    out += "      \"Sub Categories\": [";
    // The separator goes before each element, so the last one gets no trailing comma.
    for (size_t i = 0; i < c.subCategories.size(); ++i)
        out += (i == 0 ? "\n        " : ",\n        ") + quoted(c.subCategories[i]);
    // An empty list closes on the line it opened, as [].
    out += c.subCategories.empty() ? "],\n" : "\n      ],\n";
    out += "      \"Class Flags\": " + std::to_string(c.classFlags) + ",\n";
    out += "      \"Cardinality\": " + std::to_string(c.cardinality) + ",\n";
    out += "      \"Snapshots\": []\n";
    out += "    }";
}
} // namespace

std::string cidText(const std::array<std::uint32_t, 4>& cid)
{
    // Four words of eight digits plus the terminator. The zero padding keeps the width fixed: the
    // word 0x1A gives 0000001A.
    char text[33];
    std::snprintf(text, sizeof(text), "%08X%08X%08X%08X", (unsigned)cid[0], (unsigned)cid[1], (unsigned)cid[2],
                  (unsigned)cid[3]);
    return text;
}

std::string toJson(const ModuleInfo& info)
{
    const auto& factory = info.factory;
    std::string out = "{\n";
    out += "  \"Name\": " + quoted(info.name) + ",\n";
    out += "  \"Version\": " + quoted(info.version) + ",\n";
    out += "  \"Factory Info\": {\n";
    out += "    \"Vendor\": " + quoted(factory.vendor) + ",\n";
    out += "    \"URL\": " + quoted(factory.url) + ",\n";
    out += "    \"E-Mail\": " + quoted(factory.email) + ",\n";
    out += "    \"Flags\": {\n";
    // The std::string is needed because two plain C strings cannot be added.
    out += std::string("      \"Unicode\": ") + boolean(factory.unicode) + ",\n";
    out += std::string("      \"Classes Discardable\": ") + boolean(factory.classesDiscardable) + ",\n";
    out += std::string("      \"Component Non Discardable\": ") + boolean(factory.componentNonDiscardable) + "\n";
    out += "    }\n";
    out += "  },\n";
    out += "  \"Classes\": [";
    for (size_t i = 0; i < info.classes.size(); ++i)
    {
        out += i == 0 ? "\n" : ",\n";
        writeClass(out, info.classes[i]);
    }
    out += info.classes.empty() ? "]\n" : "\n  ]\n";
    out += "}\n";
    return out;
}
} // namespace qx::moduleinfo
