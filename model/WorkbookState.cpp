#include "model/WorkbookState.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace kzev {

std::optional<FileStamp> readFileStamp(const std::string& name)
{
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return stampOf(status);
}

WorkbookState workbookState(const std::string& path)
{
    // SQLite keeps the journal and WAL beside the file the links lead to, not beside a link.
    std::error_code unresolved;
    const std::filesystem::path resolved = std::filesystem::canonical(path, unresolved);
    const std::string file = unresolved ? path : resolved.string();
    return { readFileStamp(file), readFileStamp(file + "-journal"), readFileStamp(file + "-wal") };
}

} // namespace kzev
