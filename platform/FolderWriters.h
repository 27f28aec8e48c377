#pragma once

#include "platform/AccessList.h"

#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace kzev {

/** The groups of a user as the group database lists them, its own group first; none for an unknown user. */
[[nodiscard]] std::vector<gid_t> groupsOf(uid_t user);

/** Whether another user may write a file of that status and access list, by the groups the group database gives him. */
[[nodiscard]] bool userMayWrite(uid_t user, const struct stat& file, const AccessList& list);

/**
 * Who may write a folder (make, rename and remove files in it): by its
 * owner, group, mode and access list. This program is judged by the system
 * itself (its own groups, which the group database may no longer list),
 * another user by the groups the database gives it.
 */
class FolderWriters {
public:
    /** Of the open folder; none, errno set, where its status or access list cannot be read. */
    [[nodiscard]] static std::optional<FolderWriters> of(int folder);

    [[nodiscard]] const struct stat& status() const { return m_status; }
    [[nodiscard]] bool mayWrite(uid_t user) const;
    /** Whether a program of the user with those groups may write it, as the system judges that program. */
    [[nodiscard]] bool mayWrite(uid_t user, const std::vector<gid_t>& groups) const;
    /**
     * The rights a lock file of that owner and group must have: writable by
     * every one who may write the folder, by nobody else, readable by nobody.
     * The folder's owner, where he is not the file's, is named in the file's
     * access list unless its group or the others' rights serve him already.
     */
    [[nodiscard]] AccessList lockRights(uid_t owner, gid_t group) const;
    /**
     * Whether everyone who may open a file of that status and access list, to
     * read or to write, may write the folder: its owner, and each user, group
     * and the others it lets in. A lock held on such a file is a writer's,
     * whoever he is.
     */
    [[nodiscard]] bool onlyWritersMayOpen(const struct stat& file, const AccessList& list) const;
    /**
     * The rights the folder's shared database put in the place of another
     * takes, its owner and group being those given: the replaced file's, its
     * access list included, except that the folder's group, where it may write
     * the folder (the team), has the replaced group's rights and at least the
     * others' (whatever rights the team had come to on the replaced one; where
     * these let it not even read, what the folder lets it do), and any other
     * group that is not the replaced file's has the others' rights.
     */
    [[nodiscard]] AccessList databaseRightsInPlaceOf(
        const struct stat& replaced, const AccessList& list, gid_t group) const;
    /** Whether the group is the folder's team: the folder's group, which may write it. */
    [[nodiscard]] bool isTeam(gid_t group) const { return group == m_status.st_gid && groupMayWrite(group); }

private:
    /** What the folder lets its group do with the files in it: read where it may read it, write where it may write it. */
    [[nodiscard]] std::uint16_t teamRightsOnFiles() const;
    /** Whether a member of the group may write it, unless the folder names him otherwise. */
    [[nodiscard]] bool groupMayWrite(gid_t group) const;

    struct stat m_status {};
    AccessList m_list;
    bool m_selfMayWrite = false;
};

/**
 * Whether a folder's lock file, with those rights, fits those who may write
 * the folder now: a regular file with no set-user, set-group or sticky bit,
 * owned by one of them, with just the rights they call for. One that does not may be opened by someone
 * who may only read the folder, or not by everyone who may write it.
 */
[[nodiscard]] bool lockFileFits(const struct stat& lockFile, const AccessList& rights, const FolderWriters& folder);

} // namespace kzev
