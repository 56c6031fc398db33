// The module-info writer's text read back by an independent JSON parser: whatever the factory's strings
// hold, the file stays valid JSON and says exactly what the factory said.
#include "ModuleInfo.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
// Puts the same text into the module name, both vendor fields, the class name and the second
// sub-category, so one call tries it in each of these places. The numbers are picked for their
// edges: CID words with leading zeros or the top bit set, and class flags of 4294967295, which a
// signed 32-bit writer would turn into -1.
qx::moduleinfo::ModuleInfo moduleWith(const std::string& text)
{
    qx::moduleinfo::ModuleInfo info;
    info.name = text;
    info.version = "1.2.3";
    info.factory.vendor = text;
    info.factory.unicode = true;
    qx::moduleinfo::ClassInfo c;
    c.cid = {0xABCDEF01u, 0x00000001u, 0x80000000u, 0x0000FFFFu};
    c.category = "Audio Module Class";
    c.name = text;
    c.vendor = text;
    c.version = "1.2.3";
    c.sdkVersion = "VST 3.7.2";
    c.subCategories = {"Fx", text};
    c.classFlags = 0xFFFFFFFFu;
    c.cardinality = 0x7FFFFFFF;
    info.classes = {c, c};
    // The second class differs from the first just in its empty list, the case where a writer can
    // get brackets or commas wrong.
    info.classes[1].subCategories.clear();
    return info;
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a parse error
// the test goes on, with the writer's whole text in the failure message.
juce::var parsed(const qx::moduleinfo::ModuleInfo& info)
{
    juce::var value;
    const auto result = juce::JSON::parse(juce::String::fromUTF8(qx::moduleinfo::toJson(info).c_str()), value);
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage() << "\n" << qx::moduleinfo::toJson(info);
    return value;
}

TEST(ModuleInfoJson, StringsComeBackAsTheFactoryGaveThem)
{
    const std::string cases[] = {
        "Korrin",
        "",
        "quote \" and backslash \\",
        "line\nbreak\ttab\rreturn",
        std::string("control \x01 and \x1f"),
        "\xC3\x96palin \xE2\x9C\x93 \xF0\x9F\x8E\x9B", // UTF-8 of two, three and four bytes
        "{\"Name\": \"injected\"}, ",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE(text);
        const auto value = parsed(moduleWith(text));
        const auto expected = juce::String::fromUTF8(text.c_str(), (int)text.size());
        EXPECT_EQ(value["Name"].toString(), expected);
        EXPECT_EQ(value["Factory Info"]["Vendor"].toString(), expected);
        const auto& c = value["Classes"][0];
        EXPECT_EQ(c["Name"].toString(), expected);
        EXPECT_EQ(c["Vendor"].toString(), expected);
        EXPECT_EQ(c["Sub Categories"][1].toString(), expected);
    }
}

TEST(ModuleInfoJson, NumbersFlagsAndClassIdsKeepTheirValues)
{
    const auto value = parsed(moduleWith("Korrin"));
    EXPECT_EQ(value["Version"].toString(), "1.2.3");
    const auto& flags = value["Factory Info"]["Flags"];
    EXPECT_TRUE((bool)flags["Unicode"]);
    EXPECT_FALSE((bool)flags["Classes Discardable"]);
    EXPECT_FALSE((bool)flags["Component Non Discardable"]);

    ASSERT_EQ(value["Classes"].size(), 2);
    const auto& c = value["Classes"][0];
    // Each word takes eight digits, zeros included: 0x00000001 gives 00000001 and 0x0000FFFF gives
    // 0000FFFF.
    EXPECT_EQ(c["CID"].toString(), "ABCDEF0100000001800000000000FFFF");
    EXPECT_EQ((juce::int64)c["Class Flags"], (juce::int64)0xFFFFFFFFu);
    EXPECT_EQ((juce::int64)c["Cardinality"], (juce::int64)0x7FFFFFFF);
    EXPECT_TRUE(c["Snapshots"].isArray());
    EXPECT_EQ(c["Snapshots"].size(), 0);
    // The size alone would not do, as a var that is no array also reports size 0.
    EXPECT_TRUE(value["Classes"][1]["Sub Categories"].isArray());
    EXPECT_EQ(value["Classes"][1]["Sub Categories"].size(), 0);
}
} // namespace
