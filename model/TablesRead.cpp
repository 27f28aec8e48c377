/*
 * Records each table file with the stamp readFileStamp gives it now, and later checks whether
 * every recorded stamp still holds, at the same paths or in another folder. A stamp that was
 * absent must stay absent.
 */
#include "model/TablesRead.h"

#include "model/WorkbookState.h"

#include <algorithm>

namespace kzev {

std::vector<TableRead> tablesRead(const std::vector<std::filesystem::path>& files)
{
    std::vector<TableRead> read;
    for (const std::filesystem::path& file : files)
        read.push_back({ file, readFileStamp(file.string()) });
    return read;
}

bool tablesStand(const std::vector<TableRead>& read)
{
    return std::ranges::all_of(read, [](const TableRead& table) { return readFileStamp(table.file.string()) == table.stamp; });
}

bool tablesStandIn(const std::vector<TableRead>& read, const std::filesystem::path& folder)
{
    return std::ranges::all_of(read, [&folder](const TableRead& table) {
        // Only the file name is kept, so the table's original folder plays no part here.
        return readFileStamp((folder / table.file.filename()).string()) == table.stamp;
    });
}

} // namespace kzev
