// The Debian package, built from this build the way a release is, then read back with dpkg-deb
// and checked with lintian, Debian's own package checker.
#include "Launch.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <map>
#include <memory>

namespace
{
struct Output
{
    int exitCode = -1;
    juce::String text;
};

Output runProgram(const juce::StringArray& arguments, const juce::File& folder = {})
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    if (folder != juce::File())
        folder.setAsCurrentWorkingDirectory();
    juce::ChildProcess child;
    Output out;
    if (child.start(arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        out.text = child.readAllProcessOutput();
        if (child.waitForProcessToFinish(600000))
            out.exitCode = (int)child.getExitCode();
    }
    here.setAsCurrentWorkingDirectory();
    return out;
}

/** One paragraph of a Debian control-style file: field name to value, continuation lines joined
    with newlines, " ." lines as empty lines. */
using Paragraph = std::map<juce::String, juce::String>;

std::vector<Paragraph> paragraphsOf(const juce::String& text)
{
    std::vector<Paragraph> paragraphs(1);
    juce::String field;
    for (const auto& line : juce::StringArray::fromLines(text))
    {
        if (line.trim().isEmpty())
        {
            if (!paragraphs.back().empty())
                paragraphs.emplace_back();
            continue;
        }
        if (line.startsWithChar(' ') && field.isNotEmpty())
            paragraphs.back()[field] << "\n" << (line == " ." ? juce::String() : line.substring(1));
        else
        {
            field = line.upToFirstOccurrenceOf(":", false, false);
            paragraphs.back()[field] = line.fromFirstOccurrenceOf(":", false, false).trim();
        }
    }
    if (paragraphs.back().empty())
        paragraphs.pop_back();
    return paragraphs;
}

juce::MemoryBlock gunzip(const juce::File& file, juce::String& text)
{
    juce::MemoryBlock raw;
    file.loadFileAsData(raw);
    juce::MemoryInputStream in(raw, false);
    juce::GZIPDecompressorInputStream unzipped(&in, false, juce::GZIPDecompressorInputStream::gzipFormat);
    text = unzipped.readEntireStreamAsString();
    return raw;
}

/** The package, made once for the suite, and its files unpacked into a folder. */
class DebianPackage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<qx::test::TempHome>();
        const auto packages = home->home().getChildFile("packages");
        const juce::File build(QX_BUILD_DIR);
        made = runProgram({"cpack", "-G", "DEB", "--config", build.getChildFile("CPackConfig.cmake").getFullPathName(),
                           "-B", packages.getFullPathName()},
                          build);
        deb = packages.getChildFile("qx-teskar_" QX_VERSION_TEXT "_amd64.deb");
        tree = home->home().getChildFile("tree");
        if (deb.existsAsFile())
            unpacked = runProgram({"dpkg-deb", "-x", deb.getFullPathName(), tree.getFullPathName()});
    }

    static void TearDownTestSuite() { home.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(made.exitCode, 0) << made.text;
        ASSERT_TRUE(deb.existsAsFile()) << made.text;
    }

    static inline std::unique_ptr<qx::test::TempHome> home;
    static inline Output made, unpacked;
    static inline juce::File deb, tree;
};

TEST_F(DebianPackage, HoldsTheProgramItsResourcesAMenuEntryAndTheCommandLink)
{
    const auto contents = runProgram({"dpkg-deb", "--contents", deb.getFullPathName()});
    ASSERT_EQ(contents.exitCode, 0) << contents.text;

    // mode, then path (and link target) of each entry
    std::map<juce::String, juce::String> entries;
    for (const auto& line : juce::StringArray::fromLines(contents.text))
    {
        const auto fields = juce::StringArray::fromTokens(line, " ", {});
        if (fields.size() < 6)
            continue;
        entries[line.fromFirstOccurrenceOf(" ./", false, false)
                    .upToFirstOccurrenceOf(" ->", false, false)
                    .trimCharactersAtEnd("/")] =
            fields[0] + (line.contains(" -> ") ? " -> " + line.fromLastOccurrenceOf(" -> ", false, false) : "");
    }

    const std::vector<std::pair<juce::String, juce::String>> expected{
        {"opt/qx-teskar/bin/qx-teskar", "-rwxr-xr-x"},
        {"opt/qx-teskar/Resources/uninstall.sh", "-rwxr-xr-x"},
        {"usr/bin/qx-teskar", "lrwxrwxrwx -> /opt/qx-teskar/bin/qx-teskar"},
        {"usr/share/applications/qx-teskar.desktop", "-rw-r--r--"},
        {"usr/share/icons/hicolor/256x256/apps/qx-teskar.png", "-rw-r--r--"},
        {"usr/share/doc/qx-teskar/copyright", "-rw-r--r--"},
        {"usr/share/doc/qx-teskar/changelog.gz", "-rw-r--r--"},
        {"usr/share/man/man1/qx-teskar.1.gz", "-rw-r--r--"},
    };
    for (const auto& [path, mode] : expected)
    {
        SCOPED_TRACE(path);
        ASSERT_TRUE(entries.count(path) == 1) << contents.text;
        EXPECT_EQ(entries[path], mode);
    }
    for (const auto& [path, mode] : entries)
        EXPECT_TRUE(path == "opt" || path == "usr" || path.startsWith("opt/qx-teskar") || path.startsWith("usr/bin") ||
                    path.startsWith("usr/share"))
            << path;

    EXPECT_EQ(runProgram({"dpkg-deb", "-f", deb.getFullPathName(), "Package"}).text.trim(), "qx-teskar");
    EXPECT_EQ(runProgram({"dpkg-deb", "-f", deb.getFullPathName(), "Version"}).text.trim(), QX_VERSION_TEXT);

    // What the menu shows, and that the installed program finds its resources beside it.
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.text;
    const auto desktop = tree.getChildFile("usr/share/applications/qx-teskar.desktop").loadFileAsString();
    EXPECT_TRUE(desktop.contains("\nExec=/usr/bin/qx-teskar\n")) << desktop;
    EXPECT_TRUE(desktop.contains("\nIcon=qx-teskar\n")) << desktop;
    EXPECT_TRUE(desktop.contains("\nName=QX Teskar\n")) << desktop;
    const auto icon =
        juce::ImageFileFormat::loadFrom(tree.getChildFile("usr/share/icons/hicolor/256x256/apps/qx-teskar.png"));
    EXPECT_EQ(icon.getWidth(), 256);
    EXPECT_EQ(icon.getHeight(), 256);

    const auto status = runProgram({tree.getChildFile("opt/qx-teskar/bin/qx-teskar").getFullPathName(), "--status"});
    EXPECT_EQ(status.exitCode, 0) << status.text;
    EXPECT_TRUE(status.text.contains("Korrin")) << status.text;
}
TEST_F(DebianPackage, LintianFindsNothingButTheVendorFilesInOpt)
{
    // The program and its uninstall script stay in /opt, as a vendor's package keeps them. Every
    // other finding counts, down to the informational ones: among those are the missing hardening
    // of the program and sections a proper strip removes.
    const auto ran = runProgram({"lintian", "--display-info", "--fail-on", "none", deb.getFullPathName()});
    ASSERT_EQ(ran.exitCode, 0) << ran.text;
    int inOpt = 0;
    for (const auto& line : juce::StringArray::fromLines(ran.text))
    {
        if (!line.startsWith("E: ") && !line.startsWith("W: ") && !line.startsWith("I: "))
            continue;
        if (line.contains(": dir-or-file-in-opt "))
            ++inOpt;
        else
            ADD_FAILURE() << line;
    }
    EXPECT_GT(inOpt, 0) << "lintian did not look at the package:\n" << ran.text;
}

TEST_F(DebianPackage, ProgramChecksTheGuardsOfItsStackFrames)
{
    // Lintian does not look for the stack protector; a protected program calls the C library's
    // handler when a frame's guard has been overwritten.
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.text;
    const auto program = tree.getChildFile("opt/qx-teskar/bin/qx-teskar");
    const auto symbols = runProgram({"readelf", "--dyn-syms", "--wide", program.getFullPathName()});
    ASSERT_EQ(symbols.exitCode, 0) << symbols.text;
    EXPECT_TRUE(symbols.text.contains(" UND __stack_chk_fail@")) << symbols.text.substring(0, 4000);
}

TEST_F(DebianPackage, ManualPageShowsEveryOptionOfTheUsageText)
{
    // The usage text: "usage: " and the options separated by " | ", over indented lines.
    const auto usage = qx::test::runTeskar({"--help"});
    ASSERT_EQ(usage.exitCode, 2);
    ASSERT_FALSE(usage.lines.isEmpty());
    ASSERT_TRUE(usage.lines[0].startsWith("usage: ")) << usage.lines[0];
    juce::StringArray forms;
    for (const auto& line : usage.lines)
        forms.addLines(line.fromFirstOccurrenceOf("usage: ", false, false).trim().isNotEmpty()
                           ? line.fromFirstOccurrenceOf("usage: ", false, false).trim().replace(" | ", "\n")
                           : line.trim().replace(" | ", "\n"));
    ASSERT_GE(forms.size(), 8) << usage.lines.joinIntoString("\n");

    // The page as man shows it, on lines wide enough that no form is broken.
    const qx::test::ScopedEnv width("MANWIDTH", "200");
    const auto page = runProgram({"man", "--no-hyphenation", "--no-justification", "-l",
                                  tree.getChildFile("usr/share/man/man1/qx-teskar.1.gz").getFullPathName()});
    ASSERT_EQ(page.exitCode, 0) << page.text;
    juce::StringArray shown;
    for (const auto& line : juce::StringArray::fromLines(page.text))
        shown.add(line.trim());
    ASSERT_TRUE(shown[0].startsWith("QX-TESKAR(1)")) << page.text;

    for (auto form : forms)
    {
        // "--sign-in EMAIL (password on stdin)": the remark is the page's to explain.
        form = form.upToFirstOccurrenceOf(" (", false, false);
        SCOPED_TRACE(form);
        EXPECT_TRUE(shown.contains("qx-teskar " + form)) << page.text; // in the synopsis
        EXPECT_TRUE(shown.contains(form)) << page.text;                // heading its description
    }
    EXPECT_TRUE(shown.contains("qx-teskar")); // the window
}

TEST_F(DebianPackage, CopyrightNamesTheProgramsLicenceAndEveryBundledFonts)
{
    const auto text = tree.getChildFile("usr/share/doc/qx-teskar/copyright").loadFileAsString();
    const auto paragraphs = paragraphsOf(text);
    ASSERT_FALSE(paragraphs.empty()) << text;
    EXPECT_EQ(paragraphs[0].count("Format") == 1 ? paragraphs[0].at("Format") : juce::String(),
              "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");

    const auto licenceOf = [&paragraphs](const juce::String& file)
    {
        for (const auto& p : paragraphs)
            if (p.count("Files") == 1 && juce::StringArray::fromTokens(p.at("Files"), " \n", {}).contains(file))
                return p.at("License");
        return juce::String();
    };
    EXPECT_EQ(licenceOf("*"), "GPL-3.0-only");

    // Every typeface built into the program.
    const auto fonts = juce::File(QX_SOURCE_DIR)
                           .getChildFile("resources/fonts")
                           .findChildFiles(juce::File::findFiles, false, "*.ttf;*.otf");
    for (const auto& font : fonts)
    {
        SCOPED_TRACE(font.getFileName());
        EXPECT_EQ(licenceOf("resources/fonts/" + font.getFileName()), "OFL-1.1") << text;
    }

    // Each licence named has its text (or, for the GPL, the pointer to Debian's copy).
    for (const auto& p : paragraphs)
    {
        if (p.count("License") == 0)
            continue;
        const auto name = p.at("License").upToFirstOccurrenceOf("\n", false, false);
        SCOPED_TRACE(name);
        const bool hasText =
            std::any_of(paragraphs.begin(), paragraphs.end(),
                        [&name](const Paragraph& q) {
                            return q.size() == 1 && q.count("License") == 1 && q.at("License").startsWith(name + "\n");
                        });
        EXPECT_TRUE(hasText) << text;
    }
    EXPECT_TRUE(text.contains("/usr/share/common-licenses/GPL-3"));
    EXPECT_TRUE(text.contains("SIL OPEN FONT LICENSE Version 1.1"));
}

TEST_F(DebianPackage, ChangelogAndManualPageAreCompressedReproducibly)
{
    for (const auto path : {"usr/share/doc/qx-teskar/changelog.gz", "usr/share/man/man1/qx-teskar.1.gz"})
    {
        SCOPED_TRACE(path);
        juce::String text;
        const auto raw = gunzip(tree.getChildFile(path), text);
        ASSERT_GT(raw.getSize(), 10u);
        const auto* header = static_cast<const juce::uint8*>(raw.getData());
        EXPECT_EQ(header[3] & 0x08, 0);                              // no file name
        EXPECT_EQ(header[4] | header[5] | header[6] | header[7], 0); // no time stamp
        EXPECT_EQ(header[8], 2);                                     // best compression
        EXPECT_TRUE(text.isNotEmpty());
    }

    // The newest entry is this version's.
    juce::String changelog;
    gunzip(tree.getChildFile("usr/share/doc/qx-teskar/changelog.gz"), changelog);
    EXPECT_TRUE(changelog.startsWith("qx-teskar (" QX_VERSION_TEXT ") ")) << changelog;
}
} // namespace
