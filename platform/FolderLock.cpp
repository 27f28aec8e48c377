#include "platform/FolderLock.h"

#include "platform/FileIo.h"
#include "platform/FolderWriters.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kzev {

namespace {

constexpr const char* kLockFileName = ".kzev.lock";

std::filesystem::path folderOrHere(const std::filesystem::path& folder)
{
    return folder.empty() ? std::filesystem::path(".") : folder;
}

/** A name of its own for a lock file being made: the process's number tells apart programs forked with one seed. */
std::string ownName()
{
    return std::string(kLockFileName) + "." + std::to_string(::getpid()) + "." + randomNameLetters();
}

/** Gives the lock file the folder's group and its mode; false, errno set, when it cannot have the group it needs. */
bool giveFolderRights(int fd, const struct stat& folder)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return false;
    const mode_t mode = lockFileMode(folder);
    // The group counts only where it may do more than anyone else.
    const bool groupCounts = (mode & S_IWGRP) != 0 && (mode & S_IWOTH) == 0;
    if (file.st_gid != folder.st_gid && ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid) != 0 && groupCounts)
        return false;
    return (file.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0;
}

/** Closes the descriptor keeping errno; returns -1. */
int closeKeepingError(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

/**
 * Makes a lock file whole (its group and mode given) before it has the name,
 * so that nobody opens it with rights it should not give; -1 with errno set
 * when it cannot be made, EEXIST when the name is taken.
 */
int makeWhole(int folder, const std::string& name, const struct stat& folderStatus)
{
    int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IWUSR);
    if (fd >= 0) {
        const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
        if (!giveFolderRights(fd, folderStatus))
            return closeKeepingError(fd);
        if (::linkat(AT_FDCWD, unnamed.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        closeKeepingError(fd);
        // Without /proc the unnamed file cannot be given a name.
        if (errno != ENOENT)
            return -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
    }
    // Made whole under a name of its own, then given the name unless another has it.
    const std::string own = ownName();
    fd = ::openat(folder, own.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IWUSR);
    if (fd < 0)
        return -1;
    if (!giveFolderRights(fd, folderStatus)) {
        ::unlinkat(folder, own.c_str(), 0);
        return closeKeepingError(fd);
    }
    if (::renameat2(folder, own.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return fd;
    const int refused = errno;
    ::unlinkat(folder, own.c_str(), 0);
    if (refused != EINVAL && refused != ENOSYS) {
        errno = refused;
        return closeKeepingError(fd);
    }
    ::close(fd);
    // A file system that cannot rename without replacing: made at its name, where for a moment only its maker may
    // open it (another run finds it unfit then, replaces it, and both settle on one).
    fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IWUSR);
    if (fd < 0)
        return -1;
    if (!giveFolderRights(fd, folderStatus)) {
        ::unlinkat(folder, name.c_str(), 0);
        return closeKeepingError(fd);
    }
    return fd;
}

/** Whether the two are one file. */
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/** What was found at the lock file's name, or what putting a fitting one there came to. */
struct Opened {
    int fd = -1;
    /** Something changed the name meanwhile: look again. */
    bool again = false;
    /** This user may not write the folder. */
    bool notWriter = false;
    int error = 0;
    std::optional<unsigned> unfitOwner;
};

/**
 * Puts a new lock file in the place of one that does not fit (`unfit`, as
 * seen). The new one is swapped with it, so that what it displaced can be
 * told: another run's fitting lock file, put there since, is swapped back
 * and looked at again, so no run takes a turn on a lock file it put in the
 * place of another's fitting one.
 */
Opened replaceUnfit(int folder, const struct stat& folderStatus, const struct stat& unfit)
{
    Opened result;
    std::string own;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 5; ++tries) {
        own = ownName();
        fd = makeWhole(folder, own, folderStatus);
        if (fd < 0 && errno != EEXIST) {
            result.error = errno;
            return result;
        }
    }
    if (fd < 0) {
        result.error = EEXIST;
        return result;
    }
    // The new one dropped where the unfit one cannot be replaced.
    const auto refusedBy = [&](int refused) {
        ::unlinkat(folder, own.c_str(), 0);
        ::close(fd);
        // Gone since it was seen: looked at again.
        result.again = refused == ENOENT;
        result.error = refused == ENOENT ? 0 : refused;
        if ((refused == EPERM || refused == EACCES) && (folderStatus.st_mode & S_ISVTX) != 0)
            result.unfitOwner = static_cast<unsigned>(unfit.st_uid);
        return result;
    };
    if (::renameat2(folder, own.c_str(), folder, kLockFileName, RENAME_EXCHANGE) != 0) {
        const int refused = errno;
        if (refused != EINVAL && refused != ENOSYS)
            return refusedBy(refused);
        // A file system that cannot swap: replaced if it is still the one found unfit a moment ago.
        struct stat now {};
        if (::fstatat(folder, kLockFileName, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, unfit))
            return refusedBy(ENOENT);
        if (::renameat(folder, own.c_str(), folder, kLockFileName) != 0)
            return refusedBy(errno);
        result.fd = fd;
        return result;
    }
    struct stat displaced {};
    const bool found = ::fstatat(folder, own.c_str(), &displaced, AT_SYMLINK_NOFOLLOW) == 0;
    if (found && (!sameFile(displaced, unfit) || lockFileFits(displaced, folderStatus))) {
        // Another run's lock file, made since: it goes back to its name, and this one is dropped.
        ::renameat2(folder, own.c_str(), folder, kLockFileName, RENAME_EXCHANGE);
        ::unlinkat(folder, own.c_str(), 0);
        ::close(fd);
        result.again = true;
        return result;
    }
    // The unfit one goes; where it cannot, it stays under a name nobody takes turns on.
    ::unlinkat(folder, own.c_str(), 0);
    result.fd = fd;
    return result;
}

/** The lock file at its name when it fits the folder; one put in its place when it does not, or none was there. */
Opened openFitting(int folder, const struct stat& folderStatus)
{
    Opened result;
    struct stat seen {};
    if (::fstatat(folder, kLockFileName, &seen, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            result.error = errno;
            return result;
        }
        result.fd = makeWhole(folder, kLockFileName, folderStatus);
        if (result.fd < 0 && errno == EEXIST)
            result.again = true;
        else if (result.fd < 0)
            result.error = errno;
        return result;
    }
    if (!lockFileFits(seen, folderStatus))
        return replaceUnfit(folder, folderStatus, seen);
    // Non-blocking and not through a link, so that whatever took its name since cannot hold the open.
    result.fd = ::openat(folder, kLockFileName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (result.fd >= 0 && ::fstat(result.fd, &opened) == 0 && sameFile(opened, seen))
        return result;
    if (result.fd >= 0 || errno == ENOENT || errno == ELOOP || errno == ENXIO) {
        if (result.fd >= 0)
            ::close(result.fd);
        result.fd = -1;
        result.again = true;
        return result;
    }
    result.error = errno;
    return result;
}

/** The folder's lock file open for writing, fitting the folder, for a turn of one who may write the folder. */
Opened openForTurn(const std::filesystem::path& path)
{
    Opened result;
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folderStatus {};
    if (folder < 0 || ::fstat(folder, &folderStatus) != 0) {
        result.error = errno;
        if (folder >= 0)
            ::close(folder);
        return result;
    }
    // One who may not write the folder writes nothing there: no turn to wait for, nobody to hold up.
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        ::close(folder);
        result.notWriter = true;
        return result;
    }
    result = openFitting(folder, folderStatus);
    ::close(folder);
    // One this user made that others would find unfit (its rights given otherwise than the folder's mode tells, as
    // by an access list) would be replaced under the turn: none is had on it.
    struct stat made {};
    if (result.fd >= 0 && (::fstat(result.fd, &made) != 0 || !lockFileFits(made, folderStatus))) {
        ::close(result.fd);
        result.fd = -1;
        result.error = EPERM;
    }
    return result;
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder)
    : m_folder(folderOrHere(folder))
{
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock up
}

std::filesystem::path FolderLock::file() const
{
    return m_folder / kLockFileName;
}

FolderLock::Attempt FolderLock::tryTake()
{
    m_error = 0;
    m_lockRefused = false;
    m_unfitOwner.reset();
    // A lock file removed or replaced while it was waited for is looked at again; a bound keeps a folder changing
    // all the time from holding us.
    for (int tries = 0; tries < 8; ++tries) {
        if (m_fd < 0) {
            const Opened opened = openForTurn(m_folder);
            if (opened.again)
                continue;
            if (opened.notWriter)
                return Attempt::notWriter;
            if (opened.fd < 0) {
                m_error = opened.error;
                m_unfitOwner = opened.unfitOwner;
                return Attempt::unavailable;
            }
            m_fd = opened.fd;
        }
        // An exclusive lock on a file opened for writing: those who may only read can neither open it nor take it.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno == EWOULDBLOCK)
                return Attempt::held;
            m_error = errno;
            // Only a lock file opened and refused its lock tells a file system that keeps none.
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS)
                return Attempt::noLocks;
            m_lockRefused = true;
            return Attempt::unavailable;
        }
        if (stillHeld())
            return Attempt::taken;
        ::close(m_fd);
        m_fd = -1;
    }
    m_error = ESTALE;
    return Attempt::unavailable;
}

bool FolderLock::stillHeld() const
{
    struct stat open {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &open) == 0 && ::lstat(file().c_str(), &named) == 0 && sameFile(open, named);
}

std::optional<unsigned> folderLockHolder(const std::filesystem::path& folder)
{
    struct stat status {};
    if (::lstat((folderOrHere(folder) / kLockFileName).c_str(), &status) != 0)
        return std::nullopt;
    // The system's table of locks names each by its holder's process and the device and inode of the file:
    // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:247066 0 EOF"; a waiting one is marked "->".
    std::ifstream table("/proc/locks");
    std::string line;
    for (int lines = 0; lines < 100000 && std::getline(table, line); ++lines) {
        std::istringstream fields(line);
        std::string number;
        std::string kind;
        std::string advisory;
        std::string access;
        long process = 0;
        std::string where;
        if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK")
            continue;
        if (!(fields >> advisory >> access >> process >> where) || access != "WRITE" || process <= 0)
            continue;
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long long inode = 0;
        char colon1 = 0;
        char colon2 = 0;
        std::istringstream id(where);
        if (!(id >> std::hex >> major >> colon1 >> minor >> colon2 >> std::dec >> inode) || colon1 != ':'
            || colon2 != ':')
            continue;
        if (inode != static_cast<unsigned long long>(status.st_ino) || major != ::major(status.st_dev)
            || minor != ::minor(status.st_dev))
            continue;
        struct stat holder {};
        if (::stat(("/proc/" + std::to_string(process)).c_str(), &holder) == 0)
            return static_cast<unsigned>(holder.st_uid);
    }
    return std::nullopt;
}

} // namespace kzev
