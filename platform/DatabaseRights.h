#pragma once

#include <filesystem>
#include <optional>

namespace kzev {

/** What giving a new shared database the rights of the one it replaces came to. */
struct DatabaseRights {
    /** The replaced file's group where the new file could not have it, else none. */
    std::optional<unsigned> groupNotKept;
    /**
     * The replaced file's owner, where he may write the folder and could no longer read the new file, this user's,
     * as no access list can name him on this file system: the new file was given no rights then.
     */
    std::optional<unsigned> ownerLockedOut;
};

/**
 * Gives the new database open at the descriptor, which is to replace the file
 * at the path, that file's rights as a database of the folder's team takes
 * them (FolderWriters::databaseRightsInPlaceOf): its group where the user may
 * give it, else the folder's where that is the team; its old owner, where he
 * may write the folder and would lose a right, named in its access list with
 * the rights he had. Nothing when no file
 * stands at the path; throws FileError when the rights cannot be set.
 */
[[nodiscard]] DatabaseRights giveDatabaseRightsOf(const std::filesystem::path& replaced, int fd);

} // namespace kzev
