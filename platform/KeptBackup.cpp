#include "platform/KeptBackup.h"

#include "platform/AccessList.h"
#include "platform/FileIo.h"
#include "platform/FolderWriters.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <linux/posix_acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kzev {

namespace {

/** A link refused by the file system or by the rule that guards other users' files; a copy may still be made. */
bool linkNotPossible(int error)
{
    return error == EPERM || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

/** Whether both names stand for one file (hard links of it). */
bool sameFile(const std::string& one, const std::filesystem::path& other)
{
    struct stat first {};
    struct stat second {};
    return ::lstat(one.c_str(), &first) == 0 && ::lstat(other.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

/** What stands at the backup's name that no rename may replace. */
BackupInTheWay inTheWayAt(const std::filesystem::path& backup)
{
    struct statx status {};
    if (::statx(AT_FDCWD, backup.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &status) != 0)
        return BackupInTheWay::nothing;
    if (S_ISDIR(status.stx_mode))
        return BackupInTheWay::folder;
    const std::uint64_t unchangeable = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    return (status.stx_attributes & status.stx_attributes_mask & unchangeable) != 0 ? BackupInTheWay::unchangeable
                                                                                     : BackupInTheWay::nothing;
}

/**
 * Lets the owner of the file read its copy, which is this user's: named in the copy's access list where he read
 * the file and would no longer read the copy. Nobody else gains or loses: each keeps what the system let him do
 * by the copy's list. The system's error, or 0.
 */
int letOwnerRead(const ReadableFile& from, int fd)
{
    struct stat file {};
    struct stat copy {};
    if (::fstat(from.fd(), &file) != 0 || ::fstat(fd, &copy) != 0)
        return errno;
    const std::optional<AccessList> had = AccessList::ofOpen(from.fd(), file);
    const std::optional<AccessList> given = AccessList::ofOpen(fd, copy);
    if (!had || !given)
        return EIO;
    const uid_t owner = file.st_uid;
    if (owner == copy.st_uid || (had->rightsOf(ACL_USER_OBJ).value_or(0) & ACL_READ) == 0
        || given->grants(owner, groupsOf(owner), copy.st_uid, copy.st_gid, ACL_READ))
        return 0;
    // Under an empty mask those it names had the others' rights, not their entries'.
    AccessList rights = given->effective();
    rights.set(ACL_USER, rights.rightsOf(ACL_USER, owner).value_or(0) | ACL_READ, owner);
    return rights.giveTo(fd) ? 0 : errno;
}

/**
 * Copies the file into a new file at `made`, which nothing may stand at; the system's error, or 0. `unreadable`
 * tells a file this user may not read from a copy that could not be written.
 */
int copyInto(const std::filesystem::path& file, const std::string& made, bool& unreadable)
{
    try {
        const ReadableFile from(file, ReadableFile::Links::refuse);
        const std::vector<std::uint8_t> bytes = from.read();
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        int error = writeAll(fd, bytes.data(), bytes.size());
        if (error == 0) {
            // The mode and group of the very file read: its name may stand for another by now.
            try {
                (void)keepGroupAndModeOf(from, fd);
            } catch (const FileError& refused) {
                error = refused.error() != 0 ? refused.error() : EPERM;
            }
        }
        if (error == 0)
            error = letOwnerRead(from, fd);
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            ::unlink(made.c_str());
        return error;
    } catch (const FileError& notRead) {
        unreadable = true;
        return notRead.error() != 0 ? notRead.error() : EIO;
    }
}

} // namespace

KeptBackup keepBackupOf(
    const std::filesystem::path& file, const std::filesystem::path& backup, const std::string& scratchStem)
{
    KeptBackup kept;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string scratch = scratchStem + "." + randomNameLetters() + ".bak";
        int error = ::link(file.c_str(), scratch.c_str()) == 0 ? 0 : errno;
        if (linkNotPossible(error)) {
            kept.linkRefused = error;
            error = copyInto(file, scratch, kept.unreadable);
        }
        // A name somebody has taken is neither used nor removed: another is drawn.
        if (error == EEXIST)
            continue;
        if (error == 0 && std::rename(scratch.c_str(), backup.c_str()) != 0) {
            error = errno;
            ::unlink(scratch.c_str());
            kept.inTheWay = inTheWayAt(backup);
        } else if (error == 0 && sameFile(scratch, backup)) {
            // The backup was this very file already (a run cut short had linked it): the rename did nothing.
            ::unlink(scratch.c_str());
        }
        kept.error = error;
        return kept;
    }
    kept.error = EEXIST;
    return kept;
}

} // namespace kzev
