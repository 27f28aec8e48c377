#include "model/WorkbookState.h"

namespace kzev {

WorkbookState workbookState(const std::string& path)
{
    return { regularFileStamp(path), regularFileStamp(path + "-journal"), regularFileStamp(path + "-wal") };
}

} // namespace kzev
