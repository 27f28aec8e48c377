// The lock of a data folder: only those who may write the folder take turns.

#include "platform/FolderLock.h"

#include "support/TeamUsers.h"
#include "support/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kzev {
namespace {

namespace fs = std::filesystem;

/** Every lock a descriptor open for reading can take on the file, named for each one taken. */
std::string takeEveryReadersLock(int fd)
{
    std::string taken;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        taken += " flock-ex";
    else if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
        taken += " flock-sh";
    struct flock whole {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
        taken += " ofd-rd";
    whole.l_pid = 0;
    if (::fcntl(fd, F_SETLK, &whole) == 0)
        taken += " posix-rd";
    return taken;
}

/** A pipe whose two ends close when it goes. */
struct Pipe {
    int ends[2] { -1, -1 };
    Pipe() { EXPECT_EQ(::pipe(ends), 0) << std::strerror(errno); }
    ~Pipe()
    {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeEnd(int end)
    {
        if (ends[end] >= 0)
            ::close(ends[end]);
        ends[end] = -1;
    }
};

TEST(FolderLock, AUserWhoMayOnlyReadTheFolderHoldsNobodyUp)
{
    test::TempFolder folder;
    const std::string database = folder.file("ZEV-Odkazy.mdb");
    std::ofstream(database) << "databaze";
    // A team's folder where the machine lets the test make the team, else this user's own: the one who may only
    // read is then this user's program, which may not read the lock file either.
    const std::optional<test::Team> team = test::localTeam();
    if (team) {
        ASSERT_EQ(::chown(folder.path().c_str(), 0, team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(folder.path().c_str(), 02775), 0) << std::strerror(errno);
    }
    ASSERT_EQ(::chmod(database.c_str(), 0664), 0);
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
    ASSERT_EQ(asMember(true, takeTurn), "taken") << "the lock file is made";

    Pipe ready;
    Pipe release;
    test::ChildWork outsider(
        [&] {
            ready.closeEnd(0);
            release.closeEnd(1);
            std::string held;
            const std::pair<const char*, fs::path> files[] = { { "folder", folder.path() },
                { "database", database }, { "lock file", folder.path() / ".kzev.lock" } };
            for (const auto& [name, file] : files) {
                const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                held += std::string("|") + name + ":" + (fd < 0 ? std::string(" not opened") : takeEveryReadersLock(fd));
            }
            char done = 0;
            (void)!::write(ready.ends[1], "r", 1);
            (void)!::read(release.ends[0], &done, 1); // until the member is done
            return held;
        },
        team ? std::optional(team->outsider) : std::nullopt);
    ready.closeEnd(1);
    release.closeEnd(0);
    char signal = 0;
    ASSERT_EQ(::read(ready.ends[0], &signal, 1), 1) << "the outsider holds its locks";

    EXPECT_EQ(folderLockHolder(folder.path()), std::nullopt) << "no one who may only read is named as the holder";
    EXPECT_EQ(asMember(false, takeTurn), "taken");

    release.closeEnd(1);
    const std::string held = outsider.answer();
    // Every lock a reader can take, on all it may open.
    EXPECT_EQ(held, "|folder: flock-ex ofd-rd posix-rd|database: flock-ex ofd-rd posix-rd|lock file: not opened");
}

} // namespace
} // namespace kzev
