#include "platform/SqliteFileGuard.h"

#include "platform/FolderWriters.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/posix_acl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kzev::datalib {

namespace {

constexpr std::array<std::string_view, 3> kCompanions { "-journal", "-wal", "-shm" };

bool acceptable(const char* path, const struct stat& status)
{
    if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
        return true;
    return S_ISCHR(status.st_mode) && std::strcmp(path, "/dev/urandom") == 0;
}

/** The access list of the database itself, not of a link to it; none where it cannot be read. */
std::optional<AccessList> accessListOf(const std::string& databasePath, const struct stat& database)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(databasePath, error);
    return error ? std::nullopt : AccessList::ofPath(file.c_str(), database);
}

/**
 * Whether a companion file of that owner is SQLite's own business: one of
 * this process, of the database's owner (who may give himself the right), or
 * of a user the system lets write the database, its access list and mask
 * included, as a colleague's write in a team folder.
 */
bool ownerMayWrite(uid_t owner, const std::string& databasePath, const struct stat& database)
{
    if (owner == ::geteuid() || owner == database.st_uid)
        return true;
    const std::optional<AccessList> list = accessListOf(databasePath, database);
    return list && userMayWrite(owner, database, *list);
}

/**
 * Whether SQLite may use a companion file of that owner. A rollback journal
 * of a user who may not write the database may be opened to read its
 * header, never to write or play back.
 */
bool companionAllowed(std::string_view path, std::string_view suffix, uid_t owner, int flags)
{
    struct stat database {};
    const std::string databasePath(path.substr(0, path.size() - suffix.size()));
    if (::stat(databasePath.c_str(), &database) != 0)
        return owner == ::geteuid();
    if (ownerMayWrite(owner, databasePath, database))
        return true;
    return suffix == "-journal" && (flags & O_ACCMODE) == O_RDONLY;
}

// The companion file SQLite was last refused in this thread, for the failure it leads to.
thread_local std::optional<CompanionFile> t_refused;

/** The file a database of this thread must be, by its name's last part and its device and inode. */
struct MadeFile {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};
thread_local std::optional<MadeFile> t_made;

/** Whether the open file at the path is other than the one made, when one is. */
bool notTheFileMade(std::string_view path, const struct stat& status)
{
    // SQLite names the database by its full path, with the folders' links resolved: its last part is the one asked.
    return t_made && std::filesystem::path(path).filename() == t_made->name
        && (status.st_dev != t_made->device || status.st_ino != t_made->inode);
}

/** Notes a companion file of another user that SQLite could not use, or one it could not make; errno stays. */
void noteRefused(const char* path, std::optional<uid_t> owner)
{
    const int saved = errno;
    struct stat status {};
    if (!owner && ::lstat(path, &status) == 0)
        owner = status.st_uid;
    if (!owner)
        t_refused = CompanionFile { path, 0, false };
    else if (*owner != ::geteuid())
        t_refused = CompanionFile { path, static_cast<unsigned>(*owner), true };
    errno = saved;
}

/**
 * Gives a companion file of this process the group and permissions of its
 * group-writable database: made with this user's own group, a colleague
 * could neither play back the journal of a write cut short nor write
 * beside a WAL file this user's read left.
 */
void shareWithTheTeam(int fd, std::string_view path, std::string_view suffix, const struct stat& status)
{
    if (status.st_uid != ::geteuid() || !S_ISREG(status.st_mode))
        return;
    struct stat database {};
    const std::string databasePath(path.substr(0, path.size() - suffix.size()));
    if (::stat(databasePath.c_str(), &database) != 0 || (database.st_mode & S_IWGRP) == 0)
        return;
    // A group this user is no member of cannot be given; the file stays as SQLite made it.
    if (status.st_gid != database.st_gid && ::fchown(fd, static_cast<uid_t>(-1), database.st_gid) != 0)
        return;
    // Where an access list says who may write the database, the file beside it says the same: by the mode alone
    // a member the list keeps from writing the database could write what is played back into it.
    if (const std::optional<AccessList> list = accessListOf(databasePath, database); list && list->named()) {
        AccessList same = *list;
        if (database.st_uid != status.st_uid)
            same.set(ACL_USER, list->rightsOf(ACL_USER_OBJ).value_or(0), database.st_uid);
        same = same.withMask();
        const std::optional<AccessList> now = AccessList::ofOpen(fd, status);
        if (!now || *now != same)
            (void)same.giveTo(fd);
        return;
    }
    const mode_t wanted = database.st_mode & 0666;
    if ((status.st_mode & 07777) != wanted)
        (void)::fchmod(fd, wanted);
}

// The signature of the open the unix file layer of SQLite calls.
int guardedOpen(const char* path, int flags, int mode)
{
    const std::string_view suffix = companionSuffix(path);
    const int fd = ::open(path, flags | O_NONBLOCK, mode);
    if (fd < 0) {
        if (!suffix.empty() && (errno == EACCES || errno == EPERM) && (flags & O_ACCMODE) != O_RDONLY)
            noteRefused(path, std::nullopt);
        return fd;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !acceptable(path, status)) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    if (suffix.empty() && notTheFileMade(path, status)) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    if (!suffix.empty() && !companionAllowed(path, suffix, status.st_uid, flags)) {
        ::close(fd);
        noteRefused(path, status.st_uid);
        errno = EACCES;
        return -1;
    }
    if (!suffix.empty())
        shareWithTheTeam(fd, path, suffix, status);
    if ((flags & O_NONBLOCK) == 0) {
        const int now = ::fcntl(fd, F_GETFL);
        if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

/**
 * Empties a rollback journal in place, as SQLite's own truncating journal mode
 * ends a transaction: an empty journal is never played back. False, errno
 * kept, when it cannot be written.
 */
bool emptiedJournal(const char* path)
{
    const int saved = errno;
    const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    const bool emptied = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(fd, 0) == 0
        && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    errno = saved;
    return emptied;
}

// The signature of the unlink the unix file layer of SQLite calls: a write that failed on a companion
// file it may not use would delete it on its way back, and with it what names the failure's cause.
int guardedUnlink(const char* path)
{
    struct stat status {};
    const std::string_view suffix = companionSuffix(path);
    if (!suffix.empty() && ::lstat(path, &status) == 0 && !companionAllowed(path, suffix, status.st_uid, O_RDWR)) {
        errno = EACCES;
        return -1;
    }
    if (::unlink(path) == 0)
        return 0;
    // A colleague's journal in a sticky folder may be written but not removed: emptied, it ends the
    // roll-back or the commit all the same, where a failed removal would leave it hot for everyone.
    if (suffix == "-journal" && (errno == EPERM || errno == EACCES) && emptiedJournal(path))
        return 0;
    return -1;
}

// The signature of the fchown the unix file layer of SQLite calls. Run by the superuser it gives a
// journal it opened the database's owner; a file of another user it only looked into stays theirs.
int guardedFchown(int fd, uid_t user, gid_t group)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return -1;
    if (status.st_uid != ::geteuid())
        return 0;
    return ::fchown(fd, user, group);
}

/** Whether a rollback journal would be played back: its header is not all zeros, or cannot be read. */
bool looksHot(const std::string& journal)
{
    const int fd = ::open(journal.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat status {};
    unsigned char header[28] {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const ssize_t got = regular ? ::pread(fd, header, sizeof header, 0) : -1;
    ::close(fd);
    if (got < 0)
        return true;
    for (ssize_t i = 0; i < got; ++i) {
        if (header[i] != 0)
            return true;
    }
    return false;
}

} // namespace

void guardSqliteFileOpens()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* unixFiles = sqlite3_vfs_find("unix");
        if (unixFiles && unixFiles->iVersion >= 3 && unixFiles->xSetSystemCall) {
            unixFiles->xSetSystemCall(unixFiles, "open", reinterpret_cast<sqlite3_syscall_ptr>(&guardedOpen));
            unixFiles->xSetSystemCall(unixFiles, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(&guardedUnlink));
            unixFiles->xSetSystemCall(unixFiles, "fchown", reinterpret_cast<sqlite3_syscall_ptr>(&guardedFchown));
        }
    });
}

std::string_view companionSuffix(std::string_view path)
{
    for (const std::string_view suffix : kCompanions) {
        if (path.size() > suffix.size() && path.substr(path.size() - suffix.size()) == suffix)
            return suffix;
    }
    return {};
}

std::optional<std::string> foreignCompanionFile(const std::string& database, bool toWrite)
{
    // By name, never by a descriptor of the program's own: closing one would drop SQLite's locks.
    struct stat owner {};
    if (::stat(database.c_str(), &owner) != 0)
        return std::nullopt;
    for (const std::string_view suffix : kCompanions) {
        const std::string companion = database + std::string(suffix);
        struct stat status {};
        if (::lstat(companion.c_str(), &status) != 0 || ownerMayWrite(status.st_uid, database, owner))
            continue;
        // A write would have to make its own journal where that one lies.
        if (toWrite || suffix != "-journal" || looksHot(companion))
            return companion;
    }
    return std::nullopt;
}

namespace {

/** Whether this process may write the file, as the system decides for its effective user. */
bool writable(const std::string& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

} // namespace

std::optional<CompanionFile> unfinishedWriteJournal(const std::string& database)
{
    const std::string journal = database + "-journal";
    struct stat status {};
    if (::lstat(journal.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || writable(journal) || !looksHot(journal))
        return std::nullopt;
    return CompanionFile { journal, static_cast<unsigned>(status.st_uid) };
}

std::optional<CompanionFile> journalStickyFolderKeeps(const std::string& database)
{
    const std::string journal = database + "-journal";
    const std::filesystem::path named(database);
    const std::string folder = named.has_parent_path() ? named.parent_path().string() : std::string(".");
    struct stat status {};
    struct stat folderStatus {};
    const uid_t me = ::geteuid();
    if (::lstat(journal.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || ::stat(folder.c_str(), &folderStatus) != 0
        || (folderStatus.st_mode & S_ISVTX) == 0 || me == 0 || status.st_uid == me || folderStatus.st_uid == me
        || !looksHot(journal))
        return std::nullopt;
    return CompanionFile { journal, static_cast<unsigned>(status.st_uid) };
}

std::optional<CompanionFile> unwritableCompanionFile(const std::string& database, bool toWrite)
{
    for (const std::string_view suffix : kCompanions) {
        if (!toWrite && suffix == "-journal")
            continue;
        const std::string companion = database + std::string(suffix);
        struct stat status {};
        if (::lstat(companion.c_str(), &status) == 0 && !writable(companion))
            return CompanionFile { companion, static_cast<unsigned>(status.st_uid) };
    }
    return std::nullopt;
}

std::optional<CompanionFile> refusedCompanionFile(const std::string& database)
{
    if (!t_refused)
        return std::nullopt;
    const std::string_view suffix = companionSuffix(t_refused->path);
    if (suffix.empty())
        return std::nullopt;
    // SQLite names the companion after the database's full path, which a relative or linked name is not.
    const std::string named = t_refused->path.substr(0, t_refused->path.size() - suffix.size());
    if (named == database)
        return t_refused;
    std::error_code first;
    std::error_code second;
    const auto refusedFor = std::filesystem::weakly_canonical(named, first);
    const auto asked = std::filesystem::weakly_canonical(database, second);
    if (first || second || refusedFor != asked)
        return std::nullopt;
    return t_refused;
}

void forgetRefusedCompanion()
{
    t_refused.reset();
}

OnlyTheFileMade::OnlyTheFileMade(const std::string& file, int fd)
{
    struct stat status {};
    // A descriptor that cannot be examined matches nothing: every file of that name is refused.
    if (::fstat(fd, &status) != 0)
        status = {};
    t_made = MadeFile { std::filesystem::path(file).filename().string(), status.st_dev, status.st_ino };
}

OnlyTheFileMade::~OnlyTheFileMade()
{
    t_made.reset();
}

std::string userName(unsigned user)
{
    std::vector<char> text(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(static_cast<uid_t>(user), &entry, text.data(), text.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(user);
}

} // namespace kzev::datalib
