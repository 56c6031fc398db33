// Installs against the stand-in server into a plug-in root inside a temporary home. After every
// case the plug-in folders hold either the old bundle or the new one, never a half copy, and no
// scratch folder is left.
#include "core/Installer.h"
#include "core/Products.h"
#include "support/StandInServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using qx::test::ScopedEnv;

// Reads the file on each call and trims it, because a trailing newline would make every comparison
// with a bundle's version fail.
juce::String buildVersion()
{
    return juce::File(QX_SOURCE_DIR "/VERSION").loadFileAsString().trim();
}

// Quotes a path as one shell word. Each apostrophe closes the quote, adds an escaped apostrophe
// and reopens it, so plug'in becomes 'plug'\''in'. The cases use it both to predict the
// installer's command and to build their own zip command.
juce::String quoted(const juce::File& f)
{
    return "'" + f.getFullPathName().replace("'", "'\\''") + "'";
}

const juce::String incomplete = "The download is incomplete or damaged; nothing was installed. Try again.";

// Fixture that gives each case its own home and plug-in root and replaces two hooks of the
// installer: the runner of administrator commands and the probe for write access. A case steers
// them through elevated and systemLocked, and reads back what happened from commands and progress.
class InstallerTest : public qx::test::StandInServerSuite
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << server->why().toStdString();
        // Each case starts from the same switches, whatever mode or served archive an earlier case
        // asked for.
        server->control(juce::JSON::parse(
            R"({"manifest": "ok", "products": {"korrin": "ok", "opalin": "ok"}, "served_archive": {}})"));
        // The installer works from the cached download list, so a list must be fetched before any
        // install. Cases that change a switch fetch again for the same reason.
        ASSERT_TRUE(qxt::fetchManifest().ok);

        // The hook records the command and then calls through the elevated member, not a copy of
        // it, so a case can assign a new function after SetUp and still have it used.
        previousRunner = qxt::setElevatedRunner(
            [this](const juce::String& command, juce::String& output)
            {
                commands.add(command);
                return elevated(command, output);
            });
        previousProbe = qxt::setWriteProbe(
            [this](const juce::File& f)
            {
                if (systemLocked && f.isAChildOf(root.getChildFile("system")))
                    return false;
                return f.hasWriteAccess();
            });
    }

    void TearDown() override
    {
        // Both hooks capture this fixture, so they have to be put back before it is destroyed.
        qxt::setElevatedRunner(previousRunner);
        qxt::setWriteProbe(previousProbe);
        EXPECT_TRUE(scratchFolders().isEmpty()) << scratchFolders().joinIntoString(", ").toStdString();
        // Entries other than the two bundles count as leftovers, for example a Korrin.vst3.new
        // from an interrupted replacement. A folder that was not created yields no entries and
        // passes.
        for (auto& folder : {systemVst3(), userVst3()})
            for (auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
                EXPECT_TRUE(entry.getFileName() == "Korrin.vst3" || entry.getFileName() == "Opalin.vst3")
                    << "left behind: " << entry.getFullPathName();
    }

    // TMPDIR is read at each call, so a case that points it elsewhere for a while also moves this
    // search. Only direct children with the scratch prefix are listed.
    juce::StringArray scratchFolders() const
    {
        juce::StringArray found;
        for (auto& f :
             juce::File(std::getenv("TMPDIR")).findChildFiles(juce::File::findDirectories, false, "qxteskar-*"))
            found.add(f.getFullPathName());
        return found;
    }

    // Neither of these two folders is created in SetUp. Whether the system folder exists decides
    // where a first install goes, so a case makes it only when it wants it.
    juce::File systemVst3() const { return root.getChildFile("system/usr/local/lib/vst3"); }
    juce::File userVst3() const { return root.getChildFile("user/.vst3"); }

    /** A previous install: a bundle with an older version and a file the new one lacks. */
    static juce::File oldBundle(const juce::File& folder, const juce::String& name = "Korrin")
    {
        auto b = folder.getChildFile(name + ".vst3");
        // Creates the missing parents too, so making an old bundle also brings the plug-in folder
        // itself into being.
        b.getChildFile("Contents/Resources").createDirectory();
        b.getChildFile("Contents/Resources/moduleinfo.json").replaceWithText(R"({"Version": "0.9.0"})");
        b.getChildFile("Contents/old-marker").replaceWithText("old");
        return b;
    }

    // Needs the marker and the old version together, so a bundle that was partly overwritten
    // counts as neither old nor new.
    static bool isOld(const juce::File& bundle)
    {
        return bundle.getChildFile("Contents/old-marker").existsAsFile() && qxt::plistVersion(bundle) == "0.9.0";
    }

    // The missing marker shows that the folder was replaced and not merged into. The size limit
    // rejects an empty or badly truncated library, and the version must be that of this source
    // tree.
    static bool isNew(const juce::File& bundle, const juce::String& name = "Korrin")
    {
        return !bundle.getChildFile("Contents/old-marker").exists() &&
               bundle.getChildFile("Contents/x86_64-linux/" + name + ".so").getSize() > 100000 &&
               qxt::plistVersion(bundle) == buildVersion();
    }

    // Installs with a callback that appends to progress under the lock, since the stalled case
    // runs this on a pool thread while the test thread reads the same vector. Values pile up over
    // repeated calls within one case.
    qxt::Result install(const juce::String& id = "korrin")
    {
        return qxt::installProduct(id,
                                   [this](double p)
                                   {
                                       std::lock_guard<std::mutex> lock(progressLock);
                                       progress.push_back(p);
                                   });
    }

    // The order of these members matters: root is derived from home, and rootEnv publishes the
    // path of root. Destruction runs the other way, so the variable is restored before the home
    // goes.
    qx::test::TempHome home;
    // The apostrophe and the space put the quoting of paths in shell commands to the test in each
    // case that runs one.
    juce::File root = home.home().getChildFile("plug'in root");
    ScopedEnv rootEnv{"QX_TESKAR_PLUGIN_ROOT", root.getFullPathName()};
    bool systemLocked = false;
    // By default the administrator command runs in a plain shell without raised rights, and its
    // outcome is reduced to status 0 or 1. Cases that need a refusal or a special status assign
    // their own function.
    std::function<int(const juce::String&, juce::String&)> elevated =
        [](const juce::String& command, juce::String& output)
    {
        juce::String out;
        const bool ok = qxt::runQuiet({"/bin/sh", "-c", command}, &out);
        output = out;
        return ok ? 0 : 1;
    };
    juce::StringArray commands;
    std::mutex progressLock;
    std::vector<double> progress;
    qxt::ElevatedRunner previousRunner;
    qxt::WriteProbe previousProbe;
};

// With no system folder, the user folder is chosen and the system one is not created on the way.
TEST_F(InstallerTest, FreshInstallGoesToTheUserFolderWhenTheSystemFolderIsMissing)
{
    const auto r = install();
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "Korrin " + buildVersion() + " installed (VST3). Rescan plug-ins in your DAW if it is open.");
    EXPECT_TRUE(isNew(userVst3().getChildFile("Korrin.vst3")));
    EXPECT_FALSE(systemVst3().exists());
    EXPECT_TRUE(commands.isEmpty());

    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    // std::find compares exactly, so 0.93 must be reported as that very value. Together with the
    // order and the check on the third value from the end, this fixes the tail of the sequence as
    // 0.9, 0.93, 1.0.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 0.93), progress.end());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Compared with a tolerance, unlike the two steps after it, so a rounding error in a computed
    // fraction does not matter.
    EXPECT_NEAR(progress[progress.size() - 3], 0.9, 1e-9);

    const auto found = qxt::findInstalled(*qxt::findProduct("korrin"));
    EXPECT_EQ(found.version, buildVersion());
    EXPECT_EQ(qxt::installedSummary(*qxt::findProduct("korrin")), "VST3 " + buildVersion());
}

// An existing writable system folder wins over the user folder, which is then not created.
TEST_F(InstallerTest, FreshInstallIntoAWritableSystemFolder)
{
    systemVst3().createDirectory();
    const auto r = install("opalin");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(isNew(systemVst3().getChildFile("Opalin.vst3"), "Opalin"));
    EXPECT_FALSE(userVst3().exists());
}

// An update goes to each place that already holds a copy, not just to the folder a first install
// would choose. Both are writable here, so no administrator command may run.
TEST_F(InstallerTest, UpdateReplacesEveryInstalledCopy)
{
    oldBundle(systemVst3());
    oldBundle(userVst3());
    const auto r = install();
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(isNew(systemVst3().getChildFile("Korrin.vst3")));
    EXPECT_TRUE(isNew(userVst3().getChildFile("Korrin.vst3")));
    EXPECT_TRUE(commands.isEmpty());
}

// A rename cannot cross file systems, so an installer that only renamed out of the scratch folder
// would fail here. That failure must not be taken for missing rights and lead to an administrator
// prompt.
TEST_F(InstallerTest, UpdateWithTheScratchFolderOnAnotherFileSystemNeedsNoAdministrator)
{
    const juce::File shm("/dev/shm");
    if (!shm.isDirectory() || !shm.hasWriteAccess())
        GTEST_SKIP() << "no second file system for temporary files";
    const auto tmp = shm.getNonexistentChildFile("qx-tmp", "");
    ASSERT_TRUE(tmp.createDirectory());
    {
        // The inner scope restores TMPDIR before the folder is deleted and before TearDown looks
        // for scratch folders. TearDown then searches the usual place, which is why this block
        // checks for itself that the other one is empty.
        ScopedEnv env("TMPDIR", tmp.getFullPathName());
        oldBundle(userVst3());
        const auto r = install();
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_TRUE(isNew(userVst3().getChildFile("Korrin.vst3")));
        EXPECT_TRUE(commands.isEmpty());
        EXPECT_EQ(tmp.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    }
    tmp.deleteRecursively();
}

TEST_F(InstallerTest, FailedDownloadsLeaveTheOldBundle)
{
    struct Row
    {
        const char* mode;
        juce::String message;
    };
    // A cut transfer and a wrong digest give the same message, while a file whose size differs
    // from the list has its own. The last row downloads well but holds no bundle of the expected
    // name.
    const Row rows[] = {
        {"cut", incomplete},
        {"badhash", incomplete},
        {"bigger", "The download is not what the server listed; nothing was installed."},
        {"missing", "The download failed (HTTP 404)."},
        {"nobundle", "Korrin-" + buildVersion() + "-partial.zip does not hold Korrin.vst3."},
    };
    // One old bundle serves all rows, because each failure has to leave it intact for the next.
    const auto bundle = oldBundle(userVst3());
    for (auto& row : rows)
    {
        SCOPED_TRACE(row.mode);
        ASSERT_TRUE(
            server->control(juce::JSON::parse(R"({"products": {"korrin": ")" + juce::String(row.mode) + "\"}}")));
        // Fetched after the switch, so that the install uses the list the server gives in this
        // mode.
        ASSERT_TRUE(qxt::fetchManifest().ok);
        const auto r = install();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, row.message);
        EXPECT_TRUE(isOld(bundle));
        EXPECT_TRUE(scratchFolders().isEmpty());
    }
    EXPECT_TRUE(commands.isEmpty());
}

// The install runs as a thread pool job, so that asking the job to stop is the only thing that can
// end the hanging transfer within the test.
TEST_F(InstallerTest, StalledDownloadIsStoppedWithItsJob)
{
    const auto bundle = oldBundle(userVst3());
    ASSERT_TRUE(server->control(juce::JSON::parse(R"({"products": {"korrin": "stall"}})")));
    ASSERT_TRUE(qxt::fetchManifest().ok);

    struct Job : juce::ThreadPoolJob
    {
        explicit Job(InstallerTest& t) : juce::ThreadPoolJob("install"), test(t) {}
        JobStatus runJob() override
        {
            result = test.install();
            // Set after result is written. The flag is atomic, so once the test thread sees it
            // true it can read result without a lock.
            done = true;
            return jobHasFinished;
        }
        InstallerTest& test;
        qxt::Result result;
        std::atomic<bool> done{false};
    };
    juce::ThreadPool pool(1);
    Job job(*this);
    // The false keeps ownership here: the job lives on this stack and the pool must not delete it.
    pool.addJob(&job, false);

    // Wait until the first bytes arrived, so the job is stuck in the stalled transfer.
    for (int i = 0; i < 1200; ++i)
    {
        {
            // The lock sits in its own block so that it is released before the sleep; otherwise
            // the progress callback would be held up for most of the wait. The loop gives up after
            // 1200 rounds of 50 ms, about a minute.
            std::lock_guard<std::mutex> lock(progressLock);
            if (!progress.empty())
                break;
        }
        juce::Thread::sleep(50);
    }
    // Still unfinished after a further 300 ms, the job is hanging in the transfer and has not just
    // been caught on its way to a normal end.
    juce::Thread::sleep(300);
    ASSERT_FALSE(job.done.load());
    // Signals the job to exit and waits up to 60 seconds. True means it left the pool in that
    // time, so its result is final.
    EXPECT_TRUE(pool.removeJob(&job, true, 60000));
    ASSERT_TRUE(job.done.load());
    EXPECT_EQ(job.result.message, "Download stopped.");
    EXPECT_TRUE(isOld(bundle));
}

// Two copies are updated but only the locked one needs rights, so exactly one command is expected
// and it names the system folder alone.
TEST_F(InstallerTest, UnwritableSystemFolderGoesThroughOneAdministratorCommand)
{
    systemLocked = true;
    const auto system = oldBundle(systemVst3());
    const auto user = oldBundle(userVst3());
    juce::StringArray scratchSeen;
    // The scratch folder exists only during the install, so its name has to be noted while the
    // command runs. The expected command below is built from it.
    elevated = [&scratchSeen, this](const juce::String& command, juce::String& output)
    {
        for (auto& s : scratchFolders())
            scratchSeen.add(s);
        juce::String out;
        const bool ok = qxt::runQuiet({"/bin/sh", "-c", command}, &out);
        output = out;
        return ok ? 0 : 1;
    };

    const auto r = install();
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(isNew(system));
    EXPECT_TRUE(isNew(user));

    ASSERT_EQ(commands.size(), 1);
    ASSERT_EQ(scratchSeen.size(), 1);
    const juce::File scratch(scratchSeen[0]);
    const auto t = systemVst3().getChildFile("Korrin.vst3");
    const auto fresh = systemVst3().getChildFile("Korrin.vst3.new");
    const auto src = scratch.getChildFile("x/Korrin.vst3");
    // The chain stops at the first failure, so the old bundle is removed only once a full copy
    // stands beside it. Copying to the .new name in the same folder leaves only a rename for the
    // last step. A stale .new is cleared first, or cp would copy into it.
    EXPECT_EQ(commands[0], "/bin/mkdir -p -- " + quoted(systemVst3()) + " && /bin/rm -rf -- " + quoted(fresh) +
                               " && /bin/cp -a -- " + quoted(src) + " " + quoted(fresh) + " && /bin/rm -rf -- " +
                               quoted(t) + " && /bin/mv -f -- " + quoted(fresh) + " " + quoted(t));
    // Checks the escaping against a literal, so a mistake shared by quoted() and the installer
    // would still show.
    EXPECT_TRUE(commands[0].contains("plug'\\''in root"));
}

// Unlike an update, a first install has nothing in the system folder to replace, so it turns to
// the user folder without asking for an administrator.
TEST_F(InstallerTest, FirstInstallIntoALockedSystemFolderUsesTheUserFolder)
{
    systemLocked = true;
    systemVst3().createDirectory();
    const auto r = install();
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(isNew(userVst3().getChildFile("Korrin.vst3")));
    EXPECT_TRUE(commands.isEmpty());
}

TEST_F(InstallerTest, FailedOrCancelledAdministratorCommandKeepsTheOldBundle)
{
    struct Row
    {
        const char* what;
        std::function<int(const juce::String&, juce::String&)> run;
        juce::String message;
    };
    const Row rows[] = {
        {"copy fails",
         [](const juce::String& command, juce::String& output)
         {
             // As if the copy ran out of space: everything before it runs, the copy fails.
             juce::String out;
             // With cp replaced, the shell still runs the mkdir and the removal of a stale copy,
             // then reaches /bin/false, which ignores its arguments and fails. The removal of the
             // old bundle behind the next && is not reached.
             const bool ok = qxt::runQuiet({"/bin/sh", "-c", command.replace("/bin/cp -a -- ", "/bin/false ")}, &out);
             output = "cp: error writing: No space left on device\n";
             return ok ? 0 : 1;
         },
         "Could not install: cp: error writing: No space left on device"},
        {"prompt dismissed", [](const juce::String&, juce::String&) { return 126; }, "Installation cancelled."},
        {"not authorised", [](const juce::String&, juce::String&) { return 127; }, "Installation cancelled."},
        {"prompt tool missing", [](const juce::String&, juce::String&) { return -1; },
         "Could not install: the administrator command failed (status -1)."},
    };
    // A locked system folder that already holds a bundle is what sends the install through the
    // administrator command.
    systemLocked = true;
    const auto system = oldBundle(systemVst3());
    for (auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        elevated = row.run;
        const auto r = install();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, row.message);
        EXPECT_TRUE(isOld(system));
        EXPECT_TRUE(scratchFolders().isEmpty());
    }
}

TEST_F(InstallerTest, ABundleWithLinksLeadingOutIsNotPlaced)
{
    struct Row
    {
        const char* archive;
        std::vector<std::pair<const char*, juce::String>> links; // inside Korrin.vst3: place, target
        bool installs;
    };
    const auto temporary = juce::File(std::getenv("TMPDIR")).getFullPathName();
    // The links are judged by where they really lead. In etc.zip, three steps up from
    // Contents/Resources pass the bundle's top. In around.zip, top/../etc reads as if it stayed in
    // Contents, but top leads to the bundle itself, so the next step up leaves it. Both links of
    // inner.zip stay inside and must be accepted.
    const Row rows[] = {
        {"absolute.zip", {{"Contents/tmp", temporary}}, false},
        {"etc.zip", {{"Contents/Resources/etc", "../../../etc"}}, false},
        {"around.zip", {{"Contents/top", ".."}, {"Contents/out", "top/../etc"}}, false},
        {"inner.zip", {{"Contents/lib.so", "x86_64-linux/Korrin.so"}, {"Contents/Current", "Resources"}}, true},
    };

    const auto stage = home.home().getChildFile("stage");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.archive);
        // Made anew for each row, since the end of the loop deletes whatever was placed.
        const auto bundle = oldBundle(userVst3());

        // The archive as a packer makes it: the links stored as links.
        stage.deleteRecursively();
        const auto made = stage.getChildFile("Korrin.vst3");
        ASSERT_TRUE(made.getChildFile("Contents/Resources").createDirectory());
        ASSERT_TRUE(made.getChildFile("Contents/Resources/moduleinfo.json").replaceWithText(R"({"Version": "2.0.0"})"));
        ASSERT_TRUE(made.getChildFile("Contents/x86_64-linux").createDirectory());
        ASSERT_TRUE(made.getChildFile("Contents/x86_64-linux/Korrin.so").replaceWithText("code"));
        for (const auto& [at, target] : row.links)
            ASSERT_TRUE(juce::File::createSymbolicLink(made.getChildFile(at), target, false));
        const auto archive = home.home().getChildFile(row.archive);
        // zip adds to an archive that already exists, so an old one has to go first.
        archive.deleteFile();
        ASSERT_TRUE(qxt::runQuiet(
            {"/bin/sh", "-c",
             "cd " + quoted(stage) + " && /usr/bin/zip -q -r --symlinks " + quoted(archive) + " Korrin.vst3"},
            nullptr));

        auto control = juce::JSON::parse(R"({"served_archive": {}})");
        // The object is shared by reference, so setting the property here changes control itself.
        // The path is escaped when the JSON is written.
        control["served_archive"].getDynamicObject()->setProperty("korrin", archive.getFullPathName());
        ASSERT_TRUE(server->control(control));
        ASSERT_TRUE(qxt::fetchManifest().ok);

        const auto r = install();
        const auto placed = userVst3().getChildFile("Korrin.vst3");
        if (row.installs)
        {
            EXPECT_TRUE(r.ok) << r.message;
            // isNew does not fit here: this bundle has its own version and a library of four
            // bytes.
            EXPECT_EQ(qxt::plistVersion(placed), "2.0.0");
            // The link must arrive as a link, not as a copy of the folder it points to.
            EXPECT_TRUE(placed.getChildFile("Contents/Current").isSymbolicLink());
        }
        else
        {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, "Could not unpack " + juce::String(row.archive) + ".");
            EXPECT_TRUE(isOld(placed));
        }
        EXPECT_TRUE(scratchFolders().isEmpty());
        placed.deleteRecursively();
    }
    EXPECT_TRUE(commands.isEmpty());
}

// Ids are matched exactly, so Korrin with a capital is as unknown as an empty one. The empty
// progress list shows that the refusal comes before any download step.
TEST_F(InstallerTest, NothingToDownload)
{
    for (auto* id : {"teskar", "Korrin", "", "installer"})
    {
        SCOPED_TRACE(id);
        const auto r = install(id);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "There is no download for this plug-in yet.");
    }
    EXPECT_TRUE(progress.empty());
}

TEST_F(InstallerTest, DownloadChecksTheFileNameBeforeAnyRequest)
{
    const auto target = home.home().getChildFile("target.zip");
    const auto sha = juce::String::repeatedString("0", 64);
    for (auto* name : {"../manifest.qxm", "plugins/../../v1/account/login", "plugins/", "plugins/.", "./x.zip",
                       "/x.zip", "a//b.zip"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(qxt::isSafePackageName(name));
        // Calls download directly with a package built by hand, so the check of names in the
        // list's parser is not involved. Digest and size have a usable shape, which leaves the
        // name as the reason to refuse.
        const auto r = qxt::download({name, sha, "1", 10}, target, {});
        EXPECT_EQ(r.message, "There is no download for this plug-in yet.");
        EXPECT_FALSE(target.exists());
    }
    // Dots are refused only when they make up a whole segment as . or .., so ..b and c.. are
    // ordinary names.
    for (auto* name : {"x.zip", "plugins/Korrin-1.0.0-linux.zip", "a/..b/c..", "...zip"})
        EXPECT_TRUE(qxt::isSafePackageName(name)) << name;
}
} // namespace

// Slashes stay as separators while each segment is percent-encoded byte by byte: the two UTF-8
// bytes of an accented letter give %C3%A9, and a bare % becomes %25. The slash at the end of the
// server address must not be doubled.
TEST(DownloadUrl, EncodesEachSegment)
{
    ScopedEnv env("QX_TESKAR_SERVER", "https://example.com/");
    struct Row
    {
        const char* file;
        const char* url;
    };
    const Row rows[] = {
        {"plugins/Korrin-1.0.0.zip", "https://example.com/v1/downloads/plugins/Korrin-1.0.0.zip"},
        {"a b/c?d#e.zip", "https://example.com/v1/downloads/a%20b/c%3Fd%23e.zip"},
        {"caf\xc3\xa9.zip", "https://example.com/v1/downloads/caf%C3%A9.zip"},
        {"100%.zip", "https://example.com/v1/downloads/100%25.zip"},
    };
    for (auto& row : rows)
        EXPECT_EQ(qxt::downloadUrl(juce::String::fromUTF8(row.file)), row.url) << row.file;
}

TEST(ScratchFolder, IsNewPrivateAndUnguessable)
{
    qx::test::TempHome home;
    const auto a = qxt::scratchFolder();
    const auto b = qxt::scratchFolder();
    ASSERT_TRUE(a.isDirectory());
    ASSERT_TRUE(b.isDirectory());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.getParentDirectory(), juce::File(std::getenv("TMPDIR")));
    for (auto& f : {a, b})
    {
        const auto name = f.getFileName();
        ASSERT_TRUE(name.startsWith("qxteskar-"));
        // The prefix is 9 characters long, and what follows are the 32 digits of a random UUID
        // without dashes. In a version 4 UUID digit 12 is 4 and digit 16 is one of 8, 9, a or b,
        // as checked below.
        const auto digits = name.substring(9);
        EXPECT_EQ(digits.length(), 32);
        EXPECT_TRUE(digits.containsOnly("0123456789abcdef"));
        EXPECT_EQ(digits[12], '4');
        EXPECT_TRUE(juce::String("89ab").containsChar(digits[16]));
        struct stat s
        {
        };
        ::stat(f.getFullPathName().toRawUTF8(), &s);
        // The mask keeps the permission bits and drops the file type. 0700 gives access to the
        // owner alone.
        EXPECT_EQ(s.st_mode & 0777, 0700u);
    }
    a.deleteRecursively();
    b.deleteRecursively();
}
