/*
 * Fetches a plug-in package, checks it and puts its bundles into the plug-in folders.
 * installProduct drives the sequence: download into a private scratch folder, unpack, check the
 * bundles, then place them. Where the user can write, placeDirectly tries first; the rest becomes
 * shell commands gathered in one list and run together with raised rights at the end. The scratch
 * folder must outlive that last step, because the commands copy from it. The elevated runner and
 * the write probe are process-wide slots that can be replaced, and an empty slot means the
 * built-in behaviour.
 */
#include "core/Installer.h"
#include "core/BundleTree.h"
#include "core/Http.h"
#include "core/Products.h"
#include "core/Server.h"
#include "core/Sha256.h"
#include "core/platform/Platform.h"
#include "core/platform/Spawn.h"

#include <openssl/rand.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace qxt
{
namespace
{
ElevatedRunner& elevatedRunner()
{
    static ElevatedRunner runner;
    return runner;
}

WriteProbe& writeProbe()
{
    static WriteProbe probe;
    return probe;
}

bool canWrite(const juce::File& f)
{
    if (auto& probe = writeProbe())
        return probe(f);
    return f.hasWriteAccess();
}

int runElevated(const juce::String& command, juce::String& output)
{
    if (auto& runner = elevatedRunner())
        return runner(command, output);
    return platform::runElevated(command, output);
}

bool entryExists(const juce::File& f)
{
    // exists() follows links and so misses a link whose target is gone; such an entry still
    // occupies the name.
    return f.exists() || f.isSymbolicLink();
}

juce::String lastSegment(const juce::String& file)
{
    return file.fromLastOccurrenceOf("/", false, false);
}

juce::String randomHex(int bytes)
{
    juce::HeapBlock<unsigned char> data((size_t)bytes);
    if (RAND_bytes(data, bytes) != 1)
        return {};
    return juce::String::toHexString(data, bytes, 0).toLowerCase();
}

juce::String noDownloadMessage()
{
    return "There is no download for this plug-in yet.";
}

/** Puts a fresh copy of a bundle at `target` through a sibling, so whatever fails on the
    way leaves the old bundle where it was. */
juce::String replaceThroughSibling(const juce::File& source, const juce::File& target)
{
    const auto q = [](const juce::File& f) { return shellQuote(f.getFullPathName()); };
    const auto fresh = target.getSiblingFile(target.getFileName() + ".new");
    // The && chain stops at the first failure, so the old bundle is removed after the copy has
    // succeeded and not before. The first remove clears a .new left by an earlier run.
    return platform::shellRemove(q(fresh)) + " && " + platform::shellCopy(q(source), q(fresh)) + " && " +
           platform::shellRemove(q(target)) + " && " + platform::shellMove(q(fresh), q(target));
}

/** Copies `source` to `target` in a folder we may write to. The old bundle is moved aside
    within its own folder (a move into the scratch folder fails across file systems) and is
    deleted only once the copy is complete. Returns false after a failed copy, with the old
    bundle back in place; appends to `privileged` when the old bundle could not be moved. */
bool placeDirectly(const juce::File& source, const juce::File& target, juce::StringArray& privileged)
{
    juce::File aside;
    if (entryExists(target))
    {
        aside = target.getSiblingFile("." + target.getFileName() + ".old-" + randomHex(8));
        if (::rename(target.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
        {
            // True here means deferred, not done: the replacement waits in the list for the
            // elevated run.
            privileged.add(replaceThroughSibling(source, target));
            return true;
        }
    }

    if (runQuiet(platform::copyCommand(source, target), nullptr))
    {
        if (aside != juce::File())
            aside.deleteRecursively();
        return true;
    }

    // A failed copy may have left part of the bundle, and the old one cannot be renamed back onto
    // a folder that is not empty.
    if (entryExists(target))
        target.deleteRecursively();
    if (aside != juce::File())
        ::rename(aside.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8());
    return false;
}
} // namespace

ElevatedRunner setElevatedRunner(ElevatedRunner runner)
{
    // The old slot is handed back so the caller can restore it later. Nothing locks the slot, so
    // swap it while no install is running.
    auto previous = std::move(elevatedRunner());
    elevatedRunner() = std::move(runner);
    return previous;
}

WriteProbe setWriteProbe(WriteProbe probe)
{
    auto previous = std::move(writeProbe());
    writeProbe() = std::move(probe);
    return previous;
}

juce::String shellQuote(const juce::String& text)
{
    // A single quote cannot be escaped inside single quotes, so the quoted text is closed, an
    // escaped quote added and the text reopened: it's becomes 'it'\''s'.
    return "'" + text.replace("'", "'\\''") + "'";
}

juce::String downloadUrl(const juce::String& file)
{
    juce::String encoded;
    const auto* raw = file.toRawUTF8();
    // Works on UTF-8 bytes, not characters: a space becomes %20 and é becomes %C3%A9. Slashes
    // stay, so folders in the file name remain path segments.
    for (size_t i = 0; i < file.getNumBytesAsUTF8(); ++i)
    {
        const auto c = (unsigned char)raw[i];
        if (juce::CharacterFunctions::isLetterOrDigit((char)c) && c < 128)
            encoded << (char)c;
        else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            encoded << (char)c;
        else
            encoded << "%" << juce::String::toHexString((int)c).paddedLeft('0', 2).toUpperCase();
    }
    return serverUrl() + "/v1/downloads/" + encoded;
}

juce::StringArray openFileCommand(const juce::File& file)
{
    return platform::openFileCommand(file);
}

juce::File scratchFolder()
{
    const auto parent = platform::temporaryFolder();
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        auto digits = randomHex(16);
        if (digits.length() != 32)
            break;
        // A random version-4 UUID without its dashes.
        const char variant = "89ab"[digits.substring(16, 17).getHexValue32() & 3];
        // Digits 12 and 16, counted from 0, are overwritten with the version and the variant. The
        // variant comes from the low two bits of the old digit 16: e is 14, 14 & 3 is 2, which
        // picks a.
        digits = digits.substring(0, 12) + "4" + digits.substring(13, 16) + juce::String::charToString(variant) +
                 digits.substring(17);

        const auto folder = parent.getChildFile("qxteskar-" + digits);
        // mkdir() fails on a name that exists, so success proves that the folder is new and was
        // made here. A taken name leads to another try, at most eight in all; other errors end the
        // loop, as a new name would hardly cure them.
        if (::mkdir(folder.getFullPathName().toRawUTF8(), 0700) == 0)
        {
            ::chmod(folder.getFullPathName().toRawUTF8(), 0700);
            return folder;
        }
        if (errno != EEXIST)
            break;
    }
    // This path is returned without being created, so opening the archive in it fails and
    // download() reports that.
    return parent.getChildFile("qxteskar-unavailable").getNonexistentSibling();
}

Result download(const Package& package, const juce::File& target, const Progress& progress)
{
    const auto base = serverUrl();
    if (const auto problem = serverAddressProblem(base); problem.isNotEmpty())
        return Result::failure(problem);
    if (!package.usable())
        return Result::failure(noDownloadMessage());

    const auto stoppedMessage = Result::failure("Download stopped.");
    const auto notListed = Result::failure("The download is not what the server listed; nothing was installed.");

    HttpTransfer transfer(downloadUrl(package.file), {}, {}, 20000);
    const auto status = transfer.connect();
    if (transfer.wasStopped())
        return stoppedMessage;
    if (status == 0)
        return Result::failure(unreachableMessage());
    if (status != 200)
        return Result::failure("The download failed (HTTP " + juce::String(status) + ").");

    // FileOutputStream appends to a file that exists, so a leftover would end up in front of the
    // new data.
    target.deleteFile();
    Sha256 hash;
    juce::int64 received = 0;
    {
        // The inner block closes the stream before the size on disk is read below.
        juce::FileOutputStream out(target, 16384);
        if (!out.openedOk())
            return Result::failure("Could not write " + target.getFullPathName() + ".");

        juce::HeapBlock<char> buffer(65536);
        for (;;)
        {
            const auto n = transfer.read(buffer, 65536);
            // Asked before n is looked at, because a stopped read returns 0 just like the end of
            // the body.
            if (transfer.wasStopped() || platform::callerShouldStop())
                return stoppedMessage;
            if (n <= 0)
                break;
            received += n;
            if (received > package.size || !out.write(buffer, (size_t)n))
                return notListed;
            hash.update(buffer, (size_t)n);
            if (progress)
                progress((double)received * 0.9 / (double)package.size);
        }
        out.flush();
        if (out.getStatus().failed())
            return notListed;
    }

    // A body cut short ends the loop like a complete one, so the sizes and the digest decide here.
    if (target.getSize() == package.size && received == package.size && hash.finishHex() == package.sha256)
        return Result::success();
    return Result::failure("The download is incomplete or damaged; nothing was installed. Try again.");
}

bool runQuiet(const juce::StringArray& arguments, juce::String* output, int timeoutMs)
{
    const auto outcome =
        platform::spawnAndWait(arguments, output, timeoutMs, [] { return platform::callerShouldStop(); });
    return outcome.exited && outcome.exitCode == 0;
}

Result installProduct(const juce::String& id, const Progress& progress)
{
    const auto* product = findProduct(id);
    const auto package = manifest().find(id);
    if (product == nullptr || !package.usable())
        return Result::failure(noDownloadMessage());

    const auto scratch = scratchFolder();
    const auto archive = scratch.getChildFile(lastSegment(package.file));
    const auto fail = [&](const juce::String& message)
    {
        scratch.deleteRecursively();
        return Result::failure(message);
    };

    const auto fetched = download(package, archive, progress);
    if (!fetched.ok)
    {
        scratch.deleteRecursively();
        return fetched;
    }

    const auto unpacked = scratch.getChildFile("x");
    if (!runQuiet(platform::unpackCommand(archive, unpacked), nullptr))
        return fail("Could not unpack " + archive.getFileName() + ".");

    // Every bundle is checked before any is placed: a missing one would leave a half install, and
    // a link leading out of a bundle would carry the rest of the system into the plug-in folder.
    for (auto& format : pluginFormats())
    {
        const auto bundleName = product->name + format.extension;
        const auto source = unpacked.getChildFile(bundleName);
        if (!source.isDirectory() || source.isSymbolicLink())
            return fail(archive.getFileName() + " does not hold " + bundleName + ".");
        if (!isSelfContainedBundle(source))
            return fail("Could not unpack " + archive.getFileName() + ".");
    }

    if (progress)
        progress(0.93);
    const auto installed = findInstalled(*product);
    const auto bases = pluginBases();
    const auto q = [](const juce::File& f) { return shellQuote(f.getFullPathName()); };

    juce::StringArray privileged;
    for (auto& format : pluginFormats())
    {
        const auto bundleName = product->name + format.extension;
        const auto source = unpacked.getChildFile(bundleName);

        juce::Array<juce::File> targets;
        // Copies that are already installed are replaced where they are, even if there are
        // several; a default folder is chosen when this format has none.
        for (auto& path : installed.files)
            if (juce::File(path).getFileExtension() == format.extension)
                targets.add(juce::File(path));

        if (targets.isEmpty())
        {
            // A first install takes the folder under the first base if it exists and is writable,
            // and the one under the second base otherwise.
            const auto systemFolder = format.folderIn(bases[0], 0);
            const auto folder =
                systemFolder.isDirectory() && canWrite(systemFolder) ? systemFolder : format.folderIn(bases[1], 1);
            targets.add(folder.getChildFile(source.getFileName()));
        }

        for (auto& target : targets)
        {
            const auto dir = target.getParentDirectory();
            // createDirectory() also succeeds for a folder that is already there. A bundle already
            // in place must be writable as well as its folder, or the replacement goes to the
            // elevated run.
            if (dir.createDirectory() && canWrite(dir) && (!entryExists(target) || canWrite(target)))
            {
                if (!placeDirectly(source, target, privileged))
                    return fail("Could not copy " + source.getFileName() + " to " + dir.getFullPathName() + ".");
            }
            else
            {
                privileged.add(platform::shellMakeFolder(q(dir)) + " && " + replaceThroughSibling(source, target));
            }
        }
    }

    if (!privileged.isEmpty())
    {
        juce::String output;
        // One joined command means one elevated run for all the deferred bundles, and && stops it
        // at the first step that fails.
        const auto status = runElevated(privileged.joinIntoString(" && "), output);
        if (status == 126 || status == 127)
            return fail("Installation cancelled.");
        if (status != 0)
        {
            const auto detail = output.trim();
            return fail("Could not install: " + (detail.isNotEmpty() ? detail
                                                                     : "the administrator command failed (status " +
                                                                           juce::String(status) + ")."));
        }
    }

    scratch.deleteRecursively();
    // With a plug-in root set in the environment, the refresh of the platform's registry is
    // skipped.
    if (juce::SystemStats::getEnvironmentVariable("QX_TESKAR_PLUGIN_ROOT", {}).isEmpty())
        platform::refreshPluginRegistry();

    if (progress)
        progress(1.0);
    return Result::success(product->name + " " + package.version + " installed (" + platform::installedFormatsText() +
                           "). Rescan plug-ins in your DAW if it is open.");
}
} // namespace qxt
