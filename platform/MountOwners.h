#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kzev {

/** A FUSE mount, as the system's table of mounts names it: where it is, and what it shows. */
struct ShownMount {
    std::string mountPoint;
    std::string source;
};

/**
 * The FUSE mount the open file is on, where this program cannot trust the
 * owner, group and mode it shows the file with: a FUSE program may show
 * anything (bindfs --mirror shows every file as the caller's, --force-user
 * and --perms the ones they name). Trusted only where the same file, seen
 * through the mount's source, has the same owner, group and mode (a mount
 * of a mount is followed to its own source). One whose source this user
 * cannot see (an sshfs, a folder closed to him, a mount over its own source)
 * cannot be told, and is not trusted; one whose source is a disk or an
 * image file is a file system of its own, which keeps the owners it shows,
 * and is. Judged file by file: a mirroring mount
 * shows the caller's own files as they are. None on a file system of the
 * kernel's own.
 */
[[nodiscard]] std::optional<ShownMount> untrustedMountOf(int fd);
/** The same of the file or folder at the path, a link followed. */
[[nodiscard]] std::optional<ShownMount> untrustedMountOf(const std::filesystem::path& path);
/** The FUSE mount the file or folder at the path is on, trusted or not: what a refusal names. */
[[nodiscard]] std::optional<ShownMount> fuseMountOf(const std::filesystem::path& path);

} // namespace kzev
