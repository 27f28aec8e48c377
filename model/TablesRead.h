#pragma once

#include "platform/FileIo.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kzev {

/**
 * A table of the data folder as a run read it: its file and the stamp of the
 * file its links lead to then (none: none was there to read). A run's figures
 * hold while every table it read stands so, as a record read from a workbook
 * holds while the workbook's state does (WorkbookState).
 */
struct TableRead {
    std::filesystem::path file;
    std::optional<FileStamp> stamp;
    bool operator==(const TableRead&) const = default;
};

/** The tables at the paths as they stand now. */
[[nodiscard]] std::vector<TableRead> tablesRead(const std::vector<std::filesystem::path>& files);

/** Whether every table stands as it was read. */
[[nodiscard]] bool tablesStand(const std::vector<TableRead>& read);

/** Whether the tables of the same names in the folder stand as these were read: a run there would read the same. */
[[nodiscard]] bool tablesStandIn(const std::vector<TableRead>& read, const std::filesystem::path& folder);

} // namespace kzev
