#pragma once

#include <juce_core/juce_core.h>

namespace qxt
{
/** One of the maker's products as the companion application lists it. The name is also the
    base name of the product's plug-in bundles. */
struct Product
{
    juce::String id;
    juce::String name;
    juce::String description;
    juce::String category;
};

/** What is installed of one product: the bundles found (full paths, in search order), the
    highest version read from them (empty when none was readable), and their total size. */
struct Installed
{
    juce::StringArray files;
    juce::String version;
    juce::int64 bytes = 0;
};

/** One plug-in format as this platform installs it: bundle extension, the word the status
    line uses, and its folder below the system's and below the user's plug-in base. */
struct PluginFormat
{
    juce::String extension;
    juce::String label;
    juce::String systemFolder;
    juce::String userFolder;

    /** The format's folder below pluginBases()[baseIndex] (0 system, 1 user). */
    juce::File folderIn(const juce::File& base, int baseIndex) const
    {
        return base.getChildFile(baseIndex == 0 ? systemFolder : userFolder);
    }
};

/** The built-in product table, in display order. */
const juce::Array<Product>& products();

/** The table entry with exactly this id (case-sensitive), or null. */
const Product* findProduct(const juce::String& id);

/** The plug-in formats of this platform, in the order they are installed. */
const juce::Array<PluginFormat>& pluginFormats();

/** The system's plug-in base first, the user's second; below "QX_TESKAR_PLUGIN_ROOT"/system
    and /user when that variable is set and not empty. */
juce::Array<juce::File> pluginBases();

/** Looks for the product's bundles in every base and format. */
Installed findInstalled(const Product& product);

/** The version a bundle carries: its Info.plist's short version string, or, only when the
    bundle has no Info.plist text, the "Version" of Contents/Resources/moduleinfo.json. */
juce::String plistVersion(const juce::File& bundle);

/** A short line such as "VST3 1.0.0" for the command line's status; empty when nothing is installed. */
juce::String installedSummary(const Product& product);
} // namespace qxt
