#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kzev::test {

/** An entry of an access list in the system's terms: a tag, rights and an id (none for the unnamed entries). */
struct AccessListEntry {
    std::uint16_t tag;
    std::uint16_t rights;
    std::uint32_t id = 0xffffffffu;
};

/** Gives the file that access list, as setfacl does; false where the file system keeps no access lists. */
[[nodiscard]] bool giveAccessList(const std::filesystem::path& file, const std::vector<AccessListEntry>& entries);

} // namespace kzev::test
