#include "core/BundleTree.h"

#include <dirent.h>
#include <limits.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qxt
{
namespace
{
/** A place inside the bundle as its folder names from the bundle's root. */
using Place = std::vector<std::string>;

/** Links followed at most while resolving one link, as the system itself limits them. */
constexpr int maxLinksFollowed = 40;

std::string pathOf(const std::string& root, const Place& place)
{
    auto path = root;
    for (const auto& name : place)
        path += "/" + name;
    return path;
}

bool readLink(const std::string& path, std::string& target)
{
    char buffer[PATH_MAX];
    const auto n = ::readlink(path.c_str(), buffer, sizeof(buffer));
    if (n <= 0 || (size_t)n >= sizeof(buffer))
        return false;
    target.assign(buffer, (size_t)n);
    return true;
}

/** Follows a link's target from the folder `from`, one name at a time, through every link met
    on the way, as the system would. False as soon as a step leaves the bundle, a target is
    absolute or the links nest too deep; otherwise `from` ends at the place the link leads to. */
bool resolveInside(const std::string& root, Place& from, const std::string& target, int& linksLeft)
{
    if (target.empty() || target[0] == '/')
        return false;

    size_t start = 0;
    while (start <= target.size())
    {
        auto slash = target.find('/', start);
        if (slash == std::string::npos)
            slash = target.size();
        const auto name = target.substr(start, slash - start);
        start = slash + 1;

        if (name.empty() || name == ".")
            continue;
        if (name == "..")
        {
            if (from.empty())
                return false;
            from.pop_back();
            continue;
        }

        from.push_back(name);
        struct stat info
        {
        };
        if (::lstat(pathOf(root, from).c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            continue; // a missing name can only be followed by names below it or ".."

        std::string next;
        if (--linksLeft < 0 || !readLink(pathOf(root, from), next))
            return false;
        from.pop_back();
        if (!resolveInside(root, from, next, linksLeft))
            return false;
    }
    return true;
}

bool folderIsSelfContained(const std::string& root, Place& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(pathOf(root, folder).c_str()), ::closedir);
    if (dir == nullptr)
        return false;

    while (const auto* entry = ::readdir(dir.get()))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;

        folder.push_back(name);
        const auto path = pathOf(root, folder);
        struct stat info
        {
        };
        bool fine = ::lstat(path.c_str(), &info) == 0;
        if (fine && S_ISDIR(info.st_mode))
        {
            fine = folderIsSelfContained(root, folder);
        }
        else if (fine && S_ISLNK(info.st_mode))
        {
            std::string target;
            Place from(folder.begin(), folder.end() - 1);
            int linksLeft = maxLinksFollowed;
            fine = readLink(path, target) && resolveInside(root, from, target, linksLeft);
        }
        else if (fine)
        {
            fine = S_ISREG(info.st_mode);
        }
        folder.pop_back();
        if (!fine)
            return false;
    }
    return true;
}
} // namespace

bool isSelfContainedBundle(const juce::File& bundle)
{
    const std::string root = bundle.getFullPathName().toStdString();
    struct stat info
    {
    };
    if (::lstat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    Place top;
    return folderIsSelfContained(root, top);
}
} // namespace qxt
