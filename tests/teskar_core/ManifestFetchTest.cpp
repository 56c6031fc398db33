// Fetching the download list from the stand-in server: the cache takes only a verified list and
// keeps the previous one on every failure.
#include "core/Manifest.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using qx::test::ScopedEnv;

// Port 0 lets the system pick a free port; once the socket is closed, nothing listens there and a
// connection is refused. Plain http to the loopback address is accepted, so the failure is one of
// reaching the server, not of the address.
juce::String closedAddress()
{
    juce::StreamingSocket socket;
    socket.createListener(0, "127.0.0.1");
    const auto port = socket.getBoundPort();
    socket.close();
    return "http://127.0.0.1:" + juce::String(port);
}

// The file is made on the first call and later calls return the same one, so the server and the
// checks agree on its name and size.
juce::File teskarPackage()
{
    static const auto f = []
    {
        auto file = juce::File::createTempFile(".deb");
        file.replaceWithText("a stand-in for the application's package");
        return file;
    }();
    return f;
}

// One server is shared by the whole suite. A case that changes a switch SetUp does not reset has
// to put it back itself.
class ManifestFetch : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new qx::test::StandInServer(
            {"--teskar-package", teskarPackage().getFullPathName(), "--teskar-version", "1.0.10"});
    }
    static void TearDownTestSuite()
    {
        // The server goes first, because it was started with the path of the package deleted
        // below.
        delete server;
        server = nullptr;
        teskarPackage().deleteFile();
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->why().toStdString();
        server->control(juce::JSON::parse(R"({"manifest": "ok"})"));
    }
    static qx::test::StandInServer* server;
};

qx::test::StandInServer* ManifestFetch::server = nullptr;

TEST_F(ManifestFetch, VerifiedListFillsTheCache)
{
    const auto r = qxt::fetchManifest();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "");
    const auto m = qxt::manifest();
    ASSERT_TRUE(m.valid);
    // A lower bound is enough, as the server sets the time itself.
    EXPECT_GT(m.published, 1700000000);
    for (auto* id : {"korrin", "opalin"})
    {
        SCOPED_TRACE(id);
        const auto p = m.find(id);
        EXPECT_TRUE(p.usable());
        EXPECT_TRUE(p.file.endsWith("-linux.zip"));
        EXPECT_EQ(p.version, juce::File(QX_SOURCE_DIR "/VERSION").loadFileAsString().trim());
    }
    EXPECT_EQ(m.find("teskar").file, "teskar/" + teskarPackage().getFileName());
    EXPECT_EQ(m.find("teskar").size, teskarPackage().getSize());
    // No application object here: the running version counts as 1.0.0.
    EXPECT_TRUE(qxt::teskarUpdateAvailable());
}

TEST_F(ManifestFetch, EveryFailureKeepsThePreviousList)
{
    ASSERT_TRUE(qxt::fetchManifest().ok);
    const auto before = qxt::manifest();
    ASSERT_TRUE(before.valid);

    // Shared by the rows whose body fails verification. An error page counts as such a body, while
    // 404 and 503 are taken as nothing new to read: success, with an empty message.
    const auto refused = "The download list from the server does not check out; nothing will be installed.";
    struct Row
    {
        const char* mode;
        bool ok;
        juce::String message;
    };
    const Row rows[] = {
        {"tampered", false, refused},
        {"500html", false, refused},
        {"404", true, ""},
        {"503", true, ""},
    };
    for (auto& row : rows)
    {
        SCOPED_TRACE(row.mode);
        ASSERT_TRUE(server->control(juce::JSON::parse(R"({"manifest": ")" + juce::String(row.mode) + "\"}")));
        const auto r = qxt::fetchManifest();
        EXPECT_EQ(r.ok, row.ok);
        EXPECT_EQ(r.message, row.message);
        const auto after = qxt::manifest();
        EXPECT_TRUE(after.valid);
        // The list must be the same one and not just some valid list, so its time and its number
        // of packages are compared with those from before the failures.
        EXPECT_EQ(after.published, before.published);
        EXPECT_EQ(after.packages.size(), before.packages.size());
    }
    {
        ScopedEnv offline("QX_TESKAR_SERVER", closedAddress());
        const auto r = qxt::fetchManifest();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Could not reach the Orvane server. Check your internet connection and try again.");
    }
    {
        // Plain http to a host other than the loopback address is refused with a message that asks
        // for https.
        ScopedEnv insecure("QX_TESKAR_SERVER", "http://downloads.example.com");
        const auto r = qxt::fetchManifest();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains("https://"));
    }
    EXPECT_EQ(qxt::manifest().published, before.published);
}

TEST_F(ManifestFetch, DelaySwitchHoldsEveryAnswer)
{
    ASSERT_TRUE(server->control(juce::JSON::parse(R"({"delay": 0.5})")));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE(qxt::fetchManifest().ok);
    // The answer is held for 500 ms; the limit of 450 leaves room for timer inaccuracy.
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - start, 450.0);
    // SetUp resets only the manifest switch, so the delay would otherwise slow down the cases that
    // follow.
    ASSERT_TRUE(server->control(juce::JSON::parse(R"({"delay": 0})")));
}

TEST_F(ManifestFetch, NothingPublishedLeavesAnEmptyCacheInvalid)
{
    {
        // The cache outlives a single case and may hold a list from an earlier one. It is emptied
        // under its lock, and the block releases the lock before fetchManifest runs.
        std::lock_guard<std::mutex> lock(qxt::cacheLock);
        qxt::cachedManifest = {};
    }
    ASSERT_TRUE(server->control(juce::JSON::parse(R"({"manifest": "404"})")));
    // A 404 still counts as success, but with nothing cached there is no valid list and so no
    // update to offer.
    EXPECT_TRUE(qxt::fetchManifest().ok);
    EXPECT_FALSE(qxt::manifest().valid);
    EXPECT_FALSE(qxt::teskarUpdateAvailable());
}
} // namespace
