#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace kzev {

/** Whether the user belongs to the group, as its primary group or as one of its others. */
[[nodiscard]] bool isGroupMember(uid_t user, gid_t group);

/** Whether the user may write the folder by its owner, group and mode (the superuser may). */
[[nodiscard]] bool mayWriteFolder(uid_t user, const struct stat& folder);

/**
 * The mode of a folder's lock file: writable by those who may write the
 * folder, and by its own owner (one of them); nobody may read it.
 */
[[nodiscard]] mode_t lockFileMode(const struct stat& folder);

/** Whether a folder's lock file must have the folder's group: where the group may write and others may not. */
[[nodiscard]] bool lockFileGroupCounts(const struct stat& folder);

/**
 * Whether a folder's lock file fits those who may write the folder now: a
 * regular file of one name, owned by one of them, with the mode and, where
 * the group counts, the group of the folder. One that does not may be opened
 * by someone who may only read the folder, or not by everyone who may write it.
 */
[[nodiscard]] bool lockFileFits(const struct stat& lockFile, const struct stat& folder);

} // namespace kzev
