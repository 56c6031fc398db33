// The product table and the installed bundles found below a plug-in root in a temporary home.
#include "core/Products.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using qx::test::ScopedEnv;

/** Makes a VST3 bundle with a version in its module information (or its Info.plist) and a
    few bytes of content. */
juce::File makeBundle(const juce::File& folder, const juce::String& name, const juce::String& version, int payloadBytes,
                      bool plist = false)
{
    auto bundle = folder.getChildFile(name);
    // Creating this folder also creates Contents, which the Info.plist branch below relies on.
    bundle.getChildFile("Contents/x86_64-linux").createDirectory();
    // Each payload character is one byte on disk, so a test can predict the size. "Korrin.vst3"
    // gives a file named "Korrin.so".
    bundle.getChildFile("Contents/x86_64-linux/" + name.upToFirstOccurrenceOf(".", false, false) + ".so")
        .replaceWithText(juce::String::repeatedString("x", payloadBytes));
    // With plist set, only Info.plist is written. With plist false and an empty version neither
    // file is written, which gives a bundle without any version. The line break and the spaces
    // around the version in the plist make the reader find the string across white space and trim
    // it.
    if (plist)
        bundle.getChildFile("Contents/Info.plist")
            .replaceWithText("<plist><dict><key>CFBundleShortVersionString</key>\n  <string> " + version +
                             " </string></dict></plist>");
    else if (version.isNotEmpty())
    {
        bundle.getChildFile("Contents/Resources").createDirectory();
        bundle.getChildFile("Contents/Resources/moduleinfo.json")
            .replaceWithText("{\"Name\": \"x\", \"Version\": \"" + version + "\"}");
    }
    return bundle;
}

TEST(ProductTable, HoldsBothPlugInsInOrderWithExactIds)
{
    const auto& table = qxt::products();
    // Stops the test here when the size is wrong, before the indexing below reads entries that are
    // not there.
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0].id, "opalin");
    EXPECT_EQ(table[0].name, "Opalin");
    EXPECT_EQ(table[0].description, "Optical leveling amplifier");
    EXPECT_EQ(table[1].id, "korrin");
    EXPECT_EQ(table[1].category, "Compressors & Limiters");
    // Compares addresses: the result must point into the table that products() returns on every
    // call, not at a copy. The lookup is by exact id, so the display name "Korrin" finds nothing.
    EXPECT_EQ(qxt::findProduct("korrin"), &table.getReference(1));
    EXPECT_EQ(qxt::findProduct("Korrin"), nullptr);
    EXPECT_EQ(qxt::findProduct(""), nullptr);
}

TEST(PluginBases, FollowThePlugInRootOrTheRealFolders)
{
    qx::test::TempHome home;
    {
        ScopedEnv root("QX_TESKAR_PLUGIN_ROOT", home.home().getChildFile("root").getFullPathName());
        const auto bases = qxt::pluginBases();
        ASSERT_EQ(bases.size(), 2);
        EXPECT_EQ(bases[0], home.home().getChildFile("root/system"));
        EXPECT_EQ(bases[1], home.home().getChildFile("root/user"));
    }
    // An empty value counts as no root at all: the bases become the file system root and the home
    // directory, here the temporary one.
    ScopedEnv root("QX_TESKAR_PLUGIN_ROOT", "");
    const auto bases = qxt::pluginBases();
    EXPECT_EQ(bases[0], juce::File("/"));
    EXPECT_EQ(bases[1], home.home());
    // folderIn takes a base and its index, and the index picks the subfolder: 0 gives
    // usr/local/lib/vst3 below the system base, 1 gives .vst3 below the user's.
    const auto& vst3 = qxt::pluginFormats().getReference(0);
    EXPECT_EQ(vst3.folderIn(bases[0], 0), juce::File("/usr/local/lib/vst3"));
    EXPECT_EQ(vst3.folderIn(bases[1], 1), home.home().getChildFile(".vst3"));
}

TEST(FindInstalled, CollectsBothFoldersWithTheHigherVersionAndTheTotalSize)
{
    qx::test::TempHome home;
    const auto root = home.home().getChildFile("root");
    ScopedEnv env("QX_TESKAR_PLUGIN_ROOT", root.getFullPathName());
    const auto system = root.getChildFile("system/usr/local/lib/vst3");
    const auto user = root.getChildFile("user/.vst3");

    const auto& korrin = *qxt::findProduct("korrin");
    EXPECT_TRUE(qxt::findInstalled(korrin).files.isEmpty());
    EXPECT_EQ(qxt::installedSummary(korrin), "");

    // The versions are chosen so that shortcuts fail: as text "1.9.0" sorts after "1.10.0", and
    // the higher one lies in the second folder, so neither a text comparison nor taking the first
    // find gives 1.10.0.
    makeBundle(system, "Korrin.vst3", "1.9.0", 100);
    makeBundle(user, "Korrin.vst3", "1.10.0", 50);
    user.getChildFile("Korrin.vst3/.hidden").replaceWithText("12345"); // hidden files count too

    const auto found = qxt::findInstalled(korrin);
    // The files are listed in the order of the bases, system before user, whichever version is
    // higher.
    ASSERT_EQ(found.files.size(), 2);
    EXPECT_EQ(found.files[0], system.getChildFile("Korrin.vst3").getFullPathName());
    EXPECT_EQ(found.files[1], user.getChildFile("Korrin.vst3").getFullPathName());
    EXPECT_EQ(found.version, "1.10.0");
    // These sizes are read from disk because they vary with the length of the version text.
    const auto infoBytes = system.getChildFile("Korrin.vst3/Contents/Resources/moduleinfo.json").getSize() +
                           user.getChildFile("Korrin.vst3/Contents/Resources/moduleinfo.json").getSize();
    // 100 and 50 bytes of binaries and the 5 bytes of .hidden make 155, plus both module
    // information files.
    EXPECT_EQ(found.bytes, 100 + 50 + 5 + infoBytes);

    // The status shows the first folder that has the bundle.
    EXPECT_EQ(qxt::installedSummary(korrin), "VST3 1.9.0");
    // Korrin's bundles in the same folders must not count for another product.
    EXPECT_TRUE(qxt::findInstalled(*qxt::findProduct("opalin")).files.isEmpty());
}

TEST(FindInstalled, UserFolderAloneAndUnreadableVersions)
{
    qx::test::TempHome home;
    const auto root = home.home().getChildFile("root");
    ScopedEnv env("QX_TESKAR_PLUGIN_ROOT", root.getFullPathName());
    const auto user = root.getChildFile("user/.vst3");
    // The empty version leaves out the module information, so the binary's 10 bytes are the whole
    // size. The bundle is still found, and its summary is the format name alone.
    makeBundle(user, "Opalin.vst3", "", 10);
    const auto& opalin = *qxt::findProduct("opalin");
    auto found = qxt::findInstalled(opalin);
    EXPECT_EQ(found.files.size(), 1);
    EXPECT_EQ(found.version, "");
    EXPECT_EQ(found.bytes, 10);
    EXPECT_EQ(qxt::installedSummary(opalin), "VST3");

    // A plain file where a bundle belongs counts as found but adds no bytes.
    user.getChildFile("Opalin.vst3").deleteRecursively();
    user.getChildFile("Opalin.vst3").replaceWithText("not a bundle");
    found = qxt::findInstalled(opalin);
    EXPECT_EQ(found.files.size(), 1);
    EXPECT_EQ(found.bytes, 0);
    // The two functions differ on a plain file: findInstalled lists it, while the summary stays
    // empty.
    EXPECT_EQ(qxt::installedSummary(opalin), "");
}

TEST(PlistVersion, ReadsInfoPlistFirstThenModuleInformation)
{
    qx::test::TempHome home;
    const auto dir = home.home();
    struct Row
    {
        const char* what;
        // The bundle is made only when its row runs, and each row that makes one uses a folder of
        // its own, so no row sees another's files.
        std::function<juce::File()> make;
        const char* expected;
    };
    const Row rows[] = {
        {"plist version, trimmed", [&] { return makeBundle(dir.getChildFile("a"), "A.vst3", "2.1.0", 1, true); },
         "2.1.0"},
        {"module information", [&] { return makeBundle(dir.getChildFile("b"), "B.vst3", "1.0.3", 1); }, "1.0.3"},
        {"binary plist hides module information",
         [&]
         {
             auto b = makeBundle(dir.getChildFile("c"), "C.vst3", "9.9.9", 1);
             // An Info.plist that is present but yields no version still wins: the result is
             // empty, not the 9.9.9 from the module information.
             b.getChildFile("Contents/Info.plist").replaceWithText("bplist00\x01\x02");
             return b;
         },
         ""},
        {"plist without the key",
         [&]
         {
             auto b = makeBundle(dir.getChildFile("d"), "D.vst3", "", 1);
             // Only CFBundleShortVersionString counts, so the 5 under CFBundleVersion is not taken
             // as a fallback.
             b.getChildFile("Contents/Info.plist").replaceWithText("<key>CFBundleVersion</key><string>5</string>");
             return b;
         },
         ""},
        {"broken module information",
         [&]
         {
             auto b = makeBundle(dir.getChildFile("e"), "E.vst3", "1.0", 1);
             // Replaces the good file with JSON that breaks off after the key. It must read as no
             // version rather than fail.
             b.getChildFile("Contents/Resources/moduleinfo.json").replaceWithText("{\"Version\": ");
             return b;
         },
         ""},
        {"nothing at all", [&] { return dir.getChildFile("missing.vst3"); }, ""},
    };
    for (auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(qxt::plistVersion(row.make()), row.expected);
    }
}

TEST(BuiltBundles, CarryTheirVersionInModuleInformation)
{
    const juce::File build(QX_BUILD_DIR);
    for (auto* name : {"Korrin", "Opalin"})
    {
        SCOPED_TRACE(name);
        // For Korrin this is plugins/korrin/Korrin_artefacts/Release/VST3/Korrin.vst3: the folder
        // is in lower case, the target and bundle names are not.
        const auto bundle = build.getChildFile(juce::String("plugins/") + juce::String(name).toLowerCase() + "/" +
                                               name + "_artefacts/Release/VST3/" + name + ".vst3");
        // The skip returns from the whole test, so the first missing bundle ends the loop too.
        if (!bundle.isDirectory())
            GTEST_SKIP() << "no Release bundle in this build";
        // The trim drops the line end of the VERSION file. A bundle built before VERSION was last
        // changed fails here until it is rebuilt.
        EXPECT_EQ(qxt::plistVersion(bundle), juce::File(QX_SOURCE_DIR "/VERSION").loadFileAsString().trim());
    }
}
} // namespace
