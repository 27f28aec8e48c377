#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace kzev {

/** One entry of a file's access list, with the system's tags and rights (read 4, write 2, search 1). */
struct AccessEntry {
    std::uint16_t tag = 0;
    std::uint16_t rights = 0;
    /** The user or group of a named entry; 0 for the others. */
    std::uint32_t id = 0;

    bool operator==(const AccessEntry&) const = default;
};

/**
 * Who may do what with a file, as the system judges it: the file's own access
 * list where it has one, else the three entries its mode gives.
 */
class AccessList {
public:
    /** The three entries of a mode, without names. */
    static AccessList fromMode(mode_t mode);
    /** The list of the file at the path (not through a link); none, errno set, where it cannot be read. */
    static std::optional<AccessList> ofPath(const char* path, const struct stat& status);
    /** The list of the open file; none, errno set, where it cannot be read. */
    static std::optional<AccessList> ofOpen(int fd, const struct stat& status);

    /** Adds or replaces the entry of that tag and id. */
    void set(std::uint16_t tag, std::uint16_t rights, std::uint32_t id = 0);
    /** The rights of the entry, none where there is no such entry. */
    [[nodiscard]] std::optional<std::uint16_t> rightsOf(std::uint16_t tag, std::uint32_t id = 0) const;
    [[nodiscard]] const std::vector<AccessEntry>& entries() const { return m_entries; }
    /** With the mask a list naming users or groups has: the union of the rights it gives them and the group. */
    [[nodiscard]] AccessList withMask() const;
    /** Its owner's, group's and others' entries alone: what a file system without access lists keeps. */
    [[nodiscard]] AccessList withoutNames() const;
    /** Whether it names users or groups, which a mode cannot say. */
    [[nodiscard]] bool named() const;

    /**
     * The list as the system applies it: the rights each entry gives, the
     * mask taken into them and itself left out. Under an empty mask the system
     * reads no list: the owner's entry, the group's (none) and the others'.
     */
    [[nodiscard]] AccessList effective() const;
    /**
     * The list as applied, for a file of another group: the new group's
     * members were others to the file, and have what the others had.
     */
    [[nodiscard]] AccessList forAnotherGroup() const;

    /**
     * Whether the system grants the user all of `wanted` on a file of that
     * owner and group, the user being in `groups` (the superuser aside).
     */
    [[nodiscard]] bool grants(uid_t user, const std::vector<gid_t>& groups, uid_t owner, gid_t group,
        std::uint16_t wanted) const;
    /** The same for one who is neither the file's owner nor named in the list. */
    [[nodiscard]] bool grantsUnnamed(const std::vector<gid_t>& groups, gid_t group, std::uint16_t wanted) const;

    /**
     * Gives the open file this list: its mode where the list names nobody and
     * has no mask; false, errno set, where it cannot.
     */
    [[nodiscard]] bool giveTo(int fd) const;

    bool operator==(const AccessList&) const = default;

private:
    /** Kept in the system's order: by tag, then by id. */
    std::vector<AccessEntry> m_entries;
};

} // namespace kzev
