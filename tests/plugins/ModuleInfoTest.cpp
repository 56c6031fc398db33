// The module info in each built bundle against the module as JUCE's VST3 hosting reads it from the binary:
// a host that learns the classes from the file alone must find what loading the module shows, and must be
// able to open the plug-in with it.
#include "plugins/Products.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <array>
#include <optional>
#include <set>

using qx::test::Product;

namespace
{
using Words = std::array<juce::uint32, 4>;

// Takes exactly 32 upper-case hex digits, eight to a word, so "ABCDEF01" at the front becomes
// 0xABCDEF01. Any other text, lower-case digits included, gives an empty optional instead of a
// half-read id.
std::optional<Words> parseCid(const juce::String& text)
{
    if (text.length() != 32 || !text.containsOnly("0123456789ABCDEF"))
        return {};
    Words words{};
    for (int i = 0; i < 4; ++i)
        words[(size_t)i] = (juce::uint32)text.substring(i * 8, i * 8 + 8).getHexValue64();
    return words;
}

// The ids JUCE's hosting keys a VST3 plug-in by: a hash over the class id's four words, and an older one over
// its sixteen bytes as the SDK lays them out here (each word big-endian, each byte taken as a signed char).
int uniqueIdOf(const Words& words)
{
    // Unsigned, so that overflow wraps in a defined way; the cast at the end may give a negative
    // id. The words {0, 0, 1, 2} hash to 1 * 31 + 2 = 33.
    juce::uint32 value = 0;
    for (auto w : words)
        value = value * 31 + w;
    return (int)value;
}

// Goes through each word from its top byte down. The cast to a signed byte changes the result for
// bytes from 0x80 up: a last word of 0x000001FF after three zero words gives 1 * 31 - 1 = 30, not
// 286.
int deprecatedUidOf(const Words& words)
{
    juce::uint32 value = 0;
    for (auto w : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            value = value * 31 + (juce::uint32)(juce::int8)(w >> shift);
    return (int)value;
}

// A TUID as the SDK lays out a class id declared with these four words where it is not COM-compatible.
Words wordsOf(const Steinberg::TUID id)
{
    // Each word is filled by four shifts, so bytes 12 34 56 78 become 0x12345678. The unsigned
    // cast matters where char is signed: a byte such as 0xAB would otherwise be sign-extended and
    // overwrite the bytes already shifted in.
    Words words{};
    for (size_t i = 0; i < 16; ++i)
        words[i / 4] = words[i / 4] << 8 | (juce::uint8)id[i];
    return words;
}

// Rebuilds the single "Fx|Dynamics" style string that a plug-in description carries as its
// category. A value that is not an array gives an empty string.
juce::String joined(const juce::var& list)
{
    juce::StringArray parts;
    if (auto* items = list.getArray())
        for (auto& item : *items)
            parts.add(item.toString());
    return parts.joinIntoString("|");
}

// Runs each test once per product, with the index into products() as the parameter. SetUp reads
// the file before the test body starts, and a fatal failure there makes gtest skip the body, so
// the tests can rely on info being an object.
class ModuleInfo : public testing::TestWithParam<size_t>
{
protected:
    const Product& product() const { return qx::test::products()[GetParam()]; }

    void SetUp() override
    {
        bundle = qx::test::bundleOf(product());
        ASSERT_TRUE(bundle.isDirectory()) << "no built bundle of " << product().name;
        const auto file = bundle.getChildFile("Contents/Resources/moduleinfo.json");
        const auto result = juce::JSON::parse(file.loadFileAsString(), info);
        ASSERT_TRUE(result.wasOk()) << file.getFullPathName() << ": " << result.getErrorMessage();
        // Parsing well is not enough, since a top-level array is valid JSON too and has no named
        // entries to look up.
        ASSERT_TRUE(info.isObject());
    }

    /** The file's classes of one category. */
    std::vector<juce::var> classes(const juce::String& category) const
    {
        // Stays empty when the file has no class array, so callers check the size before taking an
        // element.
        std::vector<juce::var> found;
        if (auto* all = info["Classes"].getArray())
            for (auto& c : *all)
                if (c["Category"].toString() == category)
                    found.push_back(c);
        return found;
    }

    // The plug-ins read their settings when an instance starts: never the real ones.
    qx::test::TempHome home;
    juce::File bundle;
    juce::var info;
};

TEST_P(ModuleInfo, EveryEntryIsPresentWithItsType)
{
    EXPECT_EQ(info["Name"].toString(), product().name);
    // The expected version comes from the source tree, trimmed because a text file may end in a
    // newline.
    const auto version = juce::File(QX_SOURCE_DIR).getChildFile("VERSION").loadFileAsString().trim();
    EXPECT_EQ(info["Version"].toString(), version);

    const auto& factory = info["Factory Info"];
    // Only the type is checked for these, so an empty URL or e-mail passes; the vendor's value is
    // checked below.
    for (auto key : {"Vendor", "URL", "E-Mail"})
        EXPECT_TRUE(factory[key].isString()) << key;
    EXPECT_EQ(factory["Vendor"].toString(), "Orvane");
    const auto& flags = factory["Flags"];
    EXPECT_TRUE(flags["Unicode"].isBool() && (bool)flags["Unicode"]);
    EXPECT_TRUE(flags["Classes Discardable"].isBool());
    EXPECT_TRUE(flags["Component Non Discardable"].isBool());

    auto* all = info["Classes"].getArray();
    ASSERT_NE(all, nullptr);
    // A set drops repeats, so its size matches the number of classes only if each id is different.
    std::set<juce::String> cids;
    for (auto& c : *all)
    {
        SCOPED_TRACE(c["Category"].toString().toStdString());
        EXPECT_TRUE(parseCid(c["CID"].toString()).has_value()) << c["CID"].toString();
        cids.insert(c["CID"].toString());
        for (auto key : {"Category", "Name", "Vendor", "Version", "SDKVersion"})
            EXPECT_TRUE(c[key].isString() && c[key].toString().isNotEmpty()) << key;
        EXPECT_TRUE(c["SDKVersion"].toString().startsWith("VST 3"));
        // Fatal, because the loop below dereferences the array pointer.
        ASSERT_TRUE(c["Sub Categories"].isArray());
        // An entry "Fx|Dynamics" would be a list nobody split. The comparison through joined()
        // could not tell it from two entries, so it has to be caught here.
        for (auto& sub : *c["Sub Categories"].getArray())
            EXPECT_TRUE(sub.isString() && !sub.toString().contains("|"));
        // The parser picks the integer type by size, and flags above 2147483647 arrive as int64.
        EXPECT_TRUE(c["Class Flags"].isInt() || c["Class Flags"].isInt64());
        EXPECT_TRUE(c["Cardinality"].isInt() || c["Cardinality"].isInt64());
        EXPECT_TRUE(c["Snapshots"].isArray());
    }
    EXPECT_EQ(cids.size(), (size_t)all->size()) << "class ids repeat";
    EXPECT_EQ(classes("Audio Module Class").size(), 1u);
    EXPECT_EQ(classes("Component Controller Class").size(), 1u);
}

// Scans the bundle through JUCE and compares the result with the file, then opens an instance to
// reach the one thing a description does not hold, the controller's class id.
TEST_P(ModuleInfo, ClassesAreWhatTheModuleReportsToAHost)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle.getFullPathName());
    ASSERT_EQ(types.size(), 1);
    const auto& described = *types[0];

    const auto effects = classes("Audio Module Class");
    ASSERT_EQ(effects.size(), 1u);
    const auto& effect = effects[0];
    EXPECT_EQ(effect["Name"].toString(), described.name);
    EXPECT_EQ(effect["Vendor"].toString(), described.manufacturerName);
    EXPECT_EQ(info["Factory Info"]["Vendor"].toString(), described.manufacturerName);
    EXPECT_EQ(effect["Version"].toString(), described.version);
    EXPECT_EQ(joined(effect["Sub Categories"]), described.category);
    const auto cid = parseCid(effect["CID"].toString());
    ASSERT_TRUE(cid.has_value());
    // The description holds hashes and not the class id itself, so the file's id is hashed in the
    // same two ways and both results are compared.
    EXPECT_EQ(uniqueIdOf(*cid), described.uniqueId);
    EXPECT_EQ(deprecatedUidOf(*cid), described.deprecatedUid);

    // The controller the component names is the controller class the file lists.
    juce::String error;
    auto instance = format.createInstanceFromDescription(described, 48000.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;
    // Overrides just the VST3 callback, so the pointer stays null for an instance of another
    // format. It is borrowed from the instance, which must outlive its use below, and is not
    // released here.
    struct ComponentOf : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client(const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*>(client.getIComponentPtr());
        }
    } visitor;
    instance->getExtensions(visitor);
    auto* component = visitor.component;
    ASSERT_NE(component, nullptr);
    Steinberg::TUID controllerId{};
    ASSERT_EQ(component->getControllerClassId(controllerId), Steinberg::kResultOk);
    const auto controllers = classes("Component Controller Class");
    ASSERT_EQ(controllers.size(), 1u);
    // Compared as optionals: an id that does not parse is empty, and so never equal to the
    // component's.
    EXPECT_EQ(parseCid(controllers[0]["CID"].toString()), std::optional<Words>(wordsOf(controllerId)));
}

// No scan comes first: the description is filled by hand from the bundle's path and the file's
// name and CID, and the id hashed from that CID has to lead the host to the class.
TEST_P(ModuleInfo, AHostThatReadsOnlyTheFileOpensThePlugin)
{
    const auto effects = classes("Audio Module Class");
    ASSERT_EQ(effects.size(), 1u);
    const auto cid = parseCid(effects[0]["CID"].toString());
    ASSERT_TRUE(cid.has_value());

    juce::PluginDescription fromFile;
    fromFile.pluginFormatName = "VST3";
    fromFile.fileOrIdentifier = bundle.getFullPathName();
    fromFile.name = effects[0]["Name"].toString();
    fromFile.uniqueId = uniqueIdOf(*cid);

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription(fromFile, 48000.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;
    EXPECT_EQ(instance->getName(), product().name);
    // Asks the opened instance for its own id, which shows that the class named in the file is the
    // one that was created.
    EXPECT_EQ(instance->getPluginDescription().uniqueId, fromFile.uniqueId);
}
} // namespace

// products() builds its list on first use, so it is ready whenever gtest asks for the range. The
// product name becomes the test's suffix and may therefore hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Products, ModuleInfo, testing::Range<size_t>(0, qx::test::products().size()),
                         [](const testing::TestParamInfo<size_t>& p)
                         { return qx::test::products()[p.param].name.toStdString(); });
