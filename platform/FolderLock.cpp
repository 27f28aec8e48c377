#include "platform/FolderLock.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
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

/** Those who may write the folder may open its lock file, for writing only; nobody may read it. */
mode_t lockFileMode(const struct stat& folder)
{
    return folder.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH);
}

/** Gives the lock file the folder's group and the mode; false, errno set, when it cannot have the group it needs. */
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

/** The lock file there is, open for writing; -1 with errno set when there is none or it is no regular file. */
int openExisting(int folder, const struct stat& folderStatus)
{
    // Non-blocking, so that a named pipe put in its place cannot hold the open.
    const int fd = ::openat(folder, kLockFileName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    // The folder's rights may have changed since its owner made it.
    if (status.st_uid == ::geteuid())
        (void)giveFolderRights(fd, folderStatus);
    return fd;
}

/**
 * Makes the lock file whole (its group and mode given) before it has its
 * name where the system lets it, so that nobody opens it with rights it
 * should not give; -1 with errno set when it cannot be made, EEXIST when
 * another made it meanwhile.
 */
int makeLockFile(int folder, const struct stat& folderStatus)
{
    int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IWUSR);
    if (fd >= 0) {
        const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
        if (!giveFolderRights(fd, folderStatus)) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (::linkat(AT_FDCWD, unnamed.c_str(), folder, kLockFileName, AT_SYMLINK_FOLLOW) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        errno = error;
        // Without /proc the unnamed file cannot be given a name.
        if (error != ENOENT)
            return -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
    }
    // A file system without unnamed files, or no /proc: made at its name, where for a moment only its maker may
    // open it.
    fd = ::openat(folder, kLockFileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IWUSR);
    if (fd < 0)
        return -1;
    if (!giveFolderRights(fd, folderStatus)) {
        const int error = errno;
        ::unlinkat(folder, kLockFileName, 0);
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

/** The folder's lock file open for writing, made when there is none; -1 with the system's error when not. */
int openLockFile(const std::filesystem::path& folder, int& error)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error = errno;
        return -1;
    }
    struct stat folderStatus {};
    int fd = -1;
    error = ::fstat(dir, &folderStatus) == 0 ? 0 : errno;
    // Made or removed by another between the two steps: a few tries settle it.
    for (int tries = 0; error == 0 && fd < 0 && tries < 5; ++tries) {
        fd = openExisting(dir, folderStatus);
        if (fd >= 0)
            break;
        if (errno != ENOENT) {
            error = errno;
            break;
        }
        fd = makeLockFile(dir, folderStatus);
        if (fd < 0 && errno != EEXIST)
            error = errno;
    }
    if (fd < 0 && error == 0)
        error = EAGAIN;
    ::close(dir);
    return fd;
}

/** Whether the descriptor's file is the folder's lock file still (not removed nor replaced since it was opened). */
bool stillTheLockFile(int fd, const std::filesystem::path& folder)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat((folder / kLockFileName).c_str(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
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

FolderLock::Attempt FolderLock::tryTake()
{
    m_error = 0;
    // A lock file removed while it was waited for is made again; a bound keeps a folder changing all the time
    // from holding us.
    for (int tries = 0; tries < 5; ++tries) {
        if (m_fd < 0) {
            m_fd = openLockFile(m_folder, m_error);
            if (m_fd < 0)
                return Attempt::unavailable;
        }
        // An exclusive lock on a file opened for writing: those who may only read can neither open it nor take it.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno == EWOULDBLOCK)
                return Attempt::held;
            m_error = errno;
            return Attempt::unavailable;
        }
        if (stillTheLockFile(m_fd, m_folder))
            return Attempt::taken;
        ::close(m_fd);
        m_fd = -1;
    }
    m_error = ESTALE;
    return Attempt::unavailable;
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
