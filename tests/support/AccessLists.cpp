#include "support/AccessLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <sys/xattr.h>

namespace kzev::test {

bool giveAccessList(const std::filesystem::path& file, const std::vector<AccessListEntry>& entries)
{
    // The system's form of an access list: a version, then entries of a tag, rights and an id.
    const std::uint32_t version = 2;
    std::string list(reinterpret_cast<const char*>(&version), 4);
    // In the system's order: by tag, then by id.
    std::vector<AccessListEntry> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), [](const AccessListEntry& a, const AccessListEntry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    for (const AccessListEntry& entry : sorted) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &entry.tag, 2);
        std::memcpy(bytes.data() + 2, &entry.rights, 2);
        std::memcpy(bytes.data() + 4, &entry.id, 4);
        list += bytes;
    }
    if (::setxattr(file.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0)
        return true;
    EXPECT_EQ(errno, EOPNOTSUPP) << std::strerror(errno);
    return false;
}

} // namespace kzev::test
