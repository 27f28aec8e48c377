#include "platform/FolderWriters.h"

#include <algorithm>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace kzev {

bool isGroupMember(uid_t user, gid_t group)
{
    std::vector<char> text(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, text.data(), text.size(), &found) != 0 || !found)
        return false;
    if (found->pw_gid == group)
        return true;
    std::vector<gid_t> groups(64);
    for (int tries = 0; tries < 4; ++tries) {
        int count = static_cast<int>(groups.size());
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0)
            return std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
        if (count <= static_cast<int>(groups.size()) || count > 65536)
            return false;
        groups.resize(static_cast<std::size_t>(count));
    }
    return false;
}

bool mayWriteFolder(uid_t user, const struct stat& folder)
{
    if (user == 0)
        return true;
    // The system asks the owner's rights of the owner, the group's of a member, the others' of anyone else.
    if (user == folder.st_uid)
        return (folder.st_mode & S_IWUSR) != 0;
    if (isGroupMember(user, folder.st_gid))
        return (folder.st_mode & S_IWGRP) != 0;
    return (folder.st_mode & S_IWOTH) != 0;
}

mode_t lockFileMode(const struct stat& folder)
{
    return S_IWUSR | (folder.st_mode & (S_IWGRP | S_IWOTH));
}

bool lockFileGroupCounts(const struct stat& folder)
{
    // The group counts only where it may do more than anyone else.
    return (folder.st_mode & S_IWGRP) != 0 && (folder.st_mode & S_IWOTH) == 0;
}

bool lockFileFits(const struct stat& lockFile, const struct stat& folder)
{
    if (!S_ISREG(lockFile.st_mode) || lockFile.st_nlink != 1)
        return false;
    if ((lockFile.st_mode & 07777) != lockFileMode(folder))
        return false;
    if (lockFileGroupCounts(folder) && lockFile.st_gid != folder.st_gid)
        return false;
    return mayWriteFolder(lockFile.st_uid, folder);
}

} // namespace kzev
