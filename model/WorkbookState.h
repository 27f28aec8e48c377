#pragma once

#include "platform/FileIo.h"

#include <optional>
#include <string>

namespace kzev {

/**
 * What tells one state of a maker's workbook from another without opening
 * it: the stamps of the file its links lead to and of the journal and WAL
 * beside that file (none for one not there). Equal states: nothing changed.
 */
struct WorkbookState {
    std::optional<FileStamp> workbook;
    std::optional<FileStamp> journal;
    std::optional<FileStamp> wal;
    bool operator==(const WorkbookState&) const = default;
};

/** The stamp of the regular file a reader of the name reads, links followed at every level; none for anything else. */
[[nodiscard]] std::optional<FileStamp> readFileStamp(const std::string& name);

/** The state of the workbook at the path as it stands now. */
[[nodiscard]] WorkbookState workbookState(const std::string& path);

} // namespace kzev
