#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qx::moduleinfo
{
/** One class a module's factory exports, as the module-info file lists it. Text is UTF-8. */
struct ClassInfo
{
    std::array<std::uint32_t, 4> cid{}; // the class id as its four 32-bit words, first word first
    std::string category;
    std::string name;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    std::vector<std::string> subCategories;
    std::uint32_t classFlags = 0;
    std::int32_t cardinality = 0;
};

/** What a module's factory says of itself. */
struct FactoryInfo
{
    std::string vendor;
    std::string url;
    std::string email;
    bool unicode = false;
    bool classesDiscardable = false;
    bool componentNonDiscardable = false;
};

/** A module's complete module info: its name and version and everything its factory reports. */
struct ModuleInfo
{
    std::string name;
    std::string version;
    FactoryInfo factory;
    std::vector<ClassInfo> classes;
};

/** The module-info file's text: strict JSON (no comments, no trailing commas), two-space indents. */
std::string toJson(const ModuleInfo& info);

/** A class id as the file writes it: 32 upper-case hex digits, the four words in order. */
std::string cidText(const std::array<std::uint32_t, 4>& cid);
} // namespace qx::moduleinfo
