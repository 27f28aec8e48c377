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
 * of a mount is followed to its own source). One whose source cannot be
 * looked into (an sshfs, a folder closed to this user or moved away) cannot be
 * told: it is trusted only where its maker alone reaches it (no allow_other
 * or allow_root among its options, user_id this user), as his own way to
 * his files; one that others reach too is not, nor is a mount over its own
 * source. One whose source is a disk or an image file is a file system of
 * its own, which keeps the owners it shows, and is trusted. Judged file by file: a mirroring mount
 * shows the caller's own files as they are. None on a file system of the
 * kernel's own.
 */
[[nodiscard]] std::optional<ShownMount> untrustedMountOf(int fd);
/** The same of the file or folder at the path, a link followed. */
[[nodiscard]] std::optional<ShownMount> untrustedMountOf(const std::filesystem::path& path);
/** Whether the open file is on a FUSE file system of its own, on a disk or in an image (ntfs-3g, fuse2fs), which
 *  nothing reaches but through its mount. */
[[nodiscard]] bool onFuseFileSystemOfItsOwn(int fd);
/** The FUSE mount the file or folder at the path is on, trusted or not: what a refusal names. */
[[nodiscard]] std::optional<ShownMount> fuseMountOf(const std::filesystem::path& path);

} // namespace kzev
