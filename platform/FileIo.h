#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace kzev {

/** Why a file was not replaced, where the system's error number alone does not tell the user. */
enum class WriteRefusal {
    none,
    /** The file is read-only to the user: a save would have replaced it all the same. */
    readOnlyFile,
    /** The folder has the sticky bit: only the file's or the folder's owner may replace the file. */
    stickyFolder,
    /** Written over in place, the file could neither be written nor put back: its old content is in copy(). */
    oldContentInCopy,
    /** To be written over in place, the file must be read for its copy first, which the user may not. */
    unreadableFile,
    /**
     * Another program held the file's lock for longer than a save or a read waits: a save writing over it in
     * place, or a reader of it, while it was to be written in place.
     */
    heldByAnother,
    /** To be written over in place, the file was replaced by another (a colleague's save) meanwhile: nothing written. */
    replacedMeanwhile,
    /** The folder's file system does not let a file its maker made keep the owner and rights he gives it. */
    rightsNotKept,
    /**
     * To be written over in place, the file is on a mount that keeps its locks to itself (FUSE without lock
     * forwarding): a save reaching it another way would not wait. Nothing written.
     */
    locksNotShared,
    /** The file's mount may show it with another owner or mode than its own (bindfs --mirror): whose it is is unknown. */
    ownersNotShown,
};

/** Raised when a file cannot be opened, read, written or replaced; carries the path. */
class FileError : public std::runtime_error {
public:
    FileError(const std::string& what, std::filesystem::path path, int code = 0,
        WriteRefusal refusal = WriteRefusal::none, std::filesystem::path copy = {});
    /** Returns the file the operation failed on. */
    const std::filesystem::path& path() const { return m_path; }
    /** Returns true when nothing at all stands at the path. */
    bool isMissing() const { return m_code == ENOENT; }
    /** Returns the system's error number (errno), 0 when there was none. */
    int error() const { return m_code; }
    /** Returns why a replacing write refused the file, beyond the error number. */
    WriteRefusal refusal() const { return m_refusal; }
    /** Returns the copy that holds the file's old content, where it could not be put back. */
    const std::filesystem::path& copy() const { return m_copy; }

private:
    std::filesystem::path m_path;
    int m_code;
    WriteRefusal m_refusal;
    std::filesystem::path m_copy;
};

/**
 * A file opened for reading that its open descriptor shows to be a regular
 * file. The open never waits: a named pipe, a device, a socket or a folder
 * put where a file was expected is refused at once with FileError, and what
 * was checked is what is read (no second open by name in between).
 */
class ReadableFile {
public:
    /** Whether a symbolic link at the path itself is followed or refused. */
    enum class Links { follow, refuse };

    explicit ReadableFile(const std::filesystem::path& path, Links links = Links::follow);
    ~ReadableFile();
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    /** Returns true when the path names this very file still (same device and inode, a regular file). */
    [[nodiscard]] bool isStillAt(const std::filesystem::path& path) const;
    /**
     * Returns the name under which a library that opens files by name itself
     * reaches this same open file, however the path changes meanwhile.
     */
    [[nodiscard]] std::string descriptorPath() const;
    /** Returns the bytes from the start, at most `limit` of them; throws FileError on a read error. */
    [[nodiscard]] std::vector<std::uint8_t> read(std::size_t limit = SIZE_MAX) const;
    /** Gives the descriptor away (for a stream that closes it); the object no longer closes it. */
    [[nodiscard]] int release();

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};

/**
 * Returns a sentence for the user naming why a file could not be written,
 * from the system's error number: a full disk, a file over the size the
 * system allows, a read-only folder, missing permission, a missing folder;
 * else the system's own text.
 */
[[nodiscard]] std::string writeFailureCause(int error);

/** Like writeFailureCause of the error number, but names a read-only file or a sticky folder's rule. */
[[nodiscard]] std::string writeFailureCause(const FileError& error);

/**
 * Returns the owner of the file at the path when its folder's sticky bit
 * keeps this user from renaming, replacing or removing it (neither the file
 * nor the folder is the user's); none when nothing stands there or the rule
 * does not bind.
 */
[[nodiscard]] std::optional<unsigned> stickyRuleOwner(const std::filesystem::path& path);

/**
 * Gives a new file, open at the descriptor, that is to replace the file at
 * the path the replaced file's rights (its mode and access list) and, where
 * the user may give it, its group; where not, the group's rights go to no
 * other group. Nothing when no file stands at the path. Returns the group when
 * it could not be given; throws FileError when the mode cannot be set.
 */
[[nodiscard]] std::optional<unsigned> keepGroupAndModeOf(const std::filesystem::path& replaced, int fd);
/** The same from the file that was read itself, whatever stands at its name by now; throws FileError as well. */
[[nodiscard]] std::optional<unsigned> keepGroupAndModeOf(const ReadableFile& replaced, int fd);

/** Writes every byte to the descriptor, again where a signal cut a write short; 0, or the system's error. */
[[nodiscard]] int writeAll(int fd, const void* bytes, std::size_t size);

/** Eight letters and digits for the name of a file of one run's own, which no other run picks at the same time. */
[[nodiscard]] std::string randomNameLetters();

/** Returns the whole content of the file; throws FileError when it is not a regular file that can be read. */
[[nodiscard]] std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);

/** Returns the whole content of the file as text; throws FileError like readWholeFile. */
[[nodiscard]] std::string readWholeText(const std::filesystem::path& path);

/**
 * Returns a stream over the whole file, for readers that take their input
 * line by line; the stream is in the failed state when the file is not a
 * regular file that can be read.
 */
[[nodiscard]] std::istringstream readableStream(const std::filesystem::path& path);

/** What tells one state of a file from another without reading it. */
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    // A rewrite can set the modification time back; the change time it cannot.
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

/** The stamp of a file whose status was read. */
[[nodiscard]] FileStamp stampOf(const struct stat& status);

/** Returns the stamp of the regular file at the path, a link not followed; none for anything else. */
[[nodiscard]] std::optional<FileStamp> regularFileStamp(const std::filesystem::path& path);

/**
 * A copy of a file's old content that a save writing over the file in place
 * kept beside it and did not remove: the save was killed, or the power cut,
 * and the file may be half written. The file itself lists its copies (in an
 * extended attribute, where its file system keeps them), so that they are
 * found through any of its names.
 */
struct LeftCopy {
    std::filesystem::path path;
    /** Who made it, the one user who may read it. */
    unsigned maker = 0;
};

/** What a replacing write could not make sure of or keep once the file stood replaced. */
struct ReplacedFile {
    /** The system's error when the folder could not be flushed (the new file may not outlast a power cut), else 0. */
    int folderNotFlushed = 0;
    /** The group of the replaced file when the new file could not be given it (the user is no member), else none. */
    std::optional<unsigned> groupNotKept;
    /** The copies interrupted saves left beside the file, found when it was written over in place. */
    std::vector<LeftCopy> leftCopies;
};

/**
 * Writes the bytes to the file so that it is never left half written: they go
 * into a temporary file in the same folder, which replaces the file only once
 * it is complete and flushed to disk; then the folder is flushed. A symbolic
 * link is kept: the file it points to is the one replaced. The replaced
 * file's owner, group, mode and access list are kept: where the new file
 * cannot have the old one's owner and group (another's file, or a group the
 * user is no member of), the bytes are written over the file itself after a
 * copy of it is kept, as editors do. A file that is read-only to the user is
 * refused, never replaced. The file's lock is held from before the file is
 * looked at until it is replaced or written (a few seconds' wait, then
 * WriteRefusal::heldByAnother), and a save finding the name leading to another
 * file meanwhile, before or after it wrote, is refused
 * (WriteRefusal::replacedMeanwhile). On failure the old file is as it was, the
 * temporary file is removed and FileError is thrown. A folder that cannot be
 * flushed is no failure of the save: the result says so.
 */
[[nodiscard]] ReplacedFile writeFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

/**
 * The same, calling written with the bytes written so far after every few megabytes, each part flushed to
 * disk before the call: a caller may show the progress and serve its window meanwhile, and the last flush
 * leaves it little to wait for. The file is replaced only once it is complete, as above.
 */
[[nodiscard]] ReplacedFile writeFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
    const std::function<void(std::size_t written)>& written);

/**
 * Returns the warning that the file is saved but its folder could not be
 * flushed, with the system's cause; empty when all was made sure.
 */
[[nodiscard]] std::string unflushedFolderWarning(const std::filesystem::path& path, const ReplacedFile& replaced);

/**
 * Returns the warning that the file is saved but no longer has the group the
 * replaced file had, so that the group's members may not be able to change
 * it; empty when the group was kept.
 */
[[nodiscard]] std::string groupNotKeptWarning(const std::filesystem::path& path, const ReplacedFile& replaced);

/**
 * Returns a sentence for each copy an interrupted save left beside the file:
 * where it is, who may read it, and how its content goes back into the file.
 */
[[nodiscard]] std::string leftCopiesNote(const std::filesystem::path& path, const std::vector<LeftCopy>& copies);

/**
 * Shows unflushedFolderWarning, groupNotKeptWarning and a sentence for each
 * copy found left (its content older than the file just written), those there
 * are, in one message (exclamation icon).
 */
void warnAboutReplacedFile(const std::filesystem::path& path, const ReplacedFile& replaced);

/** A file that writeFileReplacing saves, read whole, and the copies interrupted saves left beside it. */
struct SavedFileContent {
    std::vector<std::uint8_t> bytes;
    std::vector<LeftCopy> leftCopies;
};

/**
 * Reads a file the program saves (a project, a named view) under a shared
 * lock: a save writing over it in place holds the file's lock, so what is read
 * is the content before or after it, never half of each. A lock held longer
 * than a few seconds is refused with FileError (WriteRefusal::heldByAnother);
 * else throws FileError like readWholeFile.
 */
[[nodiscard]] SavedFileContent readSavedFile(const std::filesystem::path& path);

/** Returns the message that the file cannot be read whole now, where readSavedFile gave up waiting for its lock; else empty. */
[[nodiscard]] std::string heldFileReadMessage(const FileError& error);

/**
 * Writes a file of the program's own in a folder of the user's own, readable
 * by the user alone. Like writeFileReplacing, but a symbolic link at the
 * name is never followed: the link itself is replaced by the new file.
 */
void writePrivateFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace kzev
