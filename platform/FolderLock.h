#pragma once

#include <filesystem>
#include <optional>

namespace kzev {

/**
 * The lock of a folder: one holder at a time, among programs and within one,
 * from a successful tryTake until the object ends or the holder's process
 * does (a crashed holder leaves nothing behind). Only those who may write the
 * folder take turns: the lock is kept on the folder's lock file ".kzev.lock",
 * which they alone may open, and only for writing (it has the folder's group;
 * nobody may read it), so a user who may only read the folder can take no
 * lock that holds them up.
 */
class FolderLock {
public:
    enum class Attempt {
        taken,
        /** Another holder has it. */
        held,
        /** The lock file cannot be opened or made, or its file system keeps no such locks (error() says why). */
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

private:
    std::filesystem::path m_folder;
    int m_fd = -1;
    int m_error = 0;
};

/** The user whose process holds the folder's lock, where this machine can tell (a holder of another machine it cannot). */
[[nodiscard]] std::optional<unsigned> folderLockHolder(const std::filesystem::path& folder);

} // namespace kzev
