#pragma once

#include <filesystem>

namespace kzev {

/**
 * Whether the system judges who may open a file of this file system by the
 * file's access list: a FUSE file system (bindfs) keeps the list it is given
 * but, unless its program asks the kernel for it, judges by the mode alone,
 * so a user the list names is let in no further than the mode says.
 */
[[nodiscard]] bool accessListsJudged(int fd);
/** The same of the file system of the file or folder at the path. */
[[nodiscard]] bool accessListsJudged(const std::filesystem::path& path);

} // namespace kzev
