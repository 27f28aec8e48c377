#pragma once

#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace kzev {

/** What giving a new file the owner and group of the file it replaces came to. */
struct GivenOwnerAndGroup {
    /** The new file's status once given them (or the fallback group). */
    struct stat status {};
    /** Whether the system refused this user the replaced file's group (and owner). */
    bool refused = false;
};

/**
 * Gives the new file open at the descriptor, which is to replace a file of
 * that status, the replaced file's group, and its owner too where the user is
 * the superuser; where the system refuses them, the fallback group where one
 * is given. Called before the file is given its mode, as changing the group
 * may clear the set-group bit. Throws FileError naming the path when the new
 * file cannot be examined.
 */
[[nodiscard]] GivenOwnerAndGroup giveOwnerAndGroupOf(
    int fd, const std::filesystem::path& path, const struct stat& replaced, std::optional<gid_t> fallback);

} // namespace kzev
