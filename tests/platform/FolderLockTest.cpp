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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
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

TEST(FolderLock, ProgramsMeetingALockFileThatDoesNotFitTheFolderReplaceItAndStillTakeTurnsOneByOne)
{
    constexpr int kPrograms = 4;
    constexpr int kTurns = 20;
    const struct {
        const char* name;
        std::function<int(const std::string&)> plant;
    } cases[] = {
        { "a lock file anyone may read and write",
            [](const std::string& file) {
                std::ofstream(file).close();
                return ::chmod(file.c_str(), 0666);
            } },
        { "a link at its name", [](const std::string& file) { return ::symlink("/dev/null", file.c_str()); } },
        { "a named pipe at its name", [](const std::string& file) { return ::mkfifo(file.c_str(), 0666); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0) << std::strerror(errno);
        const std::string lockFile = folder.file(".kzev.lock");
        ASSERT_EQ(c.plant(lockFile), 0) << std::strerror(errno);
        const std::string start = folder.file("start");
        const std::string inTurn = folder.file("in-turn");
        // Each program begins with the others, then takes its turns; in each, it alone is in its turn.
        const auto turns = [&] {
            while (::access(start.c_str(), F_OK) != 0)
                ::usleep(100);
            for (int turn = 0; turn < kTurns; ++turn) {
                FolderLock lock(folder.path());
                FolderLock::Attempt attempt = FolderLock::Attempt::held;
                while ((attempt = lock.tryTake()) == FolderLock::Attempt::held)
                    ::usleep(200);
                if (attempt != FolderLock::Attempt::taken)
                    return std::string("no turn: ") + std::strerror(lock.error());
                const int mark = ::open(inTurn.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (mark < 0)
                    return std::string("two programs in their turns at once");
                ::usleep(300);
                ::close(mark);
                ::unlink(inTurn.c_str());
                if (!lock.stillHeld())
                    return std::string("the lock file was replaced in the turn");
            }
            return std::string("done");
        };
        std::vector<std::unique_ptr<test::ChildWork>> programs;
        for (int k = 0; k < kPrograms; ++k)
            programs.push_back(std::make_unique<test::ChildWork>(turns));
        std::ofstream(start).close();
        for (auto& program : programs)
            EXPECT_EQ(program->answer(), "done");

        struct stat now {};
        ASSERT_EQ(::lstat(lockFile.c_str(), &now), 0) << std::strerror(errno);
        EXPECT_TRUE(S_ISREG(now.st_mode));
        EXPECT_EQ(now.st_mode & 07777, 0200u) << "writable by the folder's owner alone, as the folder is";
    }
}


TEST(FolderLock, OnlyOneRunAtATimeReplacesALockFileThatDoesNotFit)
{
    const struct {
        const char* name;
        std::function<int(const std::string&)> leave;
        bool claimHeld;
    } cases[] = {
        { "a crashed run's claim",
            [](const std::string& file) {
                std::ofstream(file).close();
                return ::chmod(file.c_str(), 0200);
            },
            false },
        { "a live run's claim",
            [](const std::string& file) {
                std::ofstream(file).close();
                return ::chmod(file.c_str(), 0200);
            },
            true },
        { "a link at the claim's name", [](const std::string& file) { return ::symlink("/dev/null", file.c_str()); },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0) << std::strerror(errno);
        const std::string lockFile = folder.file(".kzev.lock");
        const std::string claim = folder.file(".kzev.lock.new");
        std::ofstream(lockFile).close();
        ASSERT_EQ(::chmod(lockFile.c_str(), 0666), 0) << "a lock file anyone may open";
        ASSERT_EQ(c.leave(claim), 0) << std::strerror(errno);
        int holder = -1;
        if (c.claimHeld) {
            holder = ::open(claim.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(holder, 0) << std::strerror(errno);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
        }

        FolderLock lock(folder.path());
        if (c.claimHeld) {
            // Another run is replacing it: waited for as for a turn, the unfit lock file left to it.
            EXPECT_EQ(lock.tryTake(), FolderLock::Attempt::held);
            struct stat unfit {};
            ASSERT_EQ(::lstat(lockFile.c_str(), &unfit), 0);
            EXPECT_EQ(unfit.st_mode & 07777, 0666u);
            ::close(holder);
        }
        EXPECT_EQ(lock.tryTake(), FolderLock::Attempt::taken) << std::strerror(lock.error());
        EXPECT_TRUE(lock.stillHeld());
        struct stat now {};
        ASSERT_EQ(::lstat(lockFile.c_str(), &now), 0);
        EXPECT_EQ(now.st_mode & 07777, 0200u);
        EXPECT_NE(::lstat(claim.c_str(), &now), 0) << "the claim is given up with the replacement";
    }
}

} // namespace
} // namespace kzev
