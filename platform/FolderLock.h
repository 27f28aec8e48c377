#pragma once

#include "platform/MountOwners.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace kzev {

/**
 * The lock of a folder: one holder at a time, among programs and within one,
 * from a successful tryTake until the object ends or the holder's process
 * does (a crashed holder leaves nothing behind). Only those who may write the
 * folder take turns: the lock is kept on the folder's lock file ".kzev.lock",
 * which they alone may open, and only for writing (it has the folder's group;
 * nobody may read it), so a user who may only read the folder can take no
 * lock that holds them up. A lock file that does not fit the folder's writers
 * as the folder is now (a link, a pipe, another owner or other rights, left
 * from the folder's past) is replaced by a new one, never used, unless a
 * live run that may write the folder holds it: that is its turn, waited for;
 * one run at a time makes or replaces it, holding the claim ".kzev.lock.new". A holder
 * that pins its lock holds that claim too, so no run gets a turn on a new
 * lock file meanwhile, whatever the folder's rights become. Whether a lock
 * file or claim is held the system says (its lock cannot be taken), on every
 * file system and from every pid namespace; its holder is a writer where the
 * table of locks names him and his process may write the folder, or, where
 * he cannot be named (another namespace's), where only those who may write
 * the folder may open the file. A claim whose holder may not write the
 * folder is nobody's turn, and is removed.
 */
class FolderLock {
public:
    enum class Attempt {
        taken,
        /** Another holder has it. */
        held,
        /** The lock file's file system keeps no such locks: nobody can take turns there. */
        noLocks,
        /** This user may not write the folder, so has nothing to take turns for. */
        notWriter,
        /**
         * No turn can be had: the lock file cannot be opened, made or replaced (error() says why, unfitOwner()
         * whose unfit lock file this user may not replace).
         */
        unavailable,
    };

    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /** Takes the lock if it is free; never waits. */
    Attempt tryTake();
    /** The system's error of the last attempt that was unavailable, else 0. */
    [[nodiscard]] int error() const { return m_error; }
    /** Whether the last attempt that was unavailable had the lock file open and the system refused its lock. */
    [[nodiscard]] bool lockRefused() const { return m_lockRefused; }
    /**
     * Whether the last attempt that was unavailable made a lock file or claim that its file system would not let
     * keep the owner or rights given (a FUSE mount that forces them: bindfs --force-user, --perms).
     */
    [[nodiscard]] bool rightsNotKept() const { return m_rightsNotKept; }
    /**
     * The folder's mount, where the last attempt that was unavailable found that it may show the folder with
     * another owner or mode than its own (bindfs --mirror): who may write it cannot be told.
     */
    [[nodiscard]] const std::optional<ShownMount>& untrustedMount() const { return m_untrustedMount; }
    /** The owner of a lock file that does not fit the folder, where this user may not replace it (a sticky folder). */
    [[nodiscard]] std::optional<unsigned> unfitOwner() const { return m_unfitOwner; }
    /**
     * Keeps every run from making or replacing the lock file until unpin: `held` while another run does so now,
     * `unavailable` where the claim cannot be had (error() says why). Check stillHeld once pinned.
     */
    Attempt pin();
    void unpin();
    /** Whether the lock taken is still on the folder's lock file: another may have replaced the file meanwhile. */
    [[nodiscard]] bool stillHeld() const;
    /** The folder's lock file. */
    [[nodiscard]] std::filesystem::path file() const;
    /** The file the last attempt that was not taken met in its way: the lock file, or a claim to replace it. */
    [[nodiscard]] const std::filesystem::path& blockingFile() const { return m_blocking; }

private:
    std::filesystem::path m_folder;
    int m_fd = -1;
    int m_claim = -1;
    int m_error = 0;
    bool m_lockRefused = false;
    bool m_rightsNotKept = false;
    std::optional<ShownMount> m_untrustedMount;
    std::optional<unsigned> m_unfitOwner;
    std::filesystem::path m_blocking;
};

/**
 * The user whose process holds a lock of the file, where this machine can tell: the table of locks names the
 * file by its file system's device (a btrfs subvolume's status gives another) and hides holders of other pid
 * namespaces.
 */
[[nodiscard]] std::optional<unsigned> lockHolder(const std::filesystem::path& file);

/**
 * The users whose processes the table of locks shows holding a lock of the
 * file or of another with its inode number (btrfs subvolumes share them),
 * where this user cannot tell which process has which file open: one of them
 * holds it.
 */
[[nodiscard]] std::vector<unsigned> lockHolderCandidates(const std::filesystem::path& file);

/**
 * Whether a process of this machine holds a record lock on the file, as SQLite does on a database it writes, in
 * any pid namespace; true where that cannot be told (a file this user may not open, its holder hidden).
 */
[[nodiscard]] bool lockedHere(const std::filesystem::path& file);

/** The user whose process holds the folder's lock, where this machine can tell (a holder of another machine it cannot). */
[[nodiscard]] std::optional<unsigned> folderLockHolder(const std::filesystem::path& folder);

} // namespace kzev
