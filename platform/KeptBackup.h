#pragma once

#include <filesystem>
#include <string>

namespace kzev {

/** What stands at the backup's name that no backup may replace. */
enum class BackupInTheWay {
    nothing,
    folder,
    /** A file the system keeps from change (immutable or append-only). */
    unchangeable,
};

/** How the backup of a file was kept, or why it was not. */
struct KeptBackup {
    /** The system's error when no backup could be put in place, else 0. */
    int error = 0;
    /** The error by which a hard link was refused when the backup is a copy instead, else 0. */
    int linkRefused = 0;
    /** Whether the backup could be neither a link nor a copy because the user may not read the file. */
    bool unreadable = false;
    /** What stood at the backup's name where the backup could not take it. */
    BackupInTheWay inTheWay = BackupInTheWay::nothing;
};

/**
 * Keeps the file as it stands under the backup's name, while the file itself
 * stays where it is: the backup is a hard link to it, or a copy with its mode
 * and group where the file system or the file's owner allows no link. It is
 * made under a name of its own, `scratchStem` "." letters ".bak" (never over
 * a name somebody else has taken), and then put over an old backup in one
 * rename, so that a failure leaves the old backup as it was.
 */
[[nodiscard]] KeptBackup keepBackupOf(
    const std::filesystem::path& file, const std::filesystem::path& backup, const std::string& scratchStem);

} // namespace kzev
