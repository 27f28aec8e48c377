#pragma once

#include "support/TeamUsers.h"

#include <filesystem>
#include <memory>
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
    ~ReaderLocks();
    ReaderLocks(const ReaderLocks&) = delete;
    ReaderLocks& operator=(const ReaderLocks&) = delete;

    /** Whether it holds its locks now. */
    [[nodiscard]] bool holding() const { return m_holding; }
    /** Lets it go; what it held, per file "|name: flock-ex ofd-rd posix-rd", or "|name: not opened". */
    std::string release();

private:
    int m_ready[2] { -1, -1 };
    int m_release[2] { -1, -1 };
    std::unique_ptr<ChildWork> m_child;
    bool m_holding = false;
};

} // namespace kzev::test
