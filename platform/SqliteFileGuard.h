#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kzev::datalib {

/**
 * Makes every file SQLite opens by name in this process pass the rule of the
 * program's own reads: it is opened without blocking and refused unless it is
 * a regular file (or a folder SQLite syncs, or its source of random numbers).
 * A named pipe put in a database's or journal's place between the program's
 * check and SQLite's own open can then no longer hold the program. A
 * journal, WAL or shared-memory file beside a database whose owner may
 * write the database (its owner, or whom the system lets write it by its
 * mode or access list, the mask included) or that this process made is
 * SQLite's own; one of anyone else is never written through nor read
 * as the database's own (a rollback journal may only be looked at, to tell
 * whether it is hot) nor deleted. A companion file this process makes or
 * uses beside a group-writable database takes the database's group and
 * permissions (its access list, the database's owner named, where it has
 * one), so that whoever may write the database, and nobody else, may play
 * it back or go on with it. A rollback journal this process may write but not remove (a
 * colleague's, in a sticky folder) is emptied where SQLite would remove it,
 * which ends a roll-back or a commit all the same. Safe to call many times; it acts before the first connection is
 * opened.
 */
void guardSqliteFileOpens();

/** The suffix of a journal, WAL or shared-memory file the path ends in ("-journal"), else empty. */
[[nodiscard]] std::string_view companionSuffix(std::string_view path);

/**
 * Returns the first journal, WAL or shared-memory file beside the database
 * of a user who may not write the database (see guardSqliteFileOpens). To
 * read, only one SQLite would use counts: a WAL or shared-memory file at
 * all, a rollback journal when its header is not zero (a hot one) or cannot
 * be read; to write, every one does, for the write would need its place.
 * None when there is none, or the database cannot be examined.
 */
[[nodiscard]] std::optional<std::string> foreignCompanionFile(const std::string& database, bool toWrite);

/** A journal, WAL or shared-memory file beside a database and the user it belongs to. */
struct CompanionFile {
    std::string path;
    unsigned owner = 0;
    bool existed = true; ///< false: SQLite could not make it where there was none
};

/**
 * Returns the hot rollback journal beside the database that this process
 * may not write, so cannot play back: a write of its owner cut short holds
 * the database until someone who may write the journal opens it.
 */
[[nodiscard]] std::optional<CompanionFile> unfinishedWriteJournal(const std::string& database);

/**
 * Returns the hot rollback journal of another user beside the database in a
 * sticky folder that is not this user's either: the folder's rule keeps this
 * user from removing it, so a roll-back that could not empty it leaves it
 * hot.
 */
[[nodiscard]] std::optional<CompanionFile> journalStickyFolderKeeps(const std::string& database);

/**
 * Returns the first journal, WAL or shared-memory file beside the database
 * that this process may not write: to write, every one counts; to read,
 * only a WAL or shared-memory file, which a read writes as well.
 */
[[nodiscard]] std::optional<CompanionFile> unwritableCompanionFile(const std::string& database, bool toWrite);

/**
 * The last companion file of the database that SQLite, in this thread, was
 * refused since forgetRefusedCompanion: one of another user, found in its
 * place when SQLite wanted to make or use its own, even if it is gone since,
 * or one it could not make where there was none (a folder this user may
 * not write).
 */
[[nodiscard]] std::optional<CompanionFile> refusedCompanionFile(const std::string& database);
void forgetRefusedCompanion();

/**
 * While it lives, SQLite in this thread opens a database of the file's name
 * only when it finds there the file open at the descriptor (one the program
 * made itself): a link or another file put at that name since is refused,
 * as a file that is there already, and so never written as the program's.
 */
class OnlyTheFileMade {
public:
    OnlyTheFileMade(const std::string& file, int fd);
    ~OnlyTheFileMade();
    OnlyTheFileMade(const OnlyTheFileMade&) = delete;
    OnlyTheFileMade& operator=(const OnlyTheFileMade&) = delete;
};

/** The user's login name, or the number when the system knows no name for it. */
[[nodiscard]] std::string userName(unsigned user);

} // namespace kzev::datalib
