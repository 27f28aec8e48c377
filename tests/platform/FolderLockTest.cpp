// The lock of a data folder: only those who may write the folder take turns.

#include "platform/FolderLock.h"

#include "support/ReaderLocks.h"
#include "support/TeamUsers.h"
#include "support/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace kzev {
namespace {

TEST(FolderLock, AUserWhoMayOnlyReadTheFolderHoldsNobodyUp)
{
    test::TempFolder folder;
    const std::string database = folder.file("ZEV-Odkazy.mdb");
    std::ofstream(database) << "databaze";
    ASSERT_EQ(::chmod(database.c_str(), 0664), 0);
    // A team's folder where the machine lets the test make the team, else this user's own: the one who may only
    // read is then this user's program, which may not read the lock file either.
    const std::optional<test::Team> team = test::localTeam();
    if (team) {
        ASSERT_EQ(::chown(folder.path().c_str(), 0, team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(folder.path().c_str(), 02775), 0) << std::strerror(errno);
    }
    // One member makes the lock file, another takes its turn.
    const auto asMember = [&](bool first, const std::function<std::string()>& work) {
        return test::ChildWork(work, team ? std::optional(first ? team->first : team->second) : std::nullopt).answer();
    };
    const auto takeTurn = [&] {
        FolderLock lock(folder.path());
        const FolderLock::Attempt attempt = lock.tryTake();
        if (attempt == FolderLock::Attempt::unavailable)
            return std::string("unavailable: ") + std::strerror(lock.error());
        return std::string(attempt == FolderLock::Attempt::taken ? "taken" : "held");
    };
    ASSERT_EQ(asMember(true, takeTurn), "taken");

    test::ReaderLocks outsider(
        { { "folder", folder.path() }, { "database", database }, { "lock file", folder.path() / ".kzev.lock" } },
        team ? std::optional(team->outsider) : std::nullopt);
    ASSERT_TRUE(outsider.holding());

    EXPECT_EQ(folderLockHolder(folder.path()), std::nullopt) << "one who may only read is never named as the holder";
    EXPECT_EQ(asMember(false, takeTurn), "taken");
    // Every lock a reader can take, on all it may open.
    EXPECT_EQ(outsider.release(),
        "|folder: flock-ex ofd-rd posix-rd|database: flock-ex ofd-rd posix-rd|lock file: not opened");
}

} // namespace
} // namespace kzev
