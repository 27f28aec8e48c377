#include "platform/DatabaseRights.h"

#include "platform/AccessList.h"
#include "platform/AccessListsJudged.h"
#include "platform/FileIo.h"
#include "platform/FolderWriters.h"
#include "platform/MountOwners.h"
#include "platform/OwnerAndGroup.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <linux/posix_acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kzev {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path)
{
    const int error = errno;
    throw FileError(std::string(what) + ": " + std::strerror(error), path, error);
}

/** The right of a file's owner the user had that he would not have on the new file. */
bool losesARight(uid_t user, std::uint16_t had, const AccessList& rights, uid_t owner, gid_t group)
{
    const std::vector<gid_t> groups = groupsOf(user);
    for (const std::uint16_t right : { std::uint16_t { ACL_READ }, std::uint16_t { ACL_WRITE } }) {
        if ((had & right) != 0 && !rights.grants(user, groups, owner, group, right))
            return true;
    }
    return false;
}

} // namespace

DatabaseRights giveDatabaseRightsOf(const std::filesystem::path& path, int fd)
{
    DatabaseRights result;
    struct stat replaced {};
    if (::stat(path.c_str(), &replaced) != 0)
        return result;
    // Its owner is the one who keeps his rights: a mount that may show another (bindfs --mirror) would lose him.
    // Nor is the new one, made his, to be shown as his and be another's (bindfs --map).
    if (untrustedMountOf(path) || untrustedMountOf(fd))
        throw FileError("may show the file with another owner", path, EPERM, WriteRefusal::ownersNotShown);
    const std::filesystem::path folderPath = path.has_parent_path() ? path.parent_path() : ".";
    const int folderFd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        fail("cannot examine the folder of", path);
    const std::optional<FolderWriters> folder = FolderWriters::of(folderFd);
    ::close(folderFd);
    const std::optional<AccessList> list = AccessList::ofPath(path.c_str(), replaced);
    if (!folder || !list)
        fail("cannot examine", path);
    // Its group; else the team's, where it is the folder's.
    const gid_t folderGroup = folder->status().st_gid;
    const std::optional<gid_t> team = folder->isTeam(folderGroup) ? std::optional<gid_t>(folderGroup) : std::nullopt;
    const struct stat created = giveOwnerAndGroupOf(fd, path, replaced, team).status;
    if (created.st_gid != replaced.st_gid && !folder->isTeam(created.st_gid))
        result.groupNotKept = static_cast<unsigned>(replaced.st_gid);
    AccessList rights = folder->databaseRightsInPlaceOf(replaced, *list, created.st_gid);
    // The old owner, where he may still write the folder, keeps what he may do with it: named in its list.
    const uid_t oldOwner = replaced.st_uid;
    const std::uint16_t ownerHad = list->rightsOf(ACL_USER_OBJ).value_or(0) & (ACL_READ | ACL_WRITE);
    const bool ownerLoses = oldOwner != created.st_uid && oldOwner != 0 && folder->mayWrite(oldOwner)
        && losesARight(oldOwner, ownerHad, rights, created.st_uid, created.st_gid);
    AccessList withOwner = rights;
    if (ownerLoses) {
        // Each entry as the system applies it: the mask made for his rights widens nobody else's.
        withOwner = rights.effective();
        withOwner.set(ACL_USER, ownerHad, oldOwner);
        withOwner = withOwner.withMask();
    }
    // A list the file system keeps but does not judge by (FUSE) would name him in vain.
    const bool named = !ownerLoses || accessListsJudged(fd);
    if (named && withOwner.giveTo(fd))
        return result;
    if (named && (!ownerLoses || errno != EOPNOTSUPP))
        fail("cannot set the permissions of", path);
    // Where no list can name him, he must still read it at least: an update replaces it, as his own run does.
    if (losesARight(oldOwner, ownerHad & ACL_READ, rights, created.st_uid, created.st_gid)) {
        result.ownerLockedOut = static_cast<unsigned>(oldOwner);
        return result;
    }
    if (!rights.giveTo(fd))
        fail("cannot set the permissions of", path);
    return result;
}

} // namespace kzev
