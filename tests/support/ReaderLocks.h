#pragma once

#include "support/HeldInChild.h"
#include "support/TeamUsers.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kzev::test {

/**
 * A program that may only read, holding every lock a descriptor open for
 * reading can take (flock's exclusive or else shared one, fcntl's read lock
 * of the descriptor and of the process) on each of the files, a folder
 * among them, that it may open, from its start until it is let go. It runs
 * as the user when one is given.
 */
class ReaderLocks {
public:
    ReaderLocks(const std::vector<std::pair<std::string, std::filesystem::path>>& files,
        const std::optional<LocalUser>& user);

    /** Whether it holds its locks now. */
    [[nodiscard]] bool holding() const { return m_held.held(); }
    /** Lets it go; what it held, per file "|name: flock-ex ofd-rd posix-rd", or "|name: not opened". */
    std::string release();

private:
    HeldInChild m_held;
};

} // namespace kzev::test
