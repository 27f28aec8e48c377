#include "platform/FolderLock.h"

#include "platform/FileIo.h"
#include "platform/FolderWriters.h"

#include <cerrno>
#include <ctime>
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
/** The claim of the one run that replaces a lock file that does not fit. */
constexpr const char* kClaimName = ".kzev.lock.new";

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
    if (file.st_gid != folder.st_gid && ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid) != 0
        && lockFileGroupCounts(folder))
        return false;
    return (file.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0;
}

/** Whether the system's refusal of a lock says the file system keeps none. */
bool keepsNoLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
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
 * Makes a lock file whole (its group and mode given, its lock taken) before
 * it has the name, so that nobody opens it with rights it should not give nor
 * takes it before its maker; -1 with errno set when it cannot be made, EEXIST
 * when the name is taken.
 */
int makeWhole(int folder, const std::string& name, const struct stat& folderStatus)
{
    // Where the system refuses the lock, the turn tried on the file tells why.
    const auto lockEarly = [](int fd) { ::flock(fd, LOCK_EX | LOCK_NB); };
    int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IWUSR);
    if (fd >= 0) {
        const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
        if (!giveFolderRights(fd, folderStatus))
            return closeKeepingError(fd);
        lockEarly(fd);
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
    lockEarly(fd);
    if (::renameat2(folder, own.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return fd;
    int refused = errno;
    bool noLinks = false;
    if (refused == EINVAL || refused == ENOSYS) {
        // A file system that cannot rename without replacing may still link, which never replaces.
        if (::linkat(folder, own.c_str(), folder, name.c_str(), 0) == 0) {
            ::unlinkat(folder, own.c_str(), 0);
            return fd;
        }
        refused = errno;
        noLinks = refused == EPERM || refused == EMLINK || refused == EOPNOTSUPP;
    }
    ::unlinkat(folder, own.c_str(), 0);
    if (!noLinks) {
        errno = refused;
        return closeKeepingError(fd);
    }
    ::close(fd);
    // Neither: made at its name, its lock taken at once; for a moment only its maker may open it.
    fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IWUSR);
    if (fd < 0)
        return -1;
    lockEarly(fd);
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
    /** Another run is putting a new lock file in place: wait as for a turn. */
    bool busy = false;
    /** This user may not write the folder. */
    bool notWriter = false;
    /** The system refused a lock (`error` says how). */
    bool lockRefused = false;
    int error = 0;
    std::optional<unsigned> unfitOwner;
    /** The file in the way, where it is not the lock file (a claim to replace it). */
    std::optional<std::string> blocking;
};

/** A claim of a run that crashed or is young enough to be still given its rights is told by its age. */
constexpr time_t kClaimSettles = 10;

/** Removes what stands at the claim's name if it is still `seen`; false, `result` saying why, where it may not. */
bool removeClaim(int folder, const struct stat& seen, Opened& result)
{
    struct stat named {};
    if (::fstatat(folder, kClaimName, &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(named, seen)
        || ::unlinkat(folder, kClaimName, 0) == 0 || errno == ENOENT)
        return true;
    result.error = errno;
    if (errno == EPERM || errno == EACCES)
        result.unfitOwner = static_cast<unsigned>(seen.st_uid);
    result.blocking = kClaimName;
    return false;
}

/**
 * Takes the claim to replace the lock file: one run at a time, so that no
 * run puts a new lock file in the place of another's new one, on which a
 * turn may already be had. The claim is a file made with its lock taken
 * before it has its name; one whose lock can be had was left by a crashed
 * run and is removed while that lock is held, so nobody else removes it
 * meanwhile. Anything else at its name (a link, a pipe, an old file nobody
 * may open) is no claim and is removed. Returns the claim's descriptor, or
 * -1 with `result` saying why not.
 */
int takeClaim(int folder, const struct stat& folderStatus, Opened& result)
{
    for (int tries = 0; tries < 8; ++tries) {
        const int claim = makeWhole(folder, kClaimName, folderStatus);
        if (claim >= 0 && ::flock(claim, LOCK_EX | LOCK_NB) == 0)
            return claim;
        if (claim >= 0) {
            // Without its lock the claim holds nobody off.
            result.error = errno;
            result.lockRefused = true;
            result.blocking = kClaimName;
            ::unlinkat(folder, kClaimName, 0);
            ::close(claim);
            return -1;
        }
        if (errno != EEXIST) {
            result.error = errno;
            return -1;
        }
        struct stat seen {};
        if (::fstatat(folder, kClaimName, &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            result.error = errno;
            return -1;
        }
        bool stale = !S_ISREG(seen.st_mode);
        if (!stale) {
            const int other = ::openat(folder, kClaimName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            struct stat opened {};
            if (other < 0) {
                if (errno == ENOENT || errno == ELOOP || errno == ENXIO)
                    continue;
                // One nobody may open: a young one is still being made; an old one is left from the folder's past.
                if (errno != EACCES && errno != EPERM) {
                    result.error = errno;
                    return -1;
                }
                if (std::time(nullptr) - seen.st_ctime < kClaimSettles) {
                    result.busy = true;
                    return -1;
                }
                stale = true;
            } else if (::fstat(other, &opened) != 0 || !sameFile(opened, seen)) {
                ::close(other);
                continue;
            } else if (::flock(other, LOCK_EX | LOCK_NB) != 0) {
                const int refused = errno;
                ::close(other);
                if (refused == EWOULDBLOCK) {
                    result.busy = true;
                    return -1;
                }
                result.error = refused;
                result.lockRefused = true;
                result.blocking = kClaimName;
                return -1;
            } else {
                // A crashed run's claim, its lock now ours: nobody else can remove it or take it meanwhile.
                const bool removed = removeClaim(folder, opened, result);
                ::close(other);
                if (!removed)
                    return -1;
                continue;
            }
        }
        if (stale && !removeClaim(folder, seen, result))
            return -1;
    }
    result.again = true;
    return -1;
}

/** Gives the claim up: its name goes while its lock is still held, so a waiting run never takes it for a crashed one's. */
void releaseClaim(int folder, int claim)
{
    struct stat own {};
    struct stat named {};
    if (::fstat(claim, &own) == 0 && ::fstatat(folder, kClaimName, &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(own, named))
        ::unlinkat(folder, kClaimName, 0);
    ::close(claim);
}

/**
 * Puts a new lock file in the place of one that does not fit, under the
 * claim: only one run replaces at a time, and it looks again at what is at
 * the name once it has the claim, so a lock file another run put there since
 * (and a turn had on it) is never replaced.
 */
Opened replaceUnfit(int folder, const struct stat& folderStatus)
{
    Opened result;
    const int claim = takeClaim(folder, folderStatus, result);
    if (claim < 0)
        return result;
    struct stat now {};
    if (::fstatat(folder, kLockFileName, &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            result.again = true;
        else
            result.error = errno;
    } else if (lockFileFits(now, folderStatus)) {
        result.again = true;
    } else {
        const std::string own = ownName();
        const int fd = makeWhole(folder, own, folderStatus);
        if (fd < 0) {
            result.error = errno;
        } else if (::renameat(folder, own.c_str(), folder, kLockFileName) != 0) {
            result.error = errno;
            ::unlinkat(folder, own.c_str(), 0);
            ::close(fd);
            if ((result.error == EPERM || result.error == EACCES) && (folderStatus.st_mode & S_ISVTX) != 0)
                result.unfitOwner = static_cast<unsigned>(now.st_uid);
        } else {
            result.fd = fd;
        }
    }
    releaseClaim(folder, claim);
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
        return replaceUnfit(folder, folderStatus);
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
    , m_blocking(m_folder / kLockFileName)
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
    m_blocking = file();
    // A lock file removed or replaced while it was waited for is looked at again; a bound keeps a folder changing
    // all the time from holding us.
    for (int tries = 0; tries < 8; ++tries) {
        if (m_fd < 0) {
            const Opened opened = openForTurn(m_folder);
            if (opened.again)
                continue;
            if (opened.busy)
                return Attempt::held;
            if (opened.notWriter)
                return Attempt::notWriter;
            if (opened.fd < 0) {
                m_error = opened.error;
                if (opened.lockRefused && keepsNoLocks(m_error))
                    return Attempt::noLocks;
                m_lockRefused = opened.lockRefused;
                m_unfitOwner = opened.unfitOwner;
                m_blocking = opened.blocking ? m_folder / *opened.blocking : file();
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
            if (keepsNoLocks(errno))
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
