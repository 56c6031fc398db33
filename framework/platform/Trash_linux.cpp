#include "platform/Trash.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qx::platform
{
namespace
{
/** A path as a .trashinfo record stores it: UTF-8 bytes, percent-escaped except for the
    characters a URI path may carry plainly. */
juce::String escapePath(const juce::String& path)
{
    juce::String out;
    for (auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit((char) c) && c < 128)
            out << (char) c;
        else if (juce::String("/-_.~!$&'()*+,;=:@").containsChar((juce::juce_wchar) c))
            out << (char) c;
        else
            out << '%' << juce::String::toHexString((int) c).paddedLeft('0', 2).toUpperCase();
    }
    return out;
}

juce::String trashInfoText(const juce::File& original)
{
    auto now = juce::Time::getCurrentTime();
    return "[Trash Info]\nPath=" + escapePath(original.getFullPathName())
         + "\nDeletionDate=" + now.formatted("%Y-%m-%dT%H:%M:%S") + "\n";
}

/** Creates the info record under a name nobody else holds. O_EXCL makes the claim atomic, so
    two instances deleting files of the same name at once never share a record. */
bool claimName(const juce::File& infoDir, const juce::File& filesDir, const juce::String& wanted,
               juce::String& claimed, juce::File& infoFile, const juce::String& text)
{
    auto stem = juce::File::createFileWithoutCheckingPath("/" + wanted).getFileNameWithoutExtension();
    auto extension = juce::File::createFileWithoutCheckingPath("/" + wanted).getFileExtension();
    if (stem.isEmpty())
    {
        stem = wanted;
        extension = {};
    }

    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        auto name = attempt == 1 ? wanted : stem + " (" + juce::String(attempt) + ")" + extension;
        if (filesDir.getChildFile(name).existsAsFile() || filesDir.getChildFile(name).isDirectory())
            continue;

        auto info = infoDir.getChildFile(name + ".trashinfo");
        auto fd = ::open(info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }

        const auto* bytes = text.toRawUTF8();
        const auto size = (ssize_t) text.getNumBytesAsUTF8();
        const bool written = ::write(fd, bytes, (size_t) size) == size;
        ::close(fd);
        if (! written)
        {
            info.deleteFile();
            return false;
        }

        claimed = name;
        infoFile = info;
        return true;
    }
    return false;
}
} // namespace

bool moveToTrash(const juce::File& file)
{
    if (! file.exists())
        return true;

    auto trash = userDataFolder().getChildFile("Trash");
    auto filesDir = trash.getChildFile("files");
    auto infoDir = trash.getChildFile("info");
    if (! filesDir.createDirectory() || ! infoDir.createDirectory())
        return false;

    juce::String name;
    juce::File infoFile;
    if (! claimName(infoDir, filesDir, file.getFileName(), name, infoFile, trashInfoText(file)))
        return false;

    auto target = filesDir.getChildFile(name);
    if (::rename(file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;

    // Across file systems a rename cannot work; the rules allow a copy into the home trash.
    if (errno == EXDEV && file.existsAsFile() && file.copyFileTo(target) && file.deleteFile())
        return true;

    target.deleteFile();
    infoFile.deleteFile();
    return false;
}
} // namespace qx::platform
