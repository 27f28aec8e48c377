#include "platform/FileIo.h"

#include "platform/FileWriteError.h"
#include "platform/FolderWriters.h"
#include "platform/HeldWait.h"
#include "platform/LargePages.h"
#include "platform/MountOwners.h"
#include "platform/OwnerAndGroup.h"
#include "platform/Services.h"
#include "platform/SqliteFileGuard.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <random>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <linux/posix_acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kzev {

namespace {

constexpr int kNoSpace = 63590;
constexpr int kReadOnly = 63591;
constexpr int kNoPermission = 63592;
constexpr int kNoFolder = 63593;
constexpr int kNotAFolder = 63594;
constexpr int kSystemSays = 63595;
constexpr int kTooLarge = 63596;
constexpr int kSavedUnflushed = 63597;
constexpr int kReadOnlyFile = 63598;
constexpr int kStickyFolder = 63599;
constexpr int kGroupNotKept = 63600;
constexpr int kOldContentInCopy = 63602;
constexpr int kUnreadableFile = 63603;
constexpr int kHeldByAnother = 63604;
constexpr int kLeftCopy = 63605;
constexpr int kHeldWhileRead = 63606;
constexpr int kLeftCopySaved = 63607;
constexpr int kReplacedMeanwhile = 63609;
constexpr int kRightsNotKept = 63608;
constexpr int kLocksNotShared = 63612;
constexpr int kOwnersNotShown = 63618;

/** How long a save writing over a file in place, or a reader of such a file, waits for another holding its lock. */
constexpr std::chrono::seconds kFileLockWait { 3 };
/** What ends the name of the copy of a file written over in place, beside the letters drawn for it. */
constexpr char kCopyMark = '~';
/** The extended attribute in which a file lists the copies saves writing over it in place made, one path a line. */
constexpr char kCopiesAttribute[] = "user.kzev.copies";

std::string reason(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

/** Throws the failure of the operation on the file with the system's error of the moment. */
[[noreturn]] void fail(const char* what, const std::filesystem::path& path)
{
    const int error = errno;
    throw FileError(reason(what, error), path, error);
}

/** Throws the failure to write, flush or close the bytes of a file open for them, with the system's error of the moment. */
[[noreturn]] void failWriting(const char* what, const std::filesystem::path& path)
{
    const int error = errno;
    throw FileWriteError(reason(what, error), path, error);
}

/**
 * Throws the failure to give the new file open at the descriptor its rights: the file system's doing where it
 * shows the file this user made as another's (a FUSE mount that forces the owner).
 */
[[noreturn]] void failGivingRights(int fd, const std::filesystem::path& path)
{
    const int error = errno;
    struct stat made {};
    const bool forced = error == EPERM && ::geteuid() != 0 && ::fstat(fd, &made) == 0 && made.st_uid != ::geteuid();
    throw FileError(reason("cannot set the permissions of", error), path, error,
        forced ? WriteRefusal::rightsNotKept : WriteRefusal::none);
}

/** Closes the descriptor and removes the temporary file unless released. */
class TemporaryFile {
public:
    TemporaryFile(int fd, std::string name)
        : m_fd(fd)
        , m_name(std::move(name))
    {
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_released)
            ::unlink(m_name.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd; }
    const std::string& name() const { return m_name; }
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }
    void release() { m_released = true; }

private:
    int m_fd;
    std::string m_name;
    bool m_released = false;
};

/** Closes the descriptor. */
class OpenFile {
public:
    explicit OpenFile(int fd)
        : m_fd(fd)
    {
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    OpenFile(OpenFile&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }

    int fd() const { return m_fd; }

private:
    int m_fd;
};

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

/**
 * Refuses a file that is read-only to the user: one that nobody may write
 * (root included, who the system would let), or one the user has not been
 * given the right to write. A writable folder would let the rename replace
 * it all the same.
 */
void refuseReadOnly(const std::filesystem::path& path, const struct stat& existing)
{
    const bool forNobody = S_ISREG(existing.st_mode) && (existing.st_mode & 0222) == 0;
    if (forNobody || (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES))
        throw FileError(reason("is read-only", EACCES), path, EACCES, WriteRefusal::readOnlyFile);
}

/**
 * Returns the file a path finally names: a symbolic link is followed to its
 * target (a relative target counts from the link's folder), so that saving
 * replaces the target and the link stays a link.
 */
std::filesystem::path finalTarget(const std::filesystem::path& path)
{
    std::filesystem::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
            return current;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            throw FileError(reason("cannot follow the link", error.value()), path, error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    throw FileError(reason("cannot follow the link", ELOOP), path, ELOOP);
}

/**
 * Creates a new file beside the path under a name nobody else can have
 * chosen, ending with the mark where one is given: the open fails rather than
 * follow a link or reuse a file that stands there already.
 */
TemporaryFile createBeside(const std::filesystem::path& path, const std::string& mark = {})
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name
            = (folder / ("." + path.filename().string() + "." + randomNameLetters() + mark)).string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return TemporaryFile(fd, name);
        if (errno != EEXIST)
            fail("cannot create a temporary file", path);
    }
    throw FileError(reason("cannot create a temporary file", EEXIST), path, EEXIST);
}

/** Flushes the folder of the path, so that a rename in it outlasts a power cut; the system's error when it cannot. */
int syncFolderOf(const std::filesystem::path& path)
{
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // A folder the user may write into but not read cannot be opened: the rename stands, unflushed.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // A folder that cannot be flushed at all (some file systems) has nothing to flush.
    return synced != 0 && error != EINVAL && error != EROFS ? error : 0;
}

/**
 * Gives the new file open at the descriptor, which is to replace the path, the
 * rights of the replaced file (its status and access list) and its group (its
 * owner too, for the superuser) where the user may give them; returns the group
 * when not: the old group's rights then go to no other group, the new one has the others'.
 */
std::optional<unsigned> giveRightsOf(int fd, const std::filesystem::path& path, const struct stat& replaced,
    const AccessList& list)
{
    // A new file takes the user's primary group, or the folder's: a team's file would leave the team.
    const std::optional<unsigned> groupNotKept = giveOwnerAndGroupOf(fd, path, replaced, std::nullopt).refused
        ? std::optional<unsigned>(replaced.st_gid)
        : std::nullopt;
    // The old group's rights are not another group's.
    const AccessList rights = groupNotKept ? list.forAnotherGroup() : list;
    // Else the saved file would silently keep the temporary file's 0600.
    if (!rights.giveTo(fd))
        failGivingRights(fd, path);
    // The bits no access list says; the set-group bit only with the group it was set for.
    const mode_t special = replaced.st_mode & (groupNotKept ? (S_ISUID | S_ISVTX) : (S_ISUID | S_ISGID | S_ISVTX));
    struct stat given {};
    if (special != 0 && (::fstat(fd, &given) != 0 || ::fchmod(fd, (given.st_mode & 0777) | special) != 0))
        fail("cannot set the permissions of", path);
    return groupNotKept;
}

/** Takes the lock of the open file (LOCK_SH or LOCK_EX), waiting a few seconds at most: 0, EWOULDBLOCK, or the system's error. */
int lockWithin(int fd, int kind)
{
    int error = 0;
    const bool free = waitWhileHeld(
        [&] {
            do
                error = ::flock(fd, kind | LOCK_NB) == 0 ? 0 : errno;
            while (error == EINTR);
            return error == EWOULDBLOCK;
        },
        kFileLockWait);
    return free ? error : EWOULDBLOCK;
}

/** Whether the name is that of a copy kept of a file by a save writing over it in place: ".<name>.<letters>~". */
bool isCopyName(const std::string& name)
{
    if (name.size() < 12 || name.front() != '.' || name.back() != kCopyMark || name[name.size() - 10] != '.')
        return false;
    return std::all_of(
        name.end() - 9, name.end() - 1, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

/** Whether the name is that of a copy kept of the file named `file`. */
bool isCopyName(const std::string& name, const std::string& file)
{
    const std::string start = "." + file + ".";
    return name.size() == start.size() + 9 && name.compare(0, start.size(), start) == 0 && isCopyName(name);
}

/** The copies the open file lists that still stand where it says: regular files of a copy's name. */
std::vector<std::filesystem::path> listedCopies(int fd)
{
    std::vector<std::filesystem::path> copies;
    const ssize_t size = ::fgetxattr(fd, kCopiesAttribute, nullptr, 0);
    if (size <= 0)
        return copies;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, kCopiesAttribute, value.data(), value.size());
    if (got < 0)
        return copies;
    value.resize(static_cast<std::size_t>(got));
    // Anyone who may write the file may write its list: only a copy's name is taken, and only looked at.
    std::istringstream lines(value);
    for (std::string line; std::getline(lines, line);) {
        const std::filesystem::path copy(line);
        struct stat status {};
        if (copy.is_absolute() && isCopyName(copy.filename().string()) && ::lstat(copy.c_str(), &status) == 0
            && S_ISREG(status.st_mode))
            copies.push_back(copy);
    }
    return copies;
}

/** Makes the copies the open file's list, none removing it; false where its file system keeps no such list. */
bool listCopies(int fd, const std::vector<std::filesystem::path>& copies)
{
    if (copies.empty())
        return ::fremovexattr(fd, kCopiesAttribute) == 0 || errno == ENODATA;
    std::string value;
    for (const std::filesystem::path& copy : copies)
        value += copy.string() + "\n";
    return ::fsetxattr(fd, kCopiesAttribute, value.data(), value.size(), 0) == 0;
}

/** The copy's path from the root, through its folder's real path, as any program on the machine finds it. */
std::filesystem::path pathFromRoot(const std::filesystem::path& copy)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(
        copy.has_parent_path() ? copy.parent_path() : std::filesystem::path("."), error);
    return error ? std::filesystem::absolute(copy, error) : folder / copy.filename();
}

/**
 * The copies that saves writing over the file in place left beside it. Only
 * while the file's lock is held is none of them a live save's: such a save
 * removes its copy before it lets the lock go.
 */
std::vector<LeftCopy> leftCopiesBeside(const std::filesystem::path& path)
{
    std::vector<LeftCopy> copies;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the user may not read shows no names: nothing is told.
    DIR* entries = folderFd >= 0 ? ::fdopendir(folderFd) : nullptr;
    if (!entries) {
        if (folderFd >= 0)
            ::close(folderFd);
        return copies;
    }
    const std::string file = path.filename().string();
    while (const dirent* entry = ::readdir(entries)) {
        struct stat status {};
        if (isCopyName(entry->d_name, file) && ::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode))
            copies.push_back({ folder / entry->d_name, static_cast<unsigned>(status.st_uid) });
    }
    ::closedir(entries);
    std::sort(copies.begin(), copies.end(), [](const LeftCopy& a, const LeftCopy& b) { return a.path < b.path; });
    return copies;
}

/**
 * The copies left beside the file's name and those the file open at the descriptor lists, made through any of
 * its names (hard links) by saves writing over it in place; under its lock as leftCopiesBeside.
 */
std::vector<LeftCopy> leftCopiesOf(const std::filesystem::path& path, int fd)
{
    std::vector<LeftCopy> copies = leftCopiesBeside(path);
    const auto sameFile = [](const struct stat& a, const std::filesystem::path& b) {
        struct stat other {};
        return ::lstat(b.c_str(), &other) == 0 && other.st_dev == a.st_dev && other.st_ino == a.st_ino;
    };
    for (const std::filesystem::path& listed : listedCopies(fd)) {
        struct stat status {};
        if (::lstat(listed.c_str(), &status) != 0
            || std::any_of(copies.begin(), copies.end(), [&](const LeftCopy& copy) { return sameFile(status, copy.path); }))
            continue;
        copies.push_back({ listed, static_cast<unsigned>(status.st_uid) });
    }
    std::sort(copies.begin(), copies.end(), [](const LeftCopy& a, const LeftCopy& b) { return a.path < b.path; });
    return copies;
}

/**
 * Whether a file this user makes may take the replaced file's owner and group. Refused where the mount may show
 * the file with another owner than its own (bindfs --mirror shows every file as the caller's): a new file of his
 * would take a colleague's file from him.
 */
bool mayGiveOwnerAndGroup(const std::filesystem::path& path, const struct stat& replaced)
{
    if (untrustedMountOf(path))
        throw FileError(reason("may show the file with another owner", EPERM), path, EPERM,
            WriteRefusal::ownersNotShown);
    const uid_t me = ::geteuid();
    if (me == 0)
        return true;
    if (replaced.st_uid != me)
        return false;
    if (replaced.st_gid == ::getegid())
        return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return count >= 0 && std::find(groups.begin(), groups.begin() + count, replaced.st_gid) != groups.begin() + count;
}

/** Writes the bytes to the descriptor in parts, each flushed and told where `written` is given. */
void writeInParts(int fd, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
    const std::function<void(std::size_t)>& written)
{
    // Told in parts, each flushed before it is told: the flush of a large file would hold the caller as long as
    // its writing did.
    constexpr std::size_t kToldPart = std::size_t { 8 } << 20;
    const std::size_t part = written ? kToldPart : bytes.size();
    std::size_t done = 0;
    do {
        const std::size_t count = std::min(part, bytes.size() - done);
        if (const int error = writeAll(fd, bytes.data() + done, count); error != 0) {
            errno = error;
            failWriting("cannot write", path);
        }
        done += count;
        if (written) {
            if (::fdatasync(fd) != 0)
                failWriting("cannot flush", path);
            written(done);
        }
    } while (done < bytes.size());
}

/** Puts the bytes in the open file from its start, cut to their length, flushed; 0 or the system's error. */
int rewrite(int fd, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
    const std::function<void(std::size_t)>& written = {})
{
    try {
        if (::lseek(fd, 0, SEEK_SET) != 0)
            failWriting("cannot write", path);
        writeInParts(fd, path, bytes, written);
        if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
            failWriting("cannot write", path);
    } catch (const FileError& error) {
        return error.error() != 0 ? error.error() : EIO;
    }
    return 0;
}

/** Whether the path leads to the file of the status (the same device and inode), a link followed. */
bool namesFile(const std::filesystem::path& path, const struct stat& file)
{
    struct stat named {};
    return ::stat(path.c_str(), &named) == 0 && named.st_dev == file.st_dev && named.st_ino == file.st_ino;
}

[[noreturn]] void failReplacedMeanwhile(const std::filesystem::path& path)
{
    throw FileError(reason("was replaced while it was saved", ESTALE), path, ESTALE, WriteRefusal::replacedMeanwhile);
}

/** The access list of the file at the path, a link followed; the one its mode says where it cannot be read. */
AccessList accessListAt(const std::filesystem::path& path, const struct stat& status)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    const std::optional<AccessList> list = error ? std::nullopt : AccessList::ofPath(file.c_str(), status);
    return list ? *list : AccessList::fromMode(status.st_mode);
}

/**
 * Writes the bytes into a new file beside the path, flushes it, renames it onto
 * the path and flushes the folder. The new file gets the rights of the replaced
 * file, when there is one, else the mode. A replaced file is renamed onto only
 * while the path still leads to it, and the path must lead to the new file
 * after: else the save is refused (WriteRefusal::replacedMeanwhile).
 */
ReplacedFile replaceWith(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, mode_t mode,
    const struct stat* replacedFile = nullptr, const std::function<void(std::size_t)>& written = {})
{
    ReplacedFile replaced;
    TemporaryFile temporary = createBeside(path);
    if (replacedFile) {
        replaced.groupNotKept = giveRightsOf(temporary.fd(), path, *replacedFile, accessListAt(path, *replacedFile));
        // A mount that shows the replaced file as it is may still give the new one another owner (bindfs --map).
        if (untrustedMountOf(temporary.fd()))
            throw FileError(reason("may give the file another owner", EPERM), path, EPERM,
                WriteRefusal::ownersNotShown);
    } else if (::fchmod(temporary.fd(), mode) != 0)
        failGivingRights(temporary.fd(), path);
    writeInParts(temporary.fd(), path, bytes, written);
    struct stat made {};
    if (::fsync(temporary.fd()) != 0)
        failWriting("cannot flush", path);
    if (::fstat(temporary.fd(), &made) != 0)
        fail("cannot examine", path);
    if (temporary.close() != 0)
        failWriting("cannot close", path);
    // Its lock held, no save of this program's replaces it meanwhile; one of a program that takes no lock may have.
    if (replacedFile && !namesFile(path, *replacedFile))
        failReplacedMeanwhile(path);
    if (::rename(temporary.name().c_str(), path.c_str()) != 0) {
        const int error = errno;
        if ((error == EPERM || error == EACCES) && stickyRuleOwner(path))
            throw FileError(reason("cannot replace", error), path, error, WriteRefusal::stickyFolder);
        fail("cannot replace", path);
    }
    temporary.release();
    // The file is replaced: from here on nothing undoes the save.
    replaced.folderNotFlushed = syncFolderOf(path);
    // Replaced again at once, by a program that takes no lock: what was saved is not what the name leads to.
    if (!namesFile(path, made))
        failReplacedMeanwhile(path);
    return replaced;
}

/** The regular file at a name, open, with its lock taken where the file system keeps locks. */
struct HeldFile {
    OpenFile file;
    struct stat status {};
    /** 0 when the lock is held, else the system's error (a file system that keeps no locks). */
    int lockError = 0;
};

/**
 * Opens the regular file at the path to write it and takes its lock, waiting a
 * few seconds at most, before anything of it is looked at: a save holds it
 * until it has replaced or written the file, alone where it writes over it,
 * else shared. None where no regular file stands there, or the user may not
 * open it to write (a save then refuses it as read-only). Refused with
 * FileError when another holds the lock longer, or when the name leads to
 * another file once the lock is taken.
 */
std::optional<HeldFile> heldFileAt(const std::filesystem::path& path)
{
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return std::nullopt;
    int fd = -1;
    int error = 0;
    // A program holding a lease on the file (a file server lending it to a client) is asked to give it up when the
    // file is opened to write, and meanwhile the open fails at once: it is waited for as a lock is.
    const bool free = waitWhileHeld(
        [&] {
            for (const int access : { O_RDWR, O_WRONLY }) {
                fd = ::open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                if (fd >= 0 || errno != EACCES)
                    break;
            }
            error = fd < 0 ? errno : 0;
            return error == EWOULDBLOCK;
        },
        kFileLockWait);
    if (!free)
        throw FileError(reason("cannot open", EWOULDBLOCK), path, EWOULDBLOCK, WriteRefusal::heldByAnother);
    errno = error;
    if (fd < 0 && (errno == EACCES || errno == ETXTBSY))
        return std::nullopt;
    if (fd < 0)
        fail("cannot open", path);
    HeldFile held { OpenFile(fd) };
    if (::fstat(fd, &held.status) != 0)
        fail("cannot examine", path);
    // A save that renames a new file onto the name leaves the old one whole for those reading it: it keeps out
    // only a save writing over the file, as readers do. Anyone who may open the file may hold it: a save waits a
    // few seconds, not for ever.
    held.lockError = lockWithin(fd, mayGiveOwnerAndGroup(path, held.status) ? LOCK_SH : LOCK_EX);
    if (held.lockError == EWOULDBLOCK)
        throw FileError(reason("cannot lock", EWOULDBLOCK), path, EWOULDBLOCK, WriteRefusal::heldByAnother);
    // Another's save replaced it while this one waited: his version is the user's to see first.
    if (!namesFile(path, held.status))
        failReplacedMeanwhile(path);
    return held;
}

/** The devices of the FUSE mounts the system lists; none where it cannot be told. */
std::optional<std::vector<dev_t>> fuseDevices()
{
    std::ifstream mounts("/proc/self/mountinfo");
    if (!mounts)
        return std::nullopt;
    std::vector<dev_t> devices;
    for (std::string line; std::getline(mounts, line);) {
        // "<id> <parent> <major>:<minor> <root> <point> <options> [<tags>] - <type> <source> <options>"
        std::istringstream fields(line);
        std::string id, parent, device, word;
        fields >> id >> parent >> device;
        while (fields >> word && word != "-") {
        }
        unsigned major = 0;
        unsigned minor = 0;
        if (fields >> word && word.starts_with("fuse") && std::sscanf(device.c_str(), "%u:%u", &major, &minor) == 2)
            devices.push_back(makedev(major, minor));
    }
    return devices;
}

/**
 * Whether the system lists a lock on the file's inode on another FUSE mount: a
 * mount handing its locks on to one below that keeps them to itself, where the
 * lock then stops, and nobody reaching the folder directly sees it.
 */
bool lockStopsAtAnotherFuseMount(const struct stat& file)
{
    std::ifstream locks("/proc/locks");
    const std::optional<std::vector<dev_t>> fuse = fuseDevices();
    if (!locks || !fuse)
        return true;
    for (std::string line; std::getline(locks, line);) {
        // "<n>: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> <start> <end>", "<n>: -> ..." for one waiting.
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        fields >> number >> kind >> mode >> access >> pid >> where;
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long long inode = 0;
        if (kind != "FLOCK" || std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3)
            continue;
        const dev_t device = makedev(major, minor);
        if (inode == static_cast<unsigned long long>(file.st_ino) && device != file.st_dev
            && std::find(fuse->begin(), fuse->end(), device) != fuse->end())
            return true;
    }
    return false;
}

/**
 * Whether the lock just taken on the open file is the mount's own: a FUSE file
 * system that does not hand locks on to the file it shows leaves them to the
 * kernel, which then lists them with the descriptor, and a program reaching the
 * same file directly or through another mount never sees them. One handed on
 * to such a mount below stops there as well.
 */
bool lockKeptByTheMount(int fd)
{
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0 || system.f_type != FUSE_SUPER_MAGIC)
        return false;
    // A file system of its own (a disk or an image) is reached through this mount alone: its locks are everyone's.
    if (onFuseFileSystemOfItsOwn(fd))
        return false;
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    // What cannot be told is not trusted.
    if (!info)
        return true;
    for (std::string line; std::getline(info, line);) {
        if (line.starts_with("lock:"))
            return true;
    }
    struct stat file {};
    return ::fstat(fd, &file) != 0 || lockStopsAtAnotherFuseMount(file);
}

/**
 * Writes the bytes over the file itself, as editors save a file they may
 * write but not replace with one of the same owner and group: its owner,
 * group, mode and access list stay as they are. The old content is kept in a
 * copy beside it first, readable by the user alone, which the file lists, and
 * put back where the write fails or is cut short, or the name leads to another
 * file once written; a copy that could not be put back stays and is named.
 */
ReplacedFile writeInPlace(const std::filesystem::path& path, const struct stat& existing,
    const std::vector<std::uint8_t>& bytes, const std::function<void(std::size_t)>& written, const HeldFile* held)
{
    // In a sticky folder only the owner may replace the file: a colleague's is not written over either.
    if (stickyRuleOwner(path))
        throw FileError(reason("cannot replace", EPERM), path, EPERM, WriteRefusal::stickyFolder);
    if (!S_ISREG(existing.st_mode))
        throw FileError("is not a regular file", path, EINVAL);
    if (!held)
        throw FileError(reason("cannot open", EACCES), path, EACCES);
    const int fd = held->file.fd();
    // Two writing over the file at once would mix their contents: each writes, and keeps its copy, in his turn.
    // Readers hold it too, for as long as they read.
    if (held->lockError != 0)
        throw FileError(reason("cannot lock", held->lockError), path, held->lockError);
    // A lock that only those going through the same mount see keeps nobody else out.
    if (lockKeptByTheMount(fd))
        throw FileError(reason("cannot lock", ENOLCK), path, ENOLCK, WriteRefusal::locksNotShared);
    std::optional<ReadableFile> old;
    std::vector<std::uint8_t> kept;
    try {
        old.emplace(path, ReadableFile::Links::refuse);
        kept = old->read();
    } catch (const FileError& notRead) {
        throw FileError(notRead.what(), path, notRead.error(),
            notRead.error() == EACCES ? WriteRefusal::unreadableFile : WriteRefusal::none);
    }
    struct stat read {};
    if (::fstat(old->fd(), &read) != 0 || read.st_dev != existing.st_dev || read.st_ino != existing.st_ino)
        failReplacedMeanwhile(path);
    ReplacedFile replaced;
    replaced.leftCopies = leftCopiesOf(path, fd);
    const std::vector<std::filesystem::path> listed = listedCopies(fd);
    TemporaryFile copy = createBeside(path, std::string(1, kCopyMark));
    if (const int notKept = writeAll(copy.fd(), kept.data(), kept.size()); notKept != 0) {
        errno = notKept;
        failWriting("cannot keep a copy of", path);
    }
    if (::fsync(copy.fd()) != 0)
        failWriting("cannot keep a copy of", path);
    // Else a power cut during the write could leave a half file and no name for the copy.
    if (const int notFlushed = syncFolderOf(copy.name()); notFlushed != 0) {
        errno = notFlushed;
        failWriting("cannot keep a copy of", path);
    }
    // Listed in the file itself, the copy is found through every name the file has, not only beside this one.
    // A file system that keeps no such list leaves it found beside this name alone.
    std::vector<std::filesystem::path> withCopy = listed;
    withCopy.push_back(pathFromRoot(copy.name()));
    if (withCopy.back().string().find('\n') == std::string::npos && listCopies(fd, withCopy) && ::fsync(fd) != 0)
        failWriting("cannot keep a copy of", path);

    int error = 0;
    std::exception_ptr cut;
    try {
        error = rewrite(fd, path, bytes, written);
    } catch (...) {
        // The caller's own (its window's, memory running out): the file is not left half written for it.
        cut = std::current_exception();
    }
    // Still under the lock: a program that takes none may have put another file at the name meanwhile.
    const bool replacedMeanwhile = error == 0 && !cut && !namesFile(path, held->status);
    if (error != 0 || cut || replacedMeanwhile) {
        int notPutBack = EIO;
        try {
            notPutBack = rewrite(fd, path, kept);
        } catch (...) {
        }
        if (notPutBack != 0) {
            // The old content is in the copy alone now: it stays, listed.
            copy.release();
            const int cause = error != 0 ? error : notPutBack;
            throw FileWriteError(reason(("cannot write; the old content is kept in " + copy.name()).c_str(), cause), path,
                cause, WriteRefusal::oldContentInCopy, copy.name());
        }
        (void)listCopies(fd, listed);
        if (cut)
            std::rethrow_exception(cut);
        if (replacedMeanwhile)
            failReplacedMeanwhile(path);
        errno = error;
        failWriting("cannot write", path);
    }
    // The copy goes while the lock is held: a copy found by one holding it is never a live save's. The file is
    // written and flushed: a close failing after cannot undo that.
    (void)listCopies(fd, listed);
    return replaced;
}

} // namespace

int writeAll(int fd, const void* bytes, std::size_t size)
{
    const auto* data = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

std::optional<unsigned> stickyRuleOwner(const std::filesystem::path& path)
{
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    struct stat folderStatus {};
    struct stat fileStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || ::lstat(path.c_str(), &fileStatus) != 0)
        return std::nullopt;
    const uid_t me = ::geteuid();
    if ((folderStatus.st_mode & S_ISVTX) == 0 || me == 0 || folderStatus.st_uid == me || fileStatus.st_uid == me)
        return std::nullopt;
    return static_cast<unsigned>(fileStatus.st_uid);
}

std::optional<unsigned> keepGroupAndModeOf(const std::filesystem::path& replaced, int fd)
{
    struct stat existing {};
    if (::stat(replaced.c_str(), &existing) != 0)
        return std::nullopt;
    return giveRightsOf(fd, replaced, existing, accessListAt(replaced, existing));
}

std::optional<unsigned> keepGroupAndModeOf(const ReadableFile& replaced, int fd)
{
    struct stat existing {};
    if (::fstat(replaced.fd(), &existing) != 0)
        fail("cannot examine", replaced.path());
    const std::optional<AccessList> list = AccessList::ofOpen(replaced.fd(), existing);
    return giveRightsOf(fd, replaced.path(), existing, list ? *list : AccessList::fromMode(existing.st_mode));
}

FileError::FileError(
    const std::string& what, std::filesystem::path path, int code, WriteRefusal refusal, std::filesystem::path copy)
    : std::runtime_error(what)
    , m_path(std::move(path))
    , m_code(code)
    , m_refusal(refusal)
    , m_copy(std::move(copy))
{
}

std::string writeFailureCause(int error)
{
    switch (error) {
    case 0: return {};
    case ENOSPC:
    case EDQUOT: return loadString(kNoSpace);
    case EFBIG: return loadString(kTooLarge);
    case EROFS: return loadString(kReadOnly);
    case EACCES:
    case EPERM: return loadString(kNoPermission);
    case ENOENT: return loadString(kNoFolder);
    case ENOTDIR: return loadString(kNotAFolder);
    default: return formatC(loadString(kSystemSays).c_str(), std::strerror(error));
    }
}

std::string writeFailureCause(const FileError& error)
{
    switch (error.refusal()) {
    case WriteRefusal::readOnlyFile: return loadString(kReadOnlyFile);
    case WriteRefusal::stickyFolder: return loadString(kStickyFolder);
    case WriteRefusal::oldContentInCopy:
        return formatC(loadString(kOldContentInCopy).c_str(), writeFailureCause(error.error()).c_str(),
            error.copy().string().c_str());
    case WriteRefusal::unreadableFile: return loadString(kUnreadableFile);
    case WriteRefusal::heldByAnother:
        return formatC(loadString(kHeldByAnother).c_str(), static_cast<long>(kFileLockWait.count()));
    case WriteRefusal::replacedMeanwhile: return loadString(kReplacedMeanwhile);
    case WriteRefusal::rightsNotKept: return loadString(kRightsNotKept);
    case WriteRefusal::locksNotShared: return loadString(kLocksNotShared);
    case WriteRefusal::ownersNotShown: {
        // The refused file may be a new one, shown as the mount's other files are not: the mount is named all the same.
        const std::optional<ShownMount> mount = fuseMountOf(error.path());
        const std::string point = mount ? mount->mountPoint : error.path().parent_path().string();
        return formatC(loadString(kOwnersNotShown).c_str(), point.c_str(), mount ? mount->source.c_str() : "");
    }
    case WriteRefusal::none: break;
    }
    return writeFailureCause(error.error());
}

ReadableFile::ReadableFile(const std::filesystem::path& path, Links links)
    : m_path(path)
{
    // Non-blocking, so that opening a named pipe without a writer returns at once.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == Links::refuse)
        flags |= O_NOFOLLOW;
    m_fd = ::open(path.c_str(), flags);
    if (m_fd < 0) {
        const int error = errno;
        throw FileError(reason("cannot open", error), path, error);
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw FileError(reason("cannot examine", error), path, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(m_fd);
        throw FileError(S_ISDIR(status.st_mode) ? "is a folder" : "is not a regular file", path, EINVAL);
    }
    // A regular file reads the same either way; the libraries that get the descriptor expect blocking reads.
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
}

ReadableFile::~ReadableFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1))
{
}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool ReadableFile::isStillAt(const std::filesystem::path& path) const
{
    struct stat mine {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &mine) == 0 && ::stat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode)
        && mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

std::string ReadableFile::descriptorPath() const
{
    return "/proc/self/fd/" + std::to_string(m_fd);
}

std::vector<std::uint8_t> ReadableFile::read(std::size_t limit) const
{
    struct stat status {};
    if (::fstat(m_fd, &status) != 0)
        throw FileError(reason("cannot examine", errno), m_path, errno);
    // One buffer of the file's own size: the bytes are held once, never grown by doubling.
    const std::size_t size = std::min(static_cast<std::size_t>(status.st_size), limit);
    std::vector<std::uint8_t> bytes;
    reserveLarge(bytes, size);
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(reason("cannot read", errno), m_path, errno);
        }
        if (n == 0)
            break; // the file was shortened meanwhile: what is there is what it holds
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

int ReadableFile::release()
{
    return std::exchange(m_fd, -1);
}

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path)
{
    return ReadableFile(path).read();
}

SavedFileContent readSavedFile(const std::filesystem::path& path)
{
    const ReadableFile file(path);
    const int error = lockWithin(file.fd(), LOCK_SH);
    if (error == EWOULDBLOCK)
        throw FileError(reason("cannot lock", error), path, error, WriteRefusal::heldByAnother);
    // Where no lock can be had, no save writes over the file in place either: it must take one first.
    return { file.read(), leftCopiesOf(finalTarget(path), file.fd()) };
}

std::string heldFileReadMessage(const FileError& error)
{
    if (error.refusal() != WriteRefusal::heldByAnother)
        return {};
    return formatC(loadString(kHeldWhileRead).c_str(), error.path().string().c_str(),
        static_cast<long>(kFileLockWait.count()));
}

std::string readWholeText(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = readWholeFile(path);
    return { bytes.begin(), bytes.end() };
}

std::istringstream readableStream(const std::filesystem::path& path)
{
    std::istringstream in;
    try {
        in.str(readWholeText(path));
    } catch (const FileError&) {
        in.setstate(std::ios::failbit);
    }
    return in;
}

FileStamp stampOf(const struct stat& status)
{
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return stamp;
}

std::optional<FileStamp> regularFileStamp(const std::filesystem::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return stampOf(status);
}

ReplacedFile writeFileReplacing(const std::filesystem::path& given, const std::vector<std::uint8_t>& bytes)
{
    return writeFileReplacing(given, bytes, {});
}

ReplacedFile writeFileReplacing(const std::filesystem::path& given, const std::vector<std::uint8_t>& bytes,
    const std::function<void(std::size_t written)>& written)
{
    const std::filesystem::path path = finalTarget(given);
    // The file's lock, from before it is looked at until it is replaced or written: a save writing over it in
    // place and one replacing it go in turn, and what both are told as saved is on disk.
    const std::optional<HeldFile> held = heldFileAt(path);
    struct stat existing {};
    if (held)
        existing = held->status;
    else if (::stat(path.c_str(), &existing) != 0)
        return replaceWith(path, bytes, newFileMode(), nullptr, written);
    refuseReadOnly(path, existing);
    // A new file of another owner or group would take his rights from the old owner, or give the old group's to
    // another group.
    if (!mayGiveOwnerAndGroup(path, existing))
        return writeInPlace(path, existing, bytes, written, held ? &*held : nullptr);
    return replaceWith(path, bytes, 0, &existing, written);
}

std::string unflushedFolderWarning(const std::filesystem::path& path, const ReplacedFile& replaced)
{
    if (replaced.folderNotFlushed == 0)
        return {};
    return formatC(loadString(kSavedUnflushed).c_str(), path.string().c_str(),
        writeFailureCause(replaced.folderNotFlushed).c_str());
}

std::string groupNotKeptWarning(const std::filesystem::path& path, const ReplacedFile& replaced)
{
    if (!replaced.groupNotKept)
        return {};
    const struct group* entry = ::getgrgid(static_cast<gid_t>(*replaced.groupNotKept));
    const std::string name = entry ? std::string(entry->gr_name) : std::to_string(*replaced.groupNotKept);
    return formatC(loadString(kGroupNotKept).c_str(), path.string().c_str(), name.c_str());
}

namespace {

/** A sentence of the string for each copy: the file, the copy, its maker. */
std::string noteOnCopies(int stringId, const std::filesystem::path& path, const std::vector<LeftCopy>& copies)
{
    std::string note;
    for (const LeftCopy& copy : copies) {
        const std::string maker = datalib::userName(copy.maker);
        note += (note.empty() ? "" : "\n")
            + formatC(loadString(stringId).c_str(), path.string().c_str(), copy.path.string().c_str(), maker.c_str());
    }
    return note;
}

} // namespace

std::string leftCopiesNote(const std::filesystem::path& path, const std::vector<LeftCopy>& copies)
{
    return noteOnCopies(kLeftCopy, path, copies);
}

void warnAboutReplacedFile(const std::filesystem::path& path, const ReplacedFile& replaced)
{
    std::string warning = unflushedFolderWarning(path, replaced);
    // The file was just written whole: a copy left before holds older content, not a file to put back.
    for (const std::string& more :
        { groupNotKeptWarning(path, replaced), noteOnCopies(kLeftCopySaved, path, replaced.leftCopies) }) {
        if (!more.empty())
            warning += (warning.empty() ? "" : "\n") + more;
    }
    if (!warning.empty())
        services().messageBox->show(warning, MessageIcon::Warning, MessageButtons::Ok);
}

void writePrivateFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // The rename replaces whatever stands at the name, a link included, and never writes through it.
    // The program's own exchange files are written again when needed: an unflushed folder costs nothing.
    (void)replaceWith(path, bytes, 0600);
}

std::string randomNameLetters()
{
    static thread_local std::mt19937_64 random { std::random_device {}() };
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string letters(8, ' ');
    for (char& c : letters)
        c = kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

} // namespace kzev
