#pragma once

#include <vector>

#include <grp.h>
#include <unistd.h>

namespace kzev::test {

/**
 * Makes this process a program of the user, by number alone: its own group
 * the first of the groups, all of them its groups; false where it cannot
 * (only the superuser can).
 */
[[nodiscard]] inline bool becomeUser(uid_t user, const std::vector<gid_t>& groups)
{
    return !groups.empty() && ::setgroups(groups.size(), groups.data()) == 0
        && ::setresgid(groups.front(), groups.front(), groups.front()) == 0 && ::setresuid(user, user, user) == 0;
}

} // namespace kzev::test
