#pragma once

#include "platform/FileIo.h"

namespace kzev {

/**
 * The FileError of a save that had the file (or the new one beside it) open
 * and could not write, flush or close its bytes, as on a disk that fills: the
 * write failed, not the open. writeFileReplacing throws it so; every other
 * failure of a save is a plain FileError.
 */
class FileWriteError : public FileError {
public:
    using FileError::FileError;
};

} // namespace kzev
