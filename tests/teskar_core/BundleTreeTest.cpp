// Which unpacked bundles keep to themselves: plain files, folders and links that stay inside,
// followed step by step as the system follows them.
#include "core/BundleTree.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Link
{
    const char* at; // inside the bundle
    // A relative target counts from the folder that holds the link, not from the bundle:
    // "../Resources" in Contents/x86_64-linux means Contents/Resources.
    const char* target;
};

struct Row
{
    const char* what;
    std::vector<Link> links;
    bool selfContained;
};

TEST(BundleTree, LinksMustStayInsideTheBundle)
{
    qx::test::TempHome home;
    // Has to outlive the rows, because one of them keeps a bare pointer into this string.
    const auto outside = home.home().getFullPathName();
    // The inner-link row shows why names cannot simply be shortened as text. "top/../.." in
    // Contents/x86_64-linux looks like Contents, but top leads to the bundle itself, so the two
    // steps up end outside it. Dangling links pass as long as their path stays inside; loops fail
    // because they lead nowhere. Absolute targets fail even when they name the bundle, since it
    // can be moved.
    const Row rows[] = {
        {"no links", {}, true},
        {"link to a sibling file", {{"Contents/lib.so", "x86_64-linux/Korrin.so"}}, true},
        {"link to a folder above it, still inside", {{"Contents/x86_64-linux/res", "../Resources"}}, true},
        {"link to the bundle itself", {{"Contents/root", ".."}}, true},
        {"link chain that stays inside", {{"Contents/a", "b"}, {"Contents/b", "Resources/."}}, true},
        {"dangling link inside", {{"Contents/later", "Resources/not-yet"}}, true},
        {"absolute link", {{"Contents/tmp", outside.toRawUTF8()}}, false},
        {"absolute link to the bundle's own file", {{"Contents/own", "/Korrin.vst3/Contents/Resources"}}, false},
        {"relative link out of the bundle", {{"Contents/etc", "../../../etc"}}, false},
        {"link out and back in by name", {{"Contents/again", "../../Korrin.vst3/Contents"}}, false},
        {"link to the bundle's parent", {{"up", ".."}}, false},
        {"link out through an inner link",
         {{"Contents/x86_64-linux/top", "../.."}, {"Contents/x86_64-linux/out", "top/../.."}},
         false},
        {"link loop", {{"Contents/a", "b"}, {"Contents/b", "a"}}, false},
        {"link to itself", {{"Contents/me", "me"}}, false},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const auto bundle = home.home().getChildFile("case").getChildFile("Korrin.vst3");
        // Each row starts from an empty folder, so links from the row before cannot affect the
        // result.
        bundle.getParentDirectory().deleteRecursively();
        ASSERT_TRUE(bundle.getChildFile("Contents/Resources").createDirectory());
        ASSERT_TRUE(bundle.getChildFile("Contents/x86_64-linux").createDirectory());
        ASSERT_TRUE(bundle.getChildFile("Contents/x86_64-linux/Korrin.so").replaceWithText("code"));
        // symlink stores the target text without looking at it, so dangling and looping links can
        // be created in any order.
        for (const auto& link : row.links)
            ASSERT_EQ(::symlink(link.target, bundle.getChildFile(link.at).getFullPathName().toRawUTF8()), 0);
        EXPECT_EQ(qxt::isSelfContainedBundle(bundle), row.selfContained);
    }
}

TEST(BundleTree, OnlyFilesFoldersAndLinksBelong)
{
    qx::test::TempHome home;
    const auto bundle = home.home().getChildFile("Korrin.vst3");
    ASSERT_TRUE(bundle.getChildFile("Contents/Resources").createDirectory());
    // The plain bundle passes first, so the refusal that follows can only come from the pipe.
    EXPECT_TRUE(qxt::isSelfContainedBundle(bundle));

    ASSERT_EQ(::mkfifo(bundle.getChildFile("Contents/Resources/pipe").getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE(qxt::isSelfContainedBundle(bundle));
    // Removed again, so that the bundle is acceptable when it is checked through the link.
    bundle.getChildFile("Contents/Resources/pipe").deleteFile();

    // The bundle folder itself must be a folder, not a link to one.
    const auto link = home.home().getChildFile("Linked.vst3");
    ASSERT_EQ(::symlink(bundle.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // The same folder passes under its own path and fails through the link, so the link itself is
    // the reason. A missing bundle is refused as well.
    EXPECT_TRUE(qxt::isSelfContainedBundle(bundle));
    EXPECT_FALSE(qxt::isSelfContainedBundle(link));
    EXPECT_FALSE(qxt::isSelfContainedBundle(home.home().getChildFile("Missing.vst3")));
}
} // namespace
