#include "platform/FolderLock.h"

#include "platform/AccessListsJudged.h"
#include "platform/FileIo.h"
#include "platform/FolderWriters.h"
#include "platform/MountOwners.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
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

/**
 * Gives the lock file the folder's group where it may, and the rights the
 * folder's writers call for; false, errno set, where the file system keeps no
 * access list that they need. A claim only its maker need open: where the file
 * system keeps no access lists, its mode serves (another run tells a live
 * claim by its lock, a crashed one by its age).
 */
bool giveFolderRights(int fd, const FolderWriters& folder, bool claim)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return false;
    // In the folder's group the rights are mostly said by the mode alone.
    if (file.st_gid != folder.status().st_gid && ::fchown(fd, static_cast<uid_t>(-1), folder.status().st_gid) == 0
        && ::fstat(fd, &file) != 0)
        return false;
    const AccessList rights = folder.lockRights(file.st_uid, file.st_gid);
    // A list the file system keeps but does not judge by (FUSE) would let none of those it names in.
    if (rights.named() && !accessListsJudged(fd))
        errno = EOPNOTSUPP;
    else if (rights.giveTo(fd))
        return true;
    return claim && errno == EOPNOTSUPP && rights.withoutNames().giveTo(fd);
}

/** Whether the system's refusal of a lock says the file system keeps none. */
bool keepsNoLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

/** Closes the descriptor, where there is one, when it goes. */
class ClosedAtEnd {
public:
    explicit ClosedAtEnd(int fd)
        : m_fd(fd)
    {
    }
    ~ClosedAtEnd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosedAtEnd(const ClosedAtEnd&) = delete;
    ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;

private:
    int m_fd;
};

/** Closes the descriptor keeping errno; returns -1. */
int closeKeepingError(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

/** Whether a file this run has just made shows another owner: its file system forces one (bindfs --force-user). */
bool ownerForced(int fd)
{
    struct stat made {};
    return ::geteuid() != 0 && ::fstat(fd, &made) == 0 && made.st_uid != ::geteuid();
}

/**
 * Makes a lock file whole (its group and mode given, its lock taken) before
 * it has the name, so that nobody opens it with rights it should not give nor
 * takes it before its maker; -1 with errno set when it cannot be made, EEXIST
 * when the name is taken, `rightsNotKept` set where the file system would not
 * let the maker give his own new file its rights.
 */
int makeWhole(int folder, const std::string& name, const FolderWriters& folderStatus, bool& rightsNotKept)
{
    const auto notGiven = [&rightsNotKept](int fd) {
        rightsNotKept = ownerForced(fd);
        return closeKeepingError(fd);
    };
    const bool claim = name == kClaimName;
    // Where the system refuses the lock, the turn tried on the file tells why.
    const auto lockEarly = [](int fd) { ::flock(fd, LOCK_EX | LOCK_NB); };
    int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IWUSR);
    if (fd >= 0) {
        const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
        if (!giveFolderRights(fd, folderStatus, claim))
            return notGiven(fd);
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
    if (!giveFolderRights(fd, folderStatus, claim)) {
        ::unlinkat(folder, own.c_str(), 0);
        return notGiven(fd);
    }
    lockEarly(fd);
    if (::renameat2(folder, own.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return fd;
    const int refused = errno;
    ::unlinkat(folder, own.c_str(), 0);
    // A second name would be no help: a FUSE file system gives each name of a file a node, and a lock, of its own.
    if (refused != EINVAL && refused != ENOSYS) {
        errno = refused;
        return closeKeepingError(fd);
    }
    ::close(fd);
    // Made at its name, its lock taken at once; for a moment only its maker may open it.
    fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IWUSR);
    if (fd < 0)
        return -1;
    lockEarly(fd);
    if (!giveFolderRights(fd, folderStatus, claim)) {
        ::unlinkat(folder, name.c_str(), 0);
        return notGiven(fd);
    }
    return fd;
}

/** Whether the two are one file. */
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/**
 * The device as the system's table of locks names a file's: its file system's,
 * which the status of a file in a btrfs subvolume does not give.
 */
std::pair<unsigned, unsigned> lockTableDevice(int at, const char* name, const struct stat& file)
{
    struct statx mount {};
    const int flags = (name[0] == '\0' ? AT_EMPTY_PATH : 0) | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC;
    if (::statx(at, name, flags, STATX_MNT_ID, &mount) == 0 && (mount.stx_mask & STATX_MNT_ID) != 0) {
        std::ifstream mounts("/proc/self/mountinfo");
        std::string line;
        for (int lines = 0; lines < 100000 && std::getline(mounts, line); ++lines) {
            // "36 35 98:0 /mnt1 /mnt2 ...": its number, its parent's, the file system's device.
            std::istringstream fields(line);
            unsigned long long id = 0;
            unsigned long long parent = 0;
            unsigned major = 0;
            unsigned minor = 0;
            char colon = 0;
            if (fields >> id >> parent >> major >> colon >> minor && colon == ':' && id == mount.stx_mnt_id)
                return { major, minor };
        }
    }
    return { ::major(file.st_dev), ::minor(file.st_dev) };
}

/** Whether the process has the file open, where this user may look at its descriptors; true where he may not. */
bool mayHaveOpen(long process, const struct stat& file)
{
    const std::string folder = "/proc/" + std::to_string(process) + "/fd";
    std::error_code error;
    std::filesystem::directory_iterator descriptors(folder, error);
    if (error)
        return true;
    int seen = 0;
    for (const auto& entry : descriptors) {
        struct stat open {};
        if (::stat(entry.path().c_str(), &open) == 0 && sameFile(open, file))
            return true;
        if (++seen > 100000)
            return true;
    }
    return false;
}

/**
 * The processes that hold a lock of the file, as the system's table of locks
 * names them: "1: FLOCK  ADVISORY  WRITE 4711 fe:00:247066 0 EOF"; a waiting
 * one is marked "->". Only a whole file's write lock, as a turn takes, counts
 * unless `anyKind` (then a holder with no number, an open file's own lock, is
 * -1). The table names a file by its file system's device and
 * its inode, which on btrfs files of two subvolumes share: a process that
 * this user sees has no such file open is passed over. A process of another
 * pid namespace the table does not show.
 */
std::vector<long> lockingProcesses(int at, const char* name, const struct stat& file, bool anyKind = false)
{
    const auto [fileMajor, fileMinor] = lockTableDevice(at, name, file);
    std::vector<long> found;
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
        if (!(fields >> number >> kind) || kind == "->" || (kind != "FLOCK" && !anyKind))
            continue;
        if (!(fields >> advisory >> access >> process >> where)
            || (!anyKind && (access != "WRITE" || process <= 0)))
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
        if (inode == static_cast<unsigned long long>(file.st_ino) && major == fileMajor && minor == fileMinor
            && std::find(found.begin(), found.end(), process) == found.end()
            && (process <= 0 || mayHaveOpen(process, file)))
            found.push_back(process);
    }
    return found;
}

/**
 * Whether the table of locks shows every process's: the program runs in the
 * machine's own pid namespace (a sandbox or a container has one of its own, and
 * its table hides the locks of processes outside it).
 */
bool lockTableWhole()
{
    constexpr ino_t kFirstPidNamespace = 0xEFFFFFFCU;
    struct stat own {};
    return ::stat("/proc/self/ns/pid", &own) == 0 && own.st_ino == kFirstPidNamespace;
}

/** The user of the process, where this machine can tell. */
std::optional<unsigned> userOf(long process)
{
    struct stat holder {};
    if (::stat(("/proc/" + std::to_string(process)).c_str(), &holder) != 0)
        return std::nullopt;
    return static_cast<unsigned>(holder.st_uid);
}

/** The numbers after the label of a line of a process's status ("Groups:\t4 27 1001"), at most `most` of them. */
std::vector<unsigned long> statusNumbers(const std::string& line, std::size_t most)
{
    std::istringstream fields(line.substr(line.find(':') + 1));
    std::vector<unsigned long> numbers;
    unsigned long number = 0;
    while (numbers.size() < most && fields >> number)
        numbers.push_back(number);
    return numbers;
}

/**
 * Whether the process may write the folder, whoever the group database says
 * its user is now, for a program keeps the groups it began with: judged as the
 * system judges it, by the user and groups of its process. None where this
 * machine will not describe it.
 */
std::optional<bool> processMayWrite(long process, const FolderWriters& writers)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::optional<uid_t> user;
    std::vector<gid_t> groups;
    std::string line;
    for (int lines = 0; lines < 1000 && std::getline(status, line); ++lines) {
        // The file system's own user and group: the fourth of each.
        const bool uidLine = line.rfind("Uid:", 0) == 0;
        if (uidLine || line.rfind("Gid:", 0) == 0) {
            const std::vector<unsigned long> ids = statusNumbers(line, 4);
            if (ids.size() == 4 && uidLine)
                user = static_cast<uid_t>(ids[3]);
            else if (ids.size() == 4)
                groups.push_back(static_cast<gid_t>(ids[3]));
        } else if (line.rfind("Groups:", 0) == 0) {
            for (const unsigned long group : statusNumbers(line, 65536))
                groups.push_back(static_cast<gid_t>(group));
        }
    }
    if (!user)
        return std::nullopt;
    return writers.mayWrite(*user, groups);
}

/** Who holds a lock file or a claim found at its name. */
struct Holding {
    enum Who {
        /** Nobody: its lock is ours now (`kept`), or nobody can be holding it. */
        nobody,
        /** A live run that may write the folder: its turn, waited for. */
        writer,
        /** Somebody who may not write the folder, or a lock on what is no lock file: nobody's turn. */
        other,
    };
    Who who = nobody;
    /** Its lock, taken, until the caller closes it; -1 where not taken. */
    int kept = -1;
    /** Whether this user could open it to ask. */
    bool opened = false;
    /** Something else took its name meanwhile: look again. */
    bool again = false;
};

/**
 * Asks the system whether a lock file or claim at its name, `seen`, is held,
 * by trying to take its lock (which sees holders of every namespace and file
 * system); where it is free, its lock is kept until the caller closes it, so
 * nobody takes a turn on it meanwhile. A held one is a writer's where its
 * holder is named and may write the folder, or, where he cannot be named,
 * where only those who may write the folder may open it. Where this user may
 * not open it, the table of locks tells, where it shows them all.
 */
Holding holding(int folder, const char* name, const std::filesystem::path& path, const struct stat& seen,
    const FolderWriters& writers)
{
    Holding result;
    // A link or a pipe is no lock file of ours: a lock on it is nobody's turn.
    if (!S_ISREG(seen.st_mode))
        return result;
    int fd = ::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int openError = errno;
    bool held = false;
    if (fd >= 0) {
        result.opened = true;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !sameFile(opened, seen)) {
            ::close(fd);
            result.again = true;
            return result;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            result.kept = fd;
            return result;
        }
        const int refused = errno;
        ::close(fd);
        // A file system that keeps no locks: nobody holds it.
        if (refused != EWOULDBLOCK)
            return result;
        held = true;
    } else if (openError == ENOENT || openError == ELOOP || openError == ENXIO) {
        result.again = true;
        return result;
    }
    const std::vector<long> processes = lockingProcesses(folder, name, seen);
    if (!held && processes.empty() && lockTableWhole())
        return result;
    // The processes named, where the table shows any: a writer's turn where each may write the folder.
    std::size_t writing = 0;
    std::size_t notWriting = 0;
    for (const long process : processes) {
        const std::optional<bool> mayWrite = processMayWrite(process, writers);
        writing += mayWrite == true ? 1 : 0;
        notWriting += mayWrite == false ? 1 : 0;
    }
    if (!processes.empty() && (writing == processes.size() || notWriting == processes.size())) {
        result.who = writing == processes.size() ? Holding::writer : Holding::other;
        return result;
    }
    // A holder that cannot be named is judged by who could have taken the lock.
    const std::optional<AccessList> rights = AccessList::ofPath((path / name).c_str(), seen);
    result.who = rights && writers.onlyWritersMayOpen(seen, *rights) ? Holding::writer : Holding::other;
    return result;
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
    /** The lock file `fd` is one this run has just made. */
    bool made = false;
    /** The folder's file system does not keep the owner or rights a run gives its own new lock file. */
    bool rightsNotKept = false;
    /** The folder's mount may show it with another owner or mode than its own. */
    std::optional<ShownMount> untrustedMount;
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
 * Takes the claim to replace or make the lock file: one run at a time, so
 * that no run puts a new lock file in the place of another's new one, on
 * which a turn may already be had; and a run that holds it while it puts its
 * database in place knows no other run gets a turn meanwhile. The claim is a
 * file made with its lock taken before it has its name; one whose lock can be
 * had was left by a crashed run and is removed while that lock is held, so
 * nobody else removes it meanwhile. Anything else at its name (a link, a
 * pipe, an old file nobody may open and nobody holds) is no claim and is
 * removed. Returns the claim's descriptor, or -1 with `result` saying why not.
 */
int takeClaim(int folder, const std::filesystem::path& path, const FolderWriters& writers, Opened& result)
{
    const auto busy = [&result] {
        result.busy = true;
        result.blocking = kClaimName;
        return -1;
    };
    for (int tries = 0; tries < 8; ++tries) {
        const int claim = makeWhole(folder, kClaimName, writers, result.rightsNotKept);
        if (claim >= 0 && ::flock(claim, LOCK_EX | LOCK_NB) == 0)
            return claim;
        if (claim >= 0) {
            // Without its lock the claim holds nobody off; the system refuses the folder's locks, told as the lock file's.
            result.error = errno;
            result.lockRefused = true;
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
        // A claim is a live run's turn to replace the lock file only while its maker may write the folder: one
        // who may not (a user the folder's access list no longer names) holds nobody up; one of a crashed run, or
        // anything else at its name, is removed, a crashed run's while its lock is ours, so nobody else removes
        // or takes it meanwhile.
        const Holding holder = holding(folder, kClaimName, path, seen, writers);
        if (holder.again)
            continue;
        // One this user may not open may be young still, its rights not given yet.
        const bool young = std::time(nullptr) - seen.st_ctime < kClaimSettles;
        if (holder.who == Holding::writer || (!holder.opened && S_ISREG(seen.st_mode) && young))
            return busy();
        const bool removed = removeClaim(folder, seen, result);
        if (holder.kept >= 0)
            ::close(holder.kept);
        if (!removed)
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

/** Whether the lock file seen at its name fits the folder's writers, its access list read by its name. */
bool fitsAt(const std::filesystem::path& file, const struct stat& seen, const FolderWriters& writers)
{
    const std::optional<AccessList> rights = AccessList::ofPath(file.c_str(), seen);
    return rights && lockFileFits(seen, *rights, writers) && (!rights->named() || accessListsJudged(file));
}

/**
 * Makes the lock file where there is none, or puts a new one in the place of
 * one that does not fit, under the claim: only one run does so at a time, and
 * it looks again at what is at the name once it has the claim, so a lock file
 * another run put there since (and a turn had on it) is never replaced.
 */
Opened placeLockFile(int folder, const std::filesystem::path& path, const FolderWriters& writers)
{
    Opened result;
    const int claim = takeClaim(folder, path, writers, result);
    if (claim < 0)
        return result;
    struct stat now {};
    if (::fstatat(folder, kLockFileName, &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            result.error = errno;
        } else {
            result.fd = makeWhole(folder, kLockFileName, writers, result.rightsNotKept);
            result.made = result.fd >= 0;
            if (result.fd < 0 && errno == EEXIST)
                result.again = true;
            else if (result.fd < 0)
                result.error = errno;
        }
    } else if (fitsAt(path / kLockFileName, now, writers)) {
        result.again = true;
    } else if (const Holding holder = holding(folder, kLockFileName, path, now, writers); holder.again) {
        result.again = true;
    } else if (holder.who == Holding::writer) {
        // A live run's turn is waited for, never taken from it.
        result.busy = true;
    } else {
        // Its lock, where this run took it, is kept until the new file has the name: nobody has a turn on it
        // meanwhile.
        const ClosedAtEnd old(holder.kept);
        const std::string own = ownName();
        const int fd = makeWhole(folder, own, writers, result.rightsNotKept);
        if (fd < 0) {
            result.error = errno;
        } else if (::renameat(folder, own.c_str(), folder, kLockFileName) != 0) {
            result.error = errno;
            ::unlinkat(folder, own.c_str(), 0);
            ::close(fd);
            if ((result.error == EPERM || result.error == EACCES) && (writers.status().st_mode & S_ISVTX) != 0)
                result.unfitOwner = static_cast<unsigned>(now.st_uid);
        } else {
            result.fd = fd;
            result.made = true;
        }
    }
    releaseClaim(folder, claim);
    return result;
}

/** The lock file at its name when it fits the folder; one put in its place when it does not, or none was there. */
Opened openFitting(int folder, const std::filesystem::path& path, const FolderWriters& writers)
{
    Opened result;
    struct stat seen {};
    if (::fstatat(folder, kLockFileName, &seen, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            result.error = errno;
            return result;
        }
        return placeLockFile(folder, path, writers);
    }
    if (!fitsAt(path / kLockFileName, seen, writers))
        return placeLockFile(folder, path, writers);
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

/**
 * The folder open to work in, and who may write it; -1 with errno set where it cannot be read, or where its mount
 * may show it with another owner or mode than its own (`untrusted` says which).
 */
int openFolder(
    const std::filesystem::path& path, std::optional<FolderWriters>& writers, std::optional<ShownMount>& untrusted)
{
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    // Its writers are judged by its owner and mode: shown untruly (bindfs --mirror), they would be others.
    if ((untrusted = untrustedMountOf(folder))) {
        errno = EPERM;
        return closeKeepingError(folder);
    }
    writers = FolderWriters::of(folder);
    return writers ? folder : closeKeepingError(folder);
}

/** The folder's lock file open for writing, fitting the folder, for a turn of one who may write the folder. */
Opened openForTurn(const std::filesystem::path& path)
{
    Opened result;
    std::optional<FolderWriters> writers;
    const int folder = openFolder(path, writers, result.untrustedMount);
    if (folder < 0) {
        result.error = errno;
        return result;
    }
    // One who may not write the folder writes nothing there: no turn to wait for, nobody to hold up.
    if (!writers->mayWrite(::geteuid())) {
        ::close(folder);
        result.notWriter = true;
        return result;
    }
    result = openFitting(folder, path, *writers);
    ::close(folder);
    // Judged again on the file itself: its access list read by the name may have been another's.
    struct stat opened {};
    std::optional<AccessList> rights;
    if (result.fd >= 0
        && (::fstat(result.fd, &opened) != 0 || !(rights = AccessList::ofOpen(result.fd, opened))
            || !lockFileFits(opened, *rights, *writers) || (rights->named() && !accessListsJudged(result.fd)))) {
        ::close(result.fd);
        result.fd = -1;
        // One this run has just given its rights that does not have them: the file system shows others.
        result.again = !result.made;
        result.rightsNotKept = result.made;
        result.error = result.made ? EPERM : 0;
    }
    return result;
}

/** Whether the name is one a lock file is made under before it takes its own: ".kzev.lock.<process>.<letters>". */
bool madeUnderOwnName(const std::string& name, long& process)
{
    const std::string start = std::string(kLockFileName) + ".";
    if (name.compare(0, start.size(), start) != 0)
        return false;
    const std::size_t dot = name.find('.', start.size());
    const std::string digits = name.substr(start.size(), dot == std::string::npos ? 0 : dot - start.size());
    if (digits.empty() || digits.size() > 9 || dot + 1 >= name.size()
        || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    process = std::stol(digits);
    return true;
}

/** Whether the process is gone: one that is there, even another user's or one with a reused number, is not. */
bool processGone(long process)
{
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

/**
 * Removes the lock files of runs killed while they made one: one whose maker
 * is gone and whose lock nobody holds (a live maker holds it from before the
 * file has a name; a number reused by another process leaves it). A
 * colleague's in a sticky folder stays, in nobody's way.
 */
void removeLeftovers(const std::filesystem::path& path)
{
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        long process = 0;
        if (names.size() < 10000 && madeUnderOwnName(entry.path().filename().string(), process))
            names.push_back(entry.path().filename().string());
    }
    for (const std::string& name : names) {
        long process = 0;
        struct stat seen {};
        if (!madeUnderOwnName(name, process) || !processGone(process)
            || ::fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
            continue;
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat opened {};
        if (fd >= 0) {
            if (::fstat(fd, &opened) == 0 && sameFile(opened, seen) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlinkat(folder, name.c_str(), 0);
            ::close(fd);
        } else if ((errno == EACCES || errno == EPERM) && lockingProcesses(folder, name.c_str(), seen).empty()
            && (lockTableWhole() || std::time(nullptr) - seen.st_ctime >= kClaimSettles)) {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
    ::close(folder);
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder)
    : m_folder(folderOrHere(folder))
    , m_blocking(m_folder / kLockFileName)
{
}

FolderLock::~FolderLock()
{
    unpin();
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
    m_rightsNotKept = false;
    m_untrustedMount.reset();
    m_unfitOwner.reset();
    m_blocking = file();
    // A lock file removed or replaced while it was waited for is looked at again; a bound keeps a folder changing
    // all the time from holding us.
    for (int tries = 0; tries < 8; ++tries) {
        if (m_fd < 0) {
            const Opened opened = openForTurn(m_folder);
            if (opened.again)
                continue;
            if (opened.busy) {
                m_blocking = opened.blocking ? m_folder / *opened.blocking : file();
                return Attempt::held;
            }
            if (opened.notWriter)
                return Attempt::notWriter;
            if (opened.fd < 0) {
                m_error = opened.error;
                if (opened.lockRefused && keepsNoLocks(m_error))
                    return Attempt::noLocks;
                m_lockRefused = opened.lockRefused;
                m_rightsNotKept = opened.rightsNotKept;
                m_untrustedMount = opened.untrustedMount;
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
        if (stillHeld()) {
            removeLeftovers(m_folder);
            return Attempt::taken;
        }
        ::close(m_fd);
        m_fd = -1;
    }
    m_error = ESTALE;
    return Attempt::unavailable;
}

FolderLock::Attempt FolderLock::pin()
{
    if (m_claim >= 0)
        return Attempt::taken;
    m_error = 0;
    m_lockRefused = false;
    m_rightsNotKept = false;
    m_untrustedMount.reset();
    m_unfitOwner.reset();
    std::optional<FolderWriters> writers;
    const int folder = openFolder(m_folder, writers, m_untrustedMount);
    if (folder < 0) {
        m_error = errno;
        m_blocking = m_folder;
        return Attempt::unavailable;
    }
    Opened result;
    m_claim = takeClaim(folder, m_folder, *writers, result);
    ::close(folder);
    m_blocking = m_folder / kClaimName;
    if (m_claim >= 0 || result.busy || result.again)
        return m_claim >= 0 ? Attempt::taken : Attempt::held;
    m_error = result.error;
    m_lockRefused = result.lockRefused;
    m_rightsNotKept = result.rightsNotKept;
    m_unfitOwner = result.unfitOwner;
    return Attempt::unavailable;
}

void FolderLock::unpin()
{
    if (m_claim < 0)
        return;
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        releaseClaim(folder, m_claim);
        ::close(folder);
    } else {
        ::close(m_claim);
    }
    m_claim = -1;
}

bool FolderLock::stillHeld() const
{
    struct stat open {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &open) == 0 && ::lstat(file().c_str(), &named) == 0 && sameFile(open, named);
}

std::optional<unsigned> lockHolder(const std::filesystem::path& file)
{
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0)
        return std::nullopt;
    // Named where every process the table shows holding it is one user's.
    std::optional<unsigned> user;
    for (const long process : lockingProcesses(AT_FDCWD, file.c_str(), status)) {
        const std::optional<unsigned> its = userOf(process);
        if (!its || (user && *user != *its))
            return std::nullopt;
        user = its;
    }
    return user;
}

std::vector<unsigned> lockHolderCandidates(const std::filesystem::path& file)
{
    struct stat status {};
    std::vector<unsigned> users;
    if (::lstat(file.c_str(), &status) != 0)
        return users;
    for (const long process : lockingProcesses(AT_FDCWD, file.c_str(), status)) {
        const std::optional<unsigned> its = userOf(process);
        if (its && std::find(users.begin(), users.end(), *its) == users.end())
            users.push_back(*its);
    }
    return users;
}

bool lockedHere(const std::filesystem::path& file)
{
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0)
        return false;
    // This process's own locks first: closing a descriptor of the file would drop them.
    const std::vector<long> processes = lockingProcesses(AT_FDCWD, file.c_str(), status, true);
    if (!processes.empty())
        return true;
    // The system says whether a record lock, as SQLite takes, is held by anyone, in any namespace.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return !lockTableWhole();
    struct stat opened {};
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool locked = ::fstat(fd, &opened) == 0 && sameFile(opened, status)
        && (::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK);
    ::close(fd);
    return locked;
}

std::optional<unsigned> folderLockHolder(const std::filesystem::path& folder)
{
    return lockHolder(folderOrHere(folder) / kLockFileName);
}

} // namespace kzev
