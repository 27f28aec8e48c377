#include "platform/MountOwners.h"

#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kzev {

namespace {

/** How many mounts of mounts are followed to a source before the program gives up telling. */
constexpr int kMostMountsDeep = 8;

/** A field of the table of mounts with its escapes ("\040" for a space) read. */
std::string unescaped(const std::string& field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto digit = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
        const bool octal = field[i] == '\\' && i + 3 < field.size() && digit(i + 1) && digit(i + 2) && digit(i + 3);
        if (octal) {
            text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

/** What the table of mounts says of one: its root in its file system, where it is, and its source. */
struct MountLine {
    std::string root;
    std::string mountPoint;
    std::string source;
    /** Reached by its maker alone: no "allow_other" among the options, and "user_id" naming this user. */
    bool callersAlone = false;
};

/** A mount of FUSE only its maker reaches, as its options say ("rw,user_id=1000,group_id=1000"). */
bool reachedByCallerAlone(const std::string& options)
{
    std::istringstream list(options);
    std::string option;
    bool made = false;
    while (std::getline(list, option, ',')) {
        if (option == "allow_other" || option == "allow_root")
            return false;
        if (option == "user_id=" + std::to_string(::geteuid()))
            made = true;
    }
    return made;
}

/** The line of the mount of that number: "36 35 0:40 / /mnt rw,nosuid shared:1 - fuse /srv/team rw,...". */
std::optional<MountLine> mountLineOf(unsigned long long id)
{
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    for (int lines = 0; lines < 100000 && std::getline(table, line); ++lines) {
        std::istringstream fields(line);
        unsigned long long number = 0;
        std::string parent;
        std::string device;
        MountLine mount;
        if (!(fields >> number >> parent >> device >> mount.root >> mount.mountPoint) || number != id)
            continue;
        std::string field;
        while (fields >> field && field != "-") {
        }
        std::string type;
        std::string options;
        if (!(fields >> type >> mount.source))
            return std::nullopt;
        fields >> options;
        return MountLine { unescaped(mount.root), unescaped(mount.mountPoint), unescaped(mount.source),
            reachedByCallerAlone(options) };
    }
    return std::nullopt;
}

/** The path the open file has, as this process sees it. */
std::string pathOf(int fd)
{
    std::vector<char> path(4096);
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
    return length > 0 && static_cast<std::size_t>(length) < path.size()
        ? std::string(path.data(), static_cast<std::size_t>(length))
        : std::string();
}

/** A FUSE file system on a disk or in an image (ntfs-3g, fuse2fs): its files are reached through it alone. */
bool ofItsOwn(const MountLine& line)
{
    struct stat from {};
    return !line.source.empty() && line.source[0] == '/' && ::stat(line.source.c_str(), &from) == 0
        && (S_ISBLK(from.st_mode) || S_ISREG(from.st_mode));
}

bool sameShown(const struct statx& a, const struct statx& b)
{
    return a.stx_ino == b.stx_ino && a.stx_uid == b.stx_uid && a.stx_gid == b.stx_gid && a.stx_mode == b.stx_mode;
}

bool onFuse(int fd)
{
    struct statfs fileSystem {};
    return ::fstatfs(fd, &fileSystem) == 0 && fileSystem.f_type == FUSE_SUPER_MAGIC;
}

std::optional<ShownMount> untrusted(int fd, int depth)
{
    if (!onFuse(fd))
        return std::nullopt;
    ShownMount mount;
    constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_MNT_ID;
    struct statx shown {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, kWanted, &shown) != 0
        || (shown.stx_mask & STATX_MNT_ID) == 0)
        return mount;
    const std::optional<MountLine> line = mountLineOf(shown.stx_mnt_id);
    if (!line)
        return mount;
    mount = { line->mountPoint, line->source };
    // A file system of its own, on a disk or in an image (ntfs-3g, fuse2fs), keeps the owners it shows: there is
    // no folder beneath to show them otherwise.
    if (ofItsOwn(*line))
        return std::nullopt;
    // The file's path below the mount point, found again below the source.
    const std::string path = pathOf(fd);
    const std::string& point = line->mountPoint;
    const bool below = path.compare(0, point.size(), point) == 0
        && (path.size() == point.size() || point == "/" || path[point.size()] == '/');
    // A source that cannot be looked into (an sshfs, an encrypted folder) leaves the owners untold: a mount its
    // maker alone reaches is his own way to his files, as a disk of his would be; one others reach too is refused.
    const auto untold = [&]() -> std::optional<ShownMount> {
        return line->callersAlone ? std::nullopt : std::optional<ShownMount>(mount);
    };
    if (!below || line->source.empty() || line->source[0] != '/')
        return untold();
    if (depth >= kMostMountsDeep)
        return mount;
    const std::string source = line->source + (line->root == "/" ? std::string() : line->root)
        + (point == "/" ? path : path.substr(point.size()));
    const int seenFd = ::open(source.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (seenFd < 0)
        return untold();
    struct statx seen {};
    // A source under the mount itself shows what the mount shows.
    const bool trusted = ::statx(seenFd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, kWanted, &seen) == 0
        && (seen.stx_mask & STATX_MNT_ID) != 0 && seen.stx_mnt_id != shown.stx_mnt_id && sameShown(seen, shown)
        && !untrusted(seenFd, depth + 1);
    ::close(seenFd);
    return trusted ? std::nullopt : std::optional<ShownMount>(mount);
}

} // namespace

std::optional<ShownMount> untrustedMountOf(int fd)
{
    return untrusted(fd, 0);
}

bool onFuseFileSystemOfItsOwn(int fd)
{
    struct statx shown {};
    if (!onFuse(fd) || ::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &shown) != 0 || (shown.stx_mask & STATX_MNT_ID) == 0)
        return false;
    const std::optional<MountLine> line = mountLineOf(shown.stx_mnt_id);
    return line && ofItsOwn(*line);
}

std::optional<ShownMount> fuseMountOf(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct statx shown {};
    const bool found = onFuse(fd) && ::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &shown) == 0
        && (shown.stx_mask & STATX_MNT_ID) != 0;
    ::close(fd);
    const std::optional<MountLine> line = found ? mountLineOf(shown.stx_mnt_id) : std::nullopt;
    return line ? std::optional<ShownMount>(ShownMount { line->mountPoint, line->source }) : std::nullopt;
}

std::optional<ShownMount> untrustedMountOf(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<ShownMount> mount = untrusted(fd, 0);
    ::close(fd);
    return mount;
}

} // namespace kzev
