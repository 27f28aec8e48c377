#include "platform/FolderWriters.h"

#include "platform/AccessListsJudged.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include <fcntl.h>
#include <grp.h>
#include <linux/posix_acl.h>
#include <pwd.h>
#include <unistd.h>

namespace kzev {

namespace {

constexpr std::uint16_t kWrite = ACL_WRITE;
/** Writing a folder's names takes both. */
constexpr std::uint16_t kWriteFolder = ACL_WRITE | ACL_EXECUTE;

/** Whether the system lets the user, in those groups, do all of `wanted` with the file (the superuser may). */
bool granted(uid_t user, const std::vector<gid_t>& groups, const struct stat& file, const AccessList& list,
    std::uint16_t wanted)
{
    return user == 0 || list.grants(user, groups, file.st_uid, file.st_gid, wanted);
}

} // namespace

std::vector<gid_t> groupsOf(uid_t user)
{
    std::vector<char> text(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, text.data(), text.size(), &found) != 0 || !found)
        return {};
    std::vector<gid_t> groups(64);
    for (int tries = 0; tries < 4; ++tries) {
        int count = static_cast<int>(groups.size());
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(std::max(count, 0)));
            return groups;
        }
        if (count <= static_cast<int>(groups.size()) || count > 65536)
            break;
        groups.resize(static_cast<std::size_t>(count));
    }
    return { found->pw_gid };
}

bool userMayWrite(uid_t user, const struct stat& file, const AccessList& list)
{
    return granted(user, groupsOf(user), file, list, kWrite);
}

std::optional<FolderWriters> FolderWriters::of(int folder)
{
    FolderWriters writers;
    if (::fstat(folder, &writers.m_status) != 0)
        return std::nullopt;
    auto list = AccessList::ofOpen(folder, writers.m_status);
    if (!list)
        return std::nullopt;
    // Who may write it is what the system judges: on FUSE by the mode alone, whatever list the folder keeps.
    writers.m_list = accessListsJudged(folder) ? *list : AccessList::fromMode(writers.m_status.st_mode);
    writers.m_selfMayWrite = ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0;
    return writers;
}

bool FolderWriters::mayWrite(uid_t user) const
{
    if (user == ::geteuid())
        return m_selfMayWrite;
    return mayWrite(user, groupsOf(user));
}

bool FolderWriters::mayWrite(uid_t user, const std::vector<gid_t>& groups) const
{
    return granted(user, groups, m_status, m_list, kWriteFolder);
}

AccessList FolderWriters::lockRights(uid_t owner, gid_t group) const
{
    const AccessList folder = m_list.effective();
    const auto right = [](std::uint16_t rights) { return (rights & kWriteFolder) == kWriteFolder ? kWrite : 0; };
    const std::uint16_t others = right(folder.rightsOf(ACL_OTHER).value_or(0));
    // Each user and group the folder's list names, as the system applies it, keeps its say, as write or nothing;
    // the file's own owner and group take the owner's and the group's entries.
    AccessList lock;
    std::map<gid_t, std::uint16_t> groups;
    for (const AccessEntry& entry : folder.entries()) {
        if (entry.tag == ACL_USER && entry.id != owner && entry.id != m_status.st_uid)
            lock.set(ACL_USER, right(entry.rights), entry.id);
        else if (entry.tag == ACL_GROUP_OBJ)
            groups[m_status.st_gid] |= right(entry.rights);
        else if (entry.tag == ACL_GROUP)
            groups[entry.id] |= right(entry.rights);
    }
    lock.set(ACL_USER_OBJ, kWrite);
    const auto own = groups.find(group);
    lock.set(ACL_GROUP_OBJ, own != groups.end() ? own->second : others);
    // A group given what the others have says nothing more, unless it lifts a member out of a group refused.
    const bool anyRefused = std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g.second == 0; })
        || (own == groups.end() && others == 0);
    for (const auto& [id, rights] : groups) {
        if (id != group && (rights != others || (others != 0 && anyRefused)))
            lock.set(ACL_GROUP, rights, id);
    }
    lock.set(ACL_OTHER, others);
    // The folder's owner is no owner of another's lock file: named where the rest would judge him otherwise.
    const uid_t folderOwner = m_status.st_uid;
    if (folderOwner != owner && folderOwner != 0) {
        const bool writes = (folder.rightsOf(ACL_USER_OBJ).value_or(0) & kWriteFolder) == kWriteFolder;
        if (lock.grants(folderOwner, groupsOf(folderOwner), owner, group, kWrite) != writes)
            lock.set(ACL_USER, writes ? kWrite : 0, folderOwner);
    }
    return lock.withMask();
}

bool FolderWriters::groupMayWrite(gid_t group) const
{
    return m_list.grantsUnnamed({ group }, m_status.st_gid, kWriteFolder);
}

bool FolderWriters::onlyWritersMayOpen(const struct stat& file, const AccessList& list) const
{
    // Its owner may give himself any right.
    if (!S_ISREG(file.st_mode) || !mayWrite(file.st_uid))
        return false;
    constexpr std::uint16_t kOpen = ACL_READ | ACL_WRITE;
    const AccessList applied = list.effective();
    for (const AccessEntry& entry : applied.entries()) {
        if ((entry.rights & kOpen) == 0)
            continue;
        if ((entry.tag == ACL_USER && !mayWrite(entry.id))
            || (entry.tag == ACL_GROUP_OBJ && !groupMayWrite(file.st_gid))
            || (entry.tag == ACL_GROUP && !groupMayWrite(entry.id))
            || (entry.tag == ACL_OTHER && !m_list.grantsUnnamed({}, m_status.st_gid, kWriteFolder)))
            return false;
    }
    // A group the folder keeps out may still reach the file by the others' entry.
    const AccessList folder = m_list.effective();
    for (const AccessEntry& entry : folder.entries()) {
        const gid_t group = entry.tag == ACL_GROUP_OBJ ? m_status.st_gid : entry.id;
        const auto opens = [&](std::uint16_t right) { return list.grantsUnnamed({ group }, file.st_gid, right); };
        if ((entry.tag == ACL_GROUP_OBJ || entry.tag == ACL_GROUP) && !groupMayWrite(group)
            && (opens(ACL_READ) || opens(ACL_WRITE)))
            return false;
    }
    // Those the folder itself keeps out (its owner, users it names) may still reach the file by a group's entry.
    std::vector<uid_t> keptOut;
    if (!mayWrite(m_status.st_uid))
        keptOut.push_back(m_status.st_uid);
    for (const AccessEntry& entry : m_list.entries()) {
        if (entry.tag == ACL_USER && !mayWrite(entry.id))
            keptOut.push_back(entry.id);
    }
    return std::none_of(keptOut.begin(), keptOut.end(), [&](uid_t user) {
        const std::vector<gid_t> groups = groupsOf(user);
        return user != file.st_uid
            && (list.grants(user, groups, file.st_uid, file.st_gid, ACL_READ)
                || list.grants(user, groups, file.st_uid, file.st_gid, ACL_WRITE));
    });
}

AccessList FolderWriters::databaseRightsInPlaceOf(
    const struct stat& replaced, const AccessList& list, gid_t group) const
{
    AccessList rights = list;
    if (isTeam(group)) {
        // The team's: its members keep at least what they had as others, and the old group's rights follow the
        // folder's group. All as the system applied them (the mask in each entry), so that a mask widened for the
        // team lets nobody do more than before.
        rights = list.effective();
        std::uint16_t team = rights.rightsOf(ACL_GROUP_OBJ).value_or(0) | rights.rightsOf(ACL_OTHER).value_or(0);
        // One the team may not even read has lost the team's rights: they are what the folder gives the team.
        if ((team & ACL_READ) == 0)
            team |= teamRightsOnFiles();
        rights.set(ACL_GROUP_OBJ, team);
    } else if (group != replaced.st_gid) {
        rights = list.forAnotherGroup();
    }
    return rights;
}

std::uint16_t FolderWriters::teamRightsOnFiles() const
{
    const std::uint16_t folder = m_list.effective().rightsOf(ACL_GROUP_OBJ).value_or(0);
    return static_cast<std::uint16_t>((folder & ACL_READ) | ((folder & kWriteFolder) == kWriteFolder ? kWrite : 0));
}

bool lockFileFits(const struct stat& lockFile, const AccessList& rights, const FolderWriters& folder)
{
    if (!S_ISREG(lockFile.st_mode) || (lockFile.st_mode & 07000) != 0)
        return false;
    return folder.mayWrite(lockFile.st_uid) && rights == folder.lockRights(lockFile.st_uid, lockFile.st_gid);
}

} // namespace kzev
