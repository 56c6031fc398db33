/*
 * Tells which products exist and which of their plug-in bundles are on this computer. Both
 * installation lookups walk the bases of pluginBases() against the formats of pluginFormats() and
 * form each path from folder, product name and extension. The position of a base in that array
 * picks the system or user folder in folderIn, so the order must stay system first, user second.
 * The disk is read again at each lookup.
 */
#include "core/Products.h"
#include "core/JsonText.h"
#include "core/platform/Platform.h"

namespace qxt
{
const juce::Array<Product>& products()
{
    // Built on the first call and kept until the program ends, so the pointers findProduct gives
    // out stay valid.
    static const juce::Array<Product> table{
        Product{"opalin", "Opalin", "Optical leveling amplifier", "Compressors & Limiters"},
        Product{"korrin", "Korrin", "FET limiting amplifier", "Compressors & Limiters"},
    };
    return table;
}

const Product* findProduct(const juce::String& id)
{
    for (auto& p : products())
        if (p.id == id)
            return &p;
    return nullptr;
}

const juce::Array<PluginFormat>& pluginFormats()
{
    return platform::pluginFormats();
}

juce::Array<juce::File> pluginBases()
{
    const auto root = juce::SystemStats::getEnvironmentVariable("QX_TESKAR_PLUGIN_ROOT", {});
    if (root.isNotEmpty())
    {
        // A relative root is resolved against the working directory first, because juce::File
        // expects an absolute path.
        const juce::File d(juce::File::isAbsolutePath(root)
                               ? root
                               : juce::File::getCurrentWorkingDirectory().getChildFile(root).getFullPathName());
        return {d.getChildFile("system"), d.getChildFile("user")};
    }
    return {platform::systemPluginBase(), platform::userPluginBase()};
}

namespace
{
// Folder links are not entered, so a link back to a parent can neither loop nor count files twice.
// Anything that is not a folder counts as 0.
juce::int64 bundleBytes(const juce::File& bundle)
{
    juce::int64 total = 0;
    if (!bundle.isDirectory())
        return 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator(bundle, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
        total += entry.getFileSize();
    return total;
}

} // namespace

Installed findInstalled(const Product& product)
{
    Installed found;
    const auto bases = pluginBases();
    for (int b = 0; b < bases.size(); ++b)
    {
        for (auto& format : pluginFormats())
        {
            const auto candidate = format.folderIn(bases[b], b).getChildFile(product.name + format.extension);
            // exists() follows links and is false for a dangling one; the second test keeps such a
            // leftover in the list of files.
            if (!candidate.exists() && !candidate.isSymbolicLink())
                continue;
            found.files.add(candidate.getFullPathName());
            const auto v = plistVersion(candidate);
            // Natural comparison ranks 1.10.0 above 1.9.0, which plain text order would reverse. A
            // bundle without a readable version still adds its path and bytes.
            if (v.isNotEmpty() && (found.version.isEmpty() || v.compareNatural(found.version) > 0))
                found.version = v;
            found.bytes += bundleBytes(candidate);
        }
    }
    return found;
}

juce::String plistVersion(const juce::File& bundle)
{
    const auto plist = bundle.getChildFile("Contents/Info.plist").loadFileAsString();
    if (plist.isNotEmpty())
    {
        const auto afterKey = plist.contains("<key>CFBundleShortVersionString</key>")
                                  ? plist.fromFirstOccurrenceOf("<key>CFBundleShortVersionString</key>", false, false)
                                  : juce::String();
        const auto afterString =
            afterKey.contains("<string>") ? afterKey.fromFirstOccurrenceOf("<string>", false, false) : juce::String();
        return afterString.upToFirstOccurrenceOf("</string>", false, false).trim();
    }
    const auto info = parseOutsideJson(bundle.getChildFile("Contents/Resources/moduleinfo.json").loadFileAsString());
    return info.getProperty("Version", {}).toString().trim();
}

juce::String installedSummary(const Product& product)
{
    juce::StringArray parts;
    const auto bases = pluginBases();
    for (auto& format : pluginFormats())
    {
        for (int b = 0; b < bases.size(); ++b)
        {
            const auto bundle = format.folderIn(bases[b], b).getChildFile(product.name + format.extension);
            if (!bundle.isDirectory())
                continue;
            const auto v = plistVersion(bundle);
            parts.add(v.isEmpty() ? format.label : format.label + " " + v);
            // The first base holding this format ends the search, so a format installed in both
            // places shows once, with the system's version, while findInstalled reports the
            // highest.
            break;
        }
    }
    return parts.joinIntoString("   ");
}
} // namespace qxt
