/*
 * Reads and replaces the data folder, file prefix and driver text kept in the process-wide
 * AppFolders, and builds paths from them; ScopedDataLocation saves the current values before
 * setting new ones and puts them back when it is destroyed.
 */
#include "platform/DataLocation.h"

#include "platform/AppFolders.h"
#include "platform/TextUtil.h"

namespace kzev {

DataLocation dataLocation()
{
    const AppFolders& folders = appFolders();
    return { folders.PathData, folders.dataPrefix, folders.databaseFormat };
}

void setDataLocation(const DataLocation& location)
{
    AppFolders& folders = appFolders();
    folders.PathData = location.folder;
    folders.dataPrefix = location.prefix;
    folders.databaseFormat = location.driver;
}

std::string dataFolderWithPrefix()
{
    return dataFolderWithPrefix(dataLocation());
}

std::string dataFolderWithPrefix(const DataLocation& location)
{
    std::string folder = location.folder;
    // An empty folder gets no separator, so it yields the bare prefix "ZEV-".
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder.push_back('/');
    return folder + location.prefix;
}

std::string makerWorkbookPath(long databaseNumber)
{
    return makerWorkbookPath(dataLocation(), databaseNumber);
}

std::string makerWorkbookPath(const DataLocation& location, long databaseNumber)
{
    // Four digits are a minimum, not a cut: 12345 gives "ZEV-12345.xls".
    return formatC("%s%04ld.xls", dataFolderWithPrefix(location).c_str(), databaseNumber);
}

ScopedDataLocation::ScopedDataLocation(const DataLocation& location)
    : m_previous(dataLocation())
{
    setDataLocation(location);
}

ScopedDataLocation::~ScopedDataLocation()
{
    setDataLocation(m_previous);
}

} // namespace kzev
