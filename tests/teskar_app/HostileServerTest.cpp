// The program run as users run it, against a stand-in server that answers badly on purpose:
// one row a behaviour. Whatever the server does, the program ends with the right text and exit
// code, leaves the installed bundle as it was, places no link and leaves no scratch folder.
#include "Launch.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace
{
using qx::test::Ran;

struct Behaviour
{
    const char* name;              // the test's name
    juce::String control;          // what the server is told before the command (a JSON object)
    juce::StringArray arguments;   // the command
    juce::StringArray environment; // extra "NAME=value" entries for the program
    int exitCode;
    juce::String lastLine;                      // the last printed line, exactly
    std::function<void(const Ran&)> check = {}; // anything further about the output
};

void PrintTo(const Behaviour& b, std::ostream* os)
{
    *os << b.name;
}

const juce::String noDownload = "There is no download for this plug-in yet.";
const juce::String newYear = "manifest of 2026-01-01T00:00:00.000Z checks out";

/** A server control object that lists `name` as Korrin's file, at a known publication time. */
juce::String listedAs(const juce::String& name)
{
    return R"({"published": 1767225600, "listed_file": {"korrin": )" + juce::JSON::toString(name) + "}}";
}

void listsOpalinButNotKorrin(const Ran& ran)
{
    bool opalin = false;
    for (const auto& line : ran.lines)
    {
        EXPECT_FALSE(line.startsWith("korrin ")) << line;
        opalin = opalin || line.startsWith("opalin  ");
    }
    EXPECT_TRUE(opalin) << ran.lines.joinIntoString("\n");
}

void printsOnlyTheLastLine(const Ran& ran)
{
    EXPECT_EQ(ran.lines.size(), 1) << ran.lines.joinIntoString("\n");
}

const Behaviour behaviours[] = {
    {"PublicationTimeIsInSeconds", R"({"published": 1767225600})", {"--downloads"}, {"TZ=UTC"}, 0, newYear},
    {"ListSkipsANameEndingInDotDot",
     listedAs("a/.."),
     {"--downloads"},
     {"TZ=UTC"},
     0,
     newYear,
     listsOpalinButNotKorrin},
    {"ListSkipsANameEndingInASlash",
     listedAs("linux/"),
     {"--downloads"},
     {"TZ=UTC"},
     0,
     newYear,
     listsOpalinButNotKorrin},
    {"ListSkipsANameLeadingUp",
     listedAs("../evil.zip"),
     {"--downloads"},
     {"TZ=UTC"},
     0,
     newYear,
     listsOpalinButNotKorrin},
    {"ListSkipsANameWithADotSegment",
     listedAs("x/./y.zip"),
     {"--downloads"},
     {"TZ=UTC"},
     0,
     newYear,
     listsOpalinButNotKorrin},
    {"InstallOfANameWithADotSegmentHasNoDownload",
     listedAs("plugins/../Korrin.zip"),
     {"--install", "korrin"},
     {},
     1,
     noDownload,
     printsOnlyTheLastLine},
    {"ArchiveWithALinkToAnAbsoluteFolderIsNotPlaced",
     R"({"products": {"korrin": "link_abs"}})",
     {"--install", "korrin"},
     {},
     1,
     "Could not unpack Korrin-link-abs.zip."},
    {"ArchiveWithALinkLeadingUpAndOutIsNotPlaced",
     R"({"products": {"korrin": "link_out"}})",
     {"--install", "korrin"},
     {},
     1,
     "Could not unpack Korrin-link-out.zip."},
};

class HostileServer : public qx::test::StandInServerSuite, public ::testing::WithParamInterface<Behaviour>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->why();
        ASSERT_TRUE(server->control(juce::JSON::parse(R"({"manifest": "ok", "accounts_open": true,
            "published": null, "listed_file": {}, "served_archive": {},
            "products": {"korrin": "ok", "opalin": "ok"}})")));

        const auto contents = installed().getChildFile("Contents");
        ASSERT_TRUE(contents.getChildFile("Resources").createDirectory());
        ASSERT_TRUE(contents.getChildFile("Resources/moduleinfo.json").replaceWithText(R"({"Version": "0.9.0"})"));
        ASSERT_TRUE(contents.getChildFile("old-marker").replaceWithText("old"));
    }

    juce::File pluginRoot() const { return home.home().getChildFile("plugins"); }
    juce::File installed() const { return pluginRoot().getChildFile("user/.vst3/Korrin.vst3"); }

    qx::test::TempHome home;
};

TEST_P(HostileServer, EndsWellAndKeepsTheDiskSafe)
{
    const auto& row = GetParam();
    ASSERT_TRUE(server->control(juce::JSON::parse(row.control))) << row.control;

    auto environment = row.environment;
    environment.add("QX_TESKAR_PLUGIN_ROOT=" + pluginRoot().getFullPathName());
    const auto ran = qx::test::runTeskar(row.arguments, {}, environment);

    EXPECT_EQ(ran.exitCode, row.exitCode) << ran.lines.joinIntoString("\n");
    ASSERT_FALSE(ran.lines.isEmpty());
    EXPECT_EQ(ran.lines[ran.lines.size() - 1], row.lastLine);
    if (row.check)
        row.check(ran);

    EXPECT_EQ(installed().getChildFile("Contents/old-marker").loadFileAsString(), "old");
    for (const auto& entry :
         pluginRoot().findChildFiles(juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        EXPECT_FALSE(entry.isSymbolicLink()) << entry.getFullPathName();
    EXPECT_TRUE(
        juce::File(std::getenv("TMPDIR")).findChildFiles(juce::File::findDirectories, false, "qxteskar-*").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Behaviours, HostileServer, ::testing::ValuesIn(behaviours),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
