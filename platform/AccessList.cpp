/*
 * Reads a file's POSIX access list from its extended attribute, keeps it as entries sorted by tag
 * and id, and judges access from it as the system does. ofPath and ofOpen fetch the raw bytes
 * through readWith, which decodes them on top of the mode's three entries. effective applies the
 * mask, and grants, grantsUnnamed and forAnotherGroup work on that applied list. giveTo writes a
 * list back, as a plain mode when it names no one and has no mask.
 */
#include "platform/AccessList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kzev {

namespace {

constexpr const char* kAccessName = "system.posix_acl_access";
/** More entries than any list a file system keeps. */
constexpr std::size_t kMostEntries = 4096;

/** The list the system keeps, decoded; the bytes come from a file and are checked as such. */
std::optional<AccessList> decoded(const std::vector<char>& bytes, std::size_t size, const struct stat& status)
{
    posix_acl_xattr_header header {};
    // The bytes must hold the header and a whole number of entries; any other size is rejected
    // with EINVAL.
    if (size < sizeof header || (size - sizeof header) % sizeof(posix_acl_xattr_entry) != 0) {
        errno = EINVAL;
        return std::nullopt;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.a_version != POSIX_ACL_XATTR_VERSION) {
        errno = EINVAL;
        return std::nullopt;
    }
    // Starting from the mode's three entries lets rightsOf still answer for owner, group and
    // others when the bytes omit one; entries read from the bytes replace them through set.
    AccessList list = AccessList::fromMode(status.st_mode);
    for (std::size_t at = sizeof header; at < size; at += sizeof(posix_acl_xattr_entry)) {
        posix_acl_xattr_entry entry {};
        std::memcpy(&entry, bytes.data() + at, sizeof entry);
        // Only named users and groups keep their id; the others get 0, the id that set and
        // rightsOf use for them by default. Masking with 7 keeps only read, write and search.
        const bool namedEntry = entry.e_tag == ACL_USER || entry.e_tag == ACL_GROUP;
        list.set(entry.e_tag, entry.e_perm & 7, namedEntry ? entry.e_id : 0);
    }
    return list;
}

template <typename Read>
std::optional<AccessList> readWith(const Read& read, const struct stat& status)
{
    // Room for the header and 32 entries covers most lists with a single call.
    std::vector<char> bytes(sizeof(posix_acl_xattr_header) + 32 * sizeof(posix_acl_xattr_entry));
    // The list can grow between asking for its size and reading it, so a buffer that is too small
    // is retried up to four times before failing with ERANGE.
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = read(bytes.data(), bytes.size());
        if (size >= 0)
            return decoded(bytes, static_cast<std::size_t>(size), status);
        // A file without a list of its own, or a file system that keeps none: its mode says it all.
        if (errno == ENODATA || errno == EOPNOTSUPP)
            return AccessList::fromMode(status.st_mode);
        if (errno != ERANGE)
            return std::nullopt;
        // With no buffer the call returns the size the list needs now. A size past the cap built
        // on kMostEntries fails with E2BIG instead of being allocated.
        const ssize_t needed = read(nullptr, 0);
        if (needed < 0 || static_cast<std::size_t>(needed) > sizeof(posix_acl_xattr_header) + kMostEntries * 8) {
            errno = needed < 0 ? errno : E2BIG;
            return std::nullopt;
        }
        bytes.resize(static_cast<std::size_t>(needed));
    }
    errno = ERANGE;
    return std::nullopt;
}

// These are the entries the mask limits: named users, the file's group and named groups.
bool groupClass(std::uint16_t tag)
{
    return tag == ACL_USER || tag == ACL_GROUP_OBJ || tag == ACL_GROUP;
}

bool has(std::uint16_t rights, std::uint16_t wanted)
{
    return (rights & wanted) == wanted;
}

/** The say of the group entries, else the others', in a list as applied. */
bool grantedByGroups(const AccessList& applied, const std::vector<gid_t>& groups, gid_t group, std::uint16_t wanted)
{
    const auto member = [&groups](gid_t g) { return std::find(groups.begin(), groups.end(), g) != groups.end(); };
    // Every group entry that matches is checked, and one granting all of wanted is enough. Once
    // any entry has matched without granting, the others' entry no longer applies. For example, a
    // member whose group has read only and who asks for read and write is refused, even if others
    // have both.
    bool matched = false;
    for (const AccessEntry& entry : applied.entries()) {
        const bool matches = (entry.tag == ACL_GROUP_OBJ && member(group)) || (entry.tag == ACL_GROUP && member(entry.id));
        if (!matches)
            continue;
        if (has(entry.rights, wanted))
            return true;
        matched = true;
    }
    return !matched && has(applied.rightsOf(ACL_OTHER).value_or(0), wanted);
}

} // namespace

// Example: mode 0640 gives owner 6, group 4 and others 0.
AccessList AccessList::fromMode(mode_t mode)
{
    AccessList list;
    list.set(ACL_USER_OBJ, static_cast<std::uint16_t>((mode >> 6) & 7));
    list.set(ACL_GROUP_OBJ, static_cast<std::uint16_t>((mode >> 3) & 7));
    list.set(ACL_OTHER, static_cast<std::uint16_t>(mode & 7));
    return list;
}

std::optional<AccessList> AccessList::ofPath(const char* path, const struct stat& status)
{
    return readWith([path](char* to, std::size_t size) { return ::lgetxattr(path, kAccessName, to, size); }, status);
}

std::optional<AccessList> AccessList::ofOpen(int fd, const struct stat& status)
{
    return readWith([fd](char* to, std::size_t size) { return ::fgetxattr(fd, kAccessName, to, size); }, status);
}

void AccessList::set(std::uint16_t tag, std::uint16_t rights, std::uint32_t id)
{
    const AccessEntry entry { tag, rights, id };
    // Inserting at the lower bound keeps the order by tag and then id. An existing entry with the
    // same tag and id is overwritten in place instead of being duplicated.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), entry,
        [](const AccessEntry& a, const AccessEntry& b) { return a.tag != b.tag ? a.tag < b.tag : a.id < b.id; });
    if (at != m_entries.end() && at->tag == tag && at->id == id)
        at->rights = rights;
    else
        m_entries.insert(at, entry);
}

std::optional<std::uint16_t> AccessList::rightsOf(std::uint16_t tag, std::uint32_t id) const
{
    for (const AccessEntry& entry : m_entries) {
        if (entry.tag == tag && entry.id == id)
            return entry.rights;
    }
    return std::nullopt;
}

AccessList AccessList::withMask() const
{
    AccessList full = *this;
    // A list naming no one needs no mask, and a mask already present is kept as it is.
    if (!named() || rightsOf(ACL_MASK))
        return full;
    // Example: group read (4) and a named user read-write (6) give the mask 6.
    std::uint16_t mask = 0;
    for (const AccessEntry& entry : m_entries) {
        if (groupClass(entry.tag))
            mask |= entry.rights;
    }
    full.set(ACL_MASK, mask);
    return full;
}

AccessList AccessList::withoutNames() const
{
    AccessList own;
    for (const std::uint16_t tag : { ACL_USER_OBJ, ACL_GROUP_OBJ, ACL_OTHER })
        own.set(tag, rightsOf(tag).value_or(0));
    return own;
}

bool AccessList::named() const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
        [](const AccessEntry& entry) { return entry.tag == ACL_USER || entry.tag == ACL_GROUP; });
}

AccessList AccessList::effective() const
{
    // The mode's group rights: the mask where the list names anyone, else the group's entry.
    const AccessList full = withMask();
    // Without a mask entry, the group's own rights act as the mask, which leaves every entry of an
    // unnamed list unchanged.
    const std::uint16_t mask = full.rightsOf(ACL_MASK).value_or(full.rightsOf(ACL_GROUP_OBJ).value_or(0));
    AccessList applied;
    // An empty mask drops the named entries and takes all rights away from the group's entry.
    if (mask == 0) {
        applied = withoutNames();
        applied.set(ACL_GROUP_OBJ, 0);
        return applied;
    }
    for (const AccessEntry& entry : full.m_entries) {
        // Example: group rights 7 under mask 4 apply as 4, while owner and others are not masked.
        const auto rights = static_cast<std::uint16_t>(groupClass(entry.tag) ? entry.rights & mask : entry.rights);
        if (entry.tag != ACL_MASK)
            applied.m_entries.push_back({ entry.tag, rights, entry.id });
    }
    return applied;
}

AccessList AccessList::forAnotherGroup() const
{
    AccessList applied = effective();
    // The group's entry takes the others' rights.
    applied.set(ACL_GROUP_OBJ, applied.rightsOf(ACL_OTHER).value_or(0));
    return applied;
}

bool AccessList::grants(uid_t user, const std::vector<gid_t>& groups, uid_t owner, gid_t group,
    std::uint16_t wanted) const
{
    // The system's order: the owner's entry, a named user's, any group's, the others'.
    const AccessList applied = effective();
    // The first entry that fits decides alone: an owner or a named user gets nothing from the
    // group or others entries.
    if (user == owner)
        return has(applied.rightsOf(ACL_USER_OBJ).value_or(0), wanted);
    if (const auto named = applied.rightsOf(ACL_USER, user))
        return has(*named, wanted);
    return grantedByGroups(applied, groups, group, wanted);
}

bool AccessList::grantsUnnamed(const std::vector<gid_t>& groups, gid_t group, std::uint16_t wanted) const
{
    return grantedByGroups(effective(), groups, group, wanted);
}

bool AccessList::giveTo(int fd) const
{
    // A mask narrows the group's entry even where the list names nobody: the mode alone would lose it.
    if (!named() && !rightsOf(ACL_MASK)) {
        // A list of its own (one the folder's default gave) would keep rights the mode does not show.
        if (::fremovexattr(fd, kAccessName) != 0 && errno != ENODATA && errno != EOPNOTSUPP)
            return false;
        const mode_t mode = static_cast<mode_t>(rightsOf(ACL_USER_OBJ).value_or(0) << 6
            | rightsOf(ACL_GROUP_OBJ).value_or(0) << 3 | rightsOf(ACL_OTHER).value_or(0));
        return ::fchmod(fd, mode) == 0;
    }
    // A named list has to be written with its mask, which withMask supplies when none is set.
    const AccessList full = withMask();
    std::vector<char> bytes(sizeof(posix_acl_xattr_header));
    posix_acl_xattr_header header {};
    header.a_version = POSIX_ACL_XATTR_VERSION;
    std::memcpy(bytes.data(), &header, sizeof header);
    for (const AccessEntry& entry : full.m_entries) {
        posix_acl_xattr_entry raw {};
        raw.e_tag = entry.tag;
        raw.e_perm = entry.rights;
        // Owner, group, mask and others carry ACL_UNDEFINED_ID in place of an id.
        raw.e_id = entry.tag == ACL_USER || entry.tag == ACL_GROUP ? entry.id : ACL_UNDEFINED_ID;
        const std::size_t at = bytes.size();
        bytes.resize(at + sizeof raw);
        std::memcpy(bytes.data() + at, &raw, sizeof raw);
    }
    // Flags 0 let the call create the attribute or replace one already there.
    return ::fsetxattr(fd, kAccessName, bytes.data(), bytes.size(), 0) == 0;
}

} // namespace kzev
