/*
 * Reads what a VST3 plug-in factory reports about itself and its classes into a ModuleInfo.
 * Factory-wide fields come first, then one ClassInfo per class index, taken from the richest info
 * struct the factory will fill. The struct variants all pass through one template, which relies on
 * overloads that turn narrow and UTF-16 fields into std::string. The first failed query ends the
 * read with a message in the error string.
 */
#include "FactoryReader.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace qx::moduleinfo
{
namespace
{
using namespace Steinberg;

/** A reference to an interface the factory handed out, released when it goes. */
template <typename Interface> struct Held
{
    Interface* ptr = nullptr;

    // Leaves ptr null when the factory lacks the interface, so callers must test ptr before using
    // it.
    Held(FUnknown& object, const TUID iid)
    {
        void* obj = nullptr;
        if (object.queryInterface(iid, &obj) == kResultOk)
            ptr = static_cast<Interface*>(obj);
    }
    ~Held()
    {
        if (ptr != nullptr)
            ptr->release();
    }
    // A copy would release the same reference a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

// The factory's fixed-size fields end at their first zero or at their full size.
template <size_t N> std::string text(const char8 (&field)[N])
{
    // A completely filled field has no terminating zero, so the search for one must stop at N.
    return std::string(field, strnlen(field, N));
}

// Converts UTF-16 to UTF-8.
template <size_t N> std::string text(const char16 (&field)[N])
{
    std::string out;
    for (size_t i = 0; i < N && field[i] != 0; ++i)
    {
        char32_t c = (char16_t)field[i];
        // A surrogate pair becomes one code point, and ++i consumes its second half: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The i + 1 < N test keeps the lookahead inside
        // a full field.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < N && field[i + 1] >= 0xDC00 && field[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + ((char16_t)field[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // an unpaired surrogate is no character
        if (c < 0x80)
            out += (char)c;
        else if (c < 0x800)
            out += {(char)(0xC0 | (c >> 6)), (char)(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {(char)(0xE0 | (c >> 12)), (char)(0x80 | ((c >> 6) & 0x3F)), (char)(0x80 | (c & 0x3F))};
        else
            out += {(char)(0xF0 | (c >> 18)), (char)(0x80 | ((c >> 12) & 0x3F)), (char)(0x80 | ((c >> 6) & 0x3F)),
                    (char)(0x80 | (c & 0x3F))};
    }
    return out;
}

// The four words a class id was declared with; the byte order of a TUID differs where it is COM-compatible.
std::array<std::uint32_t, 4> words(const TUID& id)
{
    // Going through uint8 stops a byte such as 0x80 from sign-extending and flooding the upper
    // bits of the word.
    const auto b = [&id](int i) { return (std::uint32_t)(std::uint8_t)id[i]; };
    const auto big = [&b](int i) { return b(i) << 24 | b(i + 1) << 16 | b(i + 2) << 8 | b(i + 3); };
#if COM_COMPATIBLE
    // Here the first word is stored little-endian and the second as two little-endian halves:
    // bytes 34 12 78 56 at 4 to 7 give 0x12345678.
    return {b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0), b(5) << 24 | b(4) << 16 | b(7) << 8 | b(6), big(8), big(12)};
#else
    return {big(0), big(4), big(8), big(12)};
#endif
}

// "Fx|Dynamics" lists the sub-categories Fx and Dynamics.
std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < list.size())
    {
        // Without a further bar, find returns npos, which the clamp turns into the list's size;
        // start then passes the end and the loop stops.
        const auto end = std::min(list.find('|', start), list.size());
        // Empty parts are dropped, so "Fx||Dynamics" still gives two entries.
        if (end > start)
            parts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

template <typename Info> ClassInfo fromInfo(const Info& from)
{
    ClassInfo c;
    c.cid = words(from.cid);
    c.category = text(from.category);
    c.name = text(from.name);
    c.cardinality = from.cardinality;
    // PClassInfo has none of these members, so the branch must be discarded at compile time; such
    // a class keeps ClassInfo's defaults.
    if constexpr (!std::is_same_v<Info, PClassInfo>)
    {
        c.vendor = text(from.vendor);
        c.version = text(from.version);
        c.sdkVersion = text(from.sdkVersion);
        c.subCategories = split(text(from.subCategories));
        c.classFlags = from.classFlags;
    }
    return c;
}
} // namespace

// On failure info may be partly filled: the factory fields and any classes read before the failing
// one stay in it.
bool readFactory(IPluginFactory& factory, ModuleInfo& info, std::string& error)
{
    PFactoryInfo factoryInfo;
    if (factory.getFactoryInfo(&factoryInfo) != kResultOk)
    {
        error = "the factory gives no factory info";
        return false;
    }
    info.factory.vendor = text(factoryInfo.vendor);
    info.factory.url = text(factoryInfo.url);
    info.factory.email = text(factoryInfo.email);
    info.factory.unicode = (factoryInfo.flags & PFactoryInfo::kUnicode) != 0;
    info.factory.classesDiscardable = (factoryInfo.flags & PFactoryInfo::kClassesDiscardable) != 0;
    info.factory.componentNonDiscardable = (factoryInfo.flags & PFactoryInfo::kComponentNonDiscardable) != 0;

    Held<IPluginFactory2> factory2(factory, IPluginFactory2_iid);
    Held<IPluginFactory3> factory3(factory, IPluginFactory3_iid);
    const auto count = factory.countClasses();
    info.classes.clear();
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfoW unicode;
        PClassInfo2 extended;
        PClassInfo basic;
        // The fallback is decided per class, so one failed Unicode query does not cost the other
        // classes their fuller info.
        if (factory3.ptr != nullptr && factory3.ptr->getClassInfoUnicode(i, &unicode) == kResultOk)
            info.classes.push_back(fromInfo(unicode));
        else if (factory2.ptr != nullptr && factory2.ptr->getClassInfo2(i, &extended) == kResultOk)
            info.classes.push_back(fromInfo(extended));
        else if (factory.getClassInfo(i, &basic) == kResultOk)
            info.classes.push_back(fromInfo(basic));
        else
        {
            error = "the factory gives no info for class " + std::to_string(i);
            return false;
        }
    }
    return true;
}
} // namespace qx::moduleinfo
