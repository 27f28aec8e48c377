/*
 * Gives a newly made file the group of the file it replaces, and its owner too when run as the
 * superuser, trying a fallback group if the system refuses; the status is re-read after any change
 * so the caller sees what was actually applied.
 */
#include "platform/OwnerAndGroup.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

namespace kzev {

namespace {

void examine(int fd, const std::filesystem::path& path, struct stat& status)
{
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        throw FileError(std::string("cannot examine: ") + std::strerror(error), path, error);
    }
}

} // namespace

GivenOwnerAndGroup giveOwnerAndGroupOf(
    int fd, const std::filesystem::path& path, const struct stat& replaced, std::optional<gid_t> fallback)
{
    GivenOwnerAndGroup given;
    examine(fd, path, given.status);
    // Passing -1 to fchown leaves the owner as it is, so only the superuser copies the replaced
    // file's owner.
    const uid_t owner = ::geteuid() == 0 ? replaced.st_uid : static_cast<uid_t>(-1);
    if (given.status.st_gid == replaced.st_gid && owner == static_cast<uid_t>(-1))
        return given;
    if (::fchown(fd, owner, replaced.st_gid) != 0) {
        given.refused = true;
        // With no fallback, a fallback the file already has, or a refused fallback, the status
        // from the first examination is returned as it was.
        if (!fallback || *fallback == given.status.st_gid || ::fchown(fd, static_cast<uid_t>(-1), *fallback) != 0)
            return given;
    }
    examine(fd, path, given.status);
    return given;
}

} // namespace kzev
