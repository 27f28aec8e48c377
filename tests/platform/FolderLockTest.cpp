// The lock of a data folder: only those who may write the folder take turns.

#include "platform/FolderLock.h"

#include "support/AccessLists.h"
#include "support/FuseMount.h"
#include "support/LoopFileSystem.h"
#include "support/ReaderLocks.h"
#include "support/TeamUsers.h"
#include "support/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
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
    // The database is readable by others, so the outsider below can open it and hold locks on it.
    ASSERT_EQ(::chmod(database.c_str(), 0664), 0);
    // A team's folder where the machine lets the test make the team, else this user's own: the one who may only
    // read is then this user's program, which may not read the lock file either.
    const std::optional<test::Team> team = test::localTeam();
    if (team) {
        // The folder becomes root's with the team's group at 02775: set-group so new files take
        // the team's group, group-writable, and readable but not writable by others.
        ASSERT_EQ(::chown(folder.path().c_str(), 0, team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(folder.path().c_str(), 02775), 0) << std::strerror(errno);
    }
    // One member makes the lock file, another takes its turn.
    const auto asMember = [&](bool first, const std::function<std::string()>& work) {
        // Runs the work as the first or second member, or as this user where there is no team, and
        // gives back the string it returned.
        return test::ChildWork(work, team ? std::optional(first ? team->first : team->second) : std::nullopt).answer();
    };
    const auto takeTurn = [&] {
        // Reports tryTake as a string; only unavailable adds the error kept by the lock.
        FolderLock lock(folder.path());
        const FolderLock::Attempt attempt = lock.tryTake();
        if (attempt == FolderLock::Attempt::unavailable)
            return std::string("unavailable: ") + std::strerror(lock.error());
        return std::string(attempt == FolderLock::Attempt::taken ? "taken" : "held");
    };
    // The first member makes the lock file; the second must later take its turn despite the
    // outsider's locks.
    ASSERT_EQ(asMember(true, takeTurn), "taken");

    // The outsider holds every lock a reader can on each path and keeps them until release, whose
    // report names what it took on each or that it could not open one.
    test::ReaderLocks outsider(
        { { "folder", folder.path() }, { "database", database }, { "lock file", folder.path() / ".kzev.lock" } },
        team ? std::optional(team->outsider) : std::nullopt);
    ASSERT_TRUE(outsider.holding());

    // While the outsider holds locks on the folder and the database, the holder lookup must still
    // find nobody.
    EXPECT_EQ(folderLockHolder(folder.path()), std::nullopt) << "one who may only read is never named as the holder";
    EXPECT_EQ(asMember(false, takeTurn), "taken");
    // Every lock a reader can take, on all it may open.
    EXPECT_EQ(outsider.release(),
        "|folder: flock-ex ofd-rd posix-rd|database: flock-ex ofd-rd posix-rd|lock file: not opened");
}

TEST(FolderLock, ProgramsMeetingALockFileThatDoesNotFitTheFolderReplaceItAndStillTakeTurnsOneByOne)
{
    // Four programs of twenty turns each, meeting one unfit lock file per case: readable and
    // writable by anyone, a link to /dev/null, or a named pipe.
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
            // The start file is a barrier: each program polls every 100 µs until it exists, so all
            // four begin together.
            while (::access(start.c_str(), F_OK) != 0)
                ::usleep(100);
            for (int turn = 0; turn < kTurns; ++turn) {
                FolderLock lock(folder.path());
                FolderLock::Attempt attempt = FolderLock::Attempt::held;
                // held means wait and try again; any other answer but taken ends the program with
                // the error.
                while ((attempt = lock.tryTake()) == FolderLock::Attempt::held)
                    ::usleep(200);
                if (attempt != FolderLock::Attempt::taken)
                    return std::string("no turn: ") + std::strerror(lock.error());
                // The O_EXCL create fails if the mark already exists, meaning another program is
                // in its turn at the same moment.
                const int mark = ::open(inTurn.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (mark < 0)
                    return std::string("two programs in their turns at once");
                ::usleep(300);
                ::close(mark);
                ::unlink(inTurn.c_str());
                // Checked after the 300 µs stay, so a lock file replaced by another program during
                // this turn is caught.
                if (!lock.stillHeld())
                    return std::string("the lock file was replaced in the turn");
            }
            return std::string("done");
        };
        std::vector<std::unique_ptr<test::ChildWork>> programs;
        for (int k = 0; k < kPrograms; ++k)
            programs.push_back(std::make_unique<test::ChildWork>(turns));
        // Made only after all four programs exist, so none starts ahead of the rest.
        std::ofstream(start).close();
        for (auto& program : programs)
            EXPECT_EQ(program->answer(), "done");

        // Whatever was planted, the lock file left at the end is regular and has mode 0200.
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
        // The claim is the file a run holds while replacing an unfit lock file; each case leaves
        // something at its name first.
        const std::string claim = folder.file(".kzev.lock.new");
        std::ofstream(lockFile).close();
        ASSERT_EQ(::chmod(lockFile.c_str(), 0666), 0) << "a lock file anyone may open";
        ASSERT_EQ(c.leave(claim), 0) << std::strerror(errno);
        int holder = -1;
        if (c.claimHeld) {
            // An exclusive flock held here on the claim stands in for another run that is
            // replacing the lock file right now.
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
        // In every case the run then replaces the lock file with one at mode 0200 and removes the
        // claim.
        EXPECT_EQ(lock.tryTake(), FolderLock::Attempt::taken) << std::strerror(lock.error());
        EXPECT_TRUE(lock.stillHeld());
        struct stat now {};
        ASSERT_EQ(::lstat(lockFile.c_str(), &now), 0);
        EXPECT_EQ(now.st_mode & 07777, 0200u);
        EXPECT_NE(::lstat(claim.c_str(), &now), 0) << "the claim is given up with the replacement";
    }
}

/**
 * A program of the user's that takes the folder's turn (or its claim, pinning
 * it) and holds it until let go, then answers whether what it took is still
 * its own: "kept", or "lost"; "not taken" where it had none.
 */
class HeldTurn {
public:
    // ready carries one byte from the program to the test once it holds its turn; go is never
    // written, and the program waits on it until the test closes its end. Each side closes the
    // ends it does not use, so an early exit reads as end of file.
    HeldTurn(
        const std::filesystem::path& folder, const test::LocalUser& user, test::Sandbox sandbox, bool claim = false)
    {
        EXPECT_EQ(::pipe(m_ready), 0);
        EXPECT_EQ(::pipe(m_go), 0);
        m_run = std::make_unique<test::ChildWork>(
            [this, folder, claim] {
                ::close(m_ready[0]);
                ::close(m_go[1]);
                FolderLock lock(folder);
                const FolderLock::Attempt taken = claim ? lock.pin() : lock.tryTake();
                if (taken != FolderLock::Attempt::taken)
                    return std::string("not taken");
                (void)!::write(m_ready[1], "t", 1);
                char byte = 0;
                (void)!::read(m_go[0], &byte, 1);
                // A claim is answered kept without asking stillHeld; a turn is kept only where the
                // lock is still held.
                return std::string(claim || lock.stillHeld() ? "kept" : "lost");
            },
            user, sandbox);
        ::close(m_ready[1]);
        ::close(m_go[0]);
    }
    // Closes go and waits for the answer, so the program is never left blocked after the test.
    ~HeldTurn() { (void)answer(); }
    HeldTurn(const HeldTurn&) = delete;
    HeldTurn& operator=(const HeldTurn&) = delete;

    /** Waits until it holds what it took; false where it ended first. */
    bool holding()
    {
        char byte = 0;
        // Blocks until the byte or end of file; the read end is then closed, so this is asked
        // once.
        const bool held = ::read(m_ready[0], &byte, 1) == 1;
        ::close(m_ready[0]);
        return held;
    }
    std::string answer()
    {
        // Closing the write end makes the program's read return and ends its wait; -1 marks it
        // done, so a second call does not close again.
        if (m_go[1] >= 0) {
            ::close(m_go[1]);
            m_go[1] = -1;
        }
        // The answer is asked of the program once and kept; the destructor's call then reuses it.
        if (m_said.empty())
            m_said = m_run->answer();
        return m_said;
    }

private:
    int m_ready[2] { -1, -1 };
    int m_go[2] { -1, -1 };
    std::unique_ptr<test::ChildWork> m_run;
    std::string m_said;
};

/** One try of the user's for the turn: "taken", or "held by <name>" ("held" where the holder is not named). */
std::string triesTheTurn(const std::filesystem::path& folder, const test::LocalUser& user, test::Sandbox sandbox)
{
    return test::ChildWork(
        [&] {
            FolderLock lock(folder);
            const FolderLock::Attempt attempt = lock.tryTake();
            if (attempt == FolderLock::Attempt::taken)
                return std::string("taken");
            if (attempt == FolderLock::Attempt::notWriter)
                return std::string("not a writer");
            if (attempt != FolderLock::Attempt::held)
                return std::string("no turn: ") + std::strerror(lock.error());
            // Names the holder only where folderLockHolder gives a user id and that id has a
            // password entry; otherwise plain "held".
            const std::optional<unsigned> holder = folderLockHolder(folder);
            const struct passwd* entry = holder ? ::getpwuid(*holder) : nullptr;
            return std::string("held") + (entry ? std::string(" by ") + entry->pw_name : "");
        },
        user, sandbox)
        .answer();
}

/** The folder the team's alone, written by its members: root's, the team's group, set-group. */
void giveToTheTeam(const std::filesystem::path& folder, const test::Team& team)
{
    // Owner root, the team's group, mode 02770: set-group, full rights for the group, none for
    // others.
    ASSERT_EQ(::chown(folder.c_str(), 0, team.group), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(folder.c_str(), 02770), 0) << std::strerror(errno);
}

/** Lets the user write the folder by its access list, besides its owner and group. */
bool letIn(const std::filesystem::path& folder, uid_t user)
{
    // Sets the folder's access list to one with an entry for the user besides the owner's and
    // group's; false where the file system keeps no access lists.
    return test::giveAccessList(folder, { { 0x01, 7 }, { 0x02, 7, user }, { 0x04, 7 }, { 0x10, 7 }, { 0x20, 0 } });
}

TEST(FolderLock, ALiveWritersTurnIsWaitedForOnBtrfsAndFromAnotherPidNamespaceWhateverTheFoldersRightsBecome)
{
    const std::optional<test::Team> team = test::localTeam();
    if (!team)
        GTEST_SKIP() << "only the superuser can make the team's users";
    std::string noNamespaces;
    // Asked once; its reason is kept for the cases it rules out.
    const bool namespaces = test::pidNamespacesAvailable(noNamespaces);
    test::DroppedMember dropped("kzevclen4");
    enum class Change { accessList, dropped };
    const struct {
        const char* name;
        bool btrfs;
        const char* subvolume; // empty: the file system's top level
        test::Sandbox sandbox;
        Change change;
        bool named; // the waiting member is told who holds the turn
    } cases[] = {
        { "btrfs, its top level", true, "", test::Sandbox::none, Change::accessList, true },
        { "a btrfs subvolume, a user let in by the folder's access list", true, "tym", test::Sandbox::none,
            Change::accessList, true },
        { "a btrfs subvolume, the holder dropped from the team", true, "tym", test::Sandbox::none, Change::dropped,
            true },
        { "each member in a pid namespace of his own", false, "", test::Sandbox::ownPidNamespace, Change::accessList,
            false },
        { "a btrfs subvolume, each member in a pid namespace of his own", true, "tym",
            test::Sandbox::ownPidNamespace, Change::accessList, false },
    };
    // A case this machine cannot give is left out, saying why; the test with it, where none can be had.
    std::string leftOut;
    // Prints a gtest-style skip line per case and gathers the reasons, so the whole test is
    // skipped only when every case was left out.
    const auto leaveOut = [&leftOut](const char* name, const std::string& reason) {
        std::cout << "[ SKIPPED  ] " << name << ": " << reason << "\n";
        leftOut += std::string(leftOut.empty() ? "" : "; ") + name + ": " + reason;
    };
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder scratch;
        // 0755 lets the team's members reach the data folder inside.
        ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
        std::unique_ptr<test::LoopFileSystem> disk;
        std::filesystem::path folder = scratch.path() / "data";
        std::filesystem::create_directory(folder);
        if (c.btrfs) {
            // A btrfs image is mounted at the data folder; a subvolume, where named, becomes the
            // folder.
            disk = std::make_unique<test::LoopFileSystem>(folder, "btrfs");
            if (!disk->mounted()) {
                leaveOut(c.name, disk->reason());
                continue;
            }
            if (*c.subvolume != '\0') {
                ASSERT_TRUE(disk->subvolume(c.subvolume));
                folder /= c.subvolume;
            }
        }
        if (c.sandbox == test::Sandbox::ownPidNamespace && !namespaces) {
            leaveOut(c.name, noNamespaces);
            continue;
        }
        if (c.change == Change::dropped && !dropped.user()) {
            leaveOut(c.name, "the machine will not list another member in the team");
            continue;
        }
        ++ran;
        giveToTheTeam(folder, *team);
        // In the dropped case the holder is the extra member who is later taken out of the team.
        const test::LocalUser holder = c.change == Change::dropped ? *dropped.user() : team->first;

        HeldTurn held(folder, holder, c.sandbox);
        ASSERT_TRUE(held.holding()) << held.answer();
        // The holder's lock file no longer fits the folder: it lacks the user let in, or its owner left the team.
        if (c.change == Change::accessList)
            ASSERT_TRUE(letIn(folder, team->outsider.uid)) << "btrfs and tmpfs keep access lists";
        else
            ASSERT_TRUE(dropped.drop());

        // The second member must wait; the holder is named except in the pid namespace cases.
        EXPECT_EQ(triesTheTurn(folder, team->second, c.sandbox), c.named ? "held by " + holder.name : "held");
        // Asked before the last try, which lets the holder go, so the final try must succeed.
        EXPECT_EQ(held.answer(), "kept") << "the holder's turn was never taken from it";
        EXPECT_EQ(triesTheTurn(folder, team->second, c.sandbox), "taken");
    }
    if (ran == 0)
        GTEST_SKIP() << leftOut;
}

TEST(FolderLock, AClaimWhoseHolderMayNoLongerWriteTheFolderHoldsNoWriterUp)
{
    const std::optional<test::Team> team = test::localTeam();
    if (!team)
        GTEST_SKIP() << "only the superuser can make the team's users";
    test::TempFolder scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const std::filesystem::path folder = scratch.path() / "data";
    std::filesystem::create_directory(folder);
    giveToTheTeam(folder, *team);
    // The outsider is let in by the list; a file system without lists skips the test.
    if (!letIn(folder, team->outsider.uid))
        GTEST_SKIP() << "this file system keeps no access lists";
    // The user the list lets in makes the claim and keeps it; then the list no longer names him.
    HeldTurn outsider(folder, team->outsider, test::Sandbox::none, true);
    ASSERT_TRUE(outsider.holding()) << outsider.answer();
    // The new list leaves the outsider out, while his claim stays pinned until his HeldTurn is
    // destroyed at the test's end.
    ASSERT_TRUE(test::giveAccessList(folder, { { 0x01, 7 }, { 0x04, 7 }, { 0x20, 0 } }));

    // The claim's way when the database is put in place, then when a lock file is made.
    EXPECT_EQ(test::ChildWork(
                  [&] {
                      // The second member's pin and the first member's try must both get through
                      // despite the outsider's live claim.
                      FolderLock lock(folder);
                      return std::string(lock.pin() == FolderLock::Attempt::taken ? "pinned" : "held");
                  },
                  team->second)
                  .answer(),
        "pinned");
    EXPECT_EQ(triesTheTurn(folder, team->first, test::Sandbox::none), "taken");
}


/** A folder of that group with that access list, in the scratch folder; none where the file system keeps no lists. */
std::optional<std::filesystem::path> folderOf(
    const test::TempFolder& scratch, gid_t group, const std::vector<test::AccessListEntry>& list)
{
    // EXPECT rather than ASSERT, since a fatal assertion cannot return the optional.
    EXPECT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const std::filesystem::path folder = scratch.path() / "data";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(::chown(folder.c_str(), 0, group), 0) << std::strerror(errno);
    if (!test::giveAccessList(folder, list))
        return std::nullopt;
    return folder;
}

TEST(FolderLock, UsersAFoldersListNamesUnderAnEmptyMaskTakeTurnsByTheOthersRights)
{
    const std::optional<test::Team> team = test::localTeam();
    if (!team)
        GTEST_SKIP() << "only the superuser can make the team's users";
    // Neither member is in the folder's group, and the list is masked out: the system reads no list then, and each
    // writes the folder as one of the others.
    test::TempFolder scratch;
    // The folder's group is the outsider's, so neither member is in it; the list names both
    // members but its mask is empty.
    const std::optional<std::filesystem::path> folder = folderOf(scratch, team->outsider.gid,
        { { 0x01, 7 }, { 0x02, 7, team->first.uid }, { 0x02, 7, team->second.uid }, { 0x04, 7 }, { 0x10, 0 },
            { 0x20, 7 } });
    if (!folder)
        GTEST_SKIP() << "this file system keeps no access lists";

    HeldTurn held(*folder, team->first, test::Sandbox::none);
    ASSERT_TRUE(held.holding()) << held.answer();
    // The second member must wait while the first holds, and be told it is the first.
    EXPECT_EQ(triesTheTurn(*folder, team->second, test::Sandbox::none), "held by " + team->first.name);
    EXPECT_EQ(held.answer(), "kept");
    EXPECT_EQ(triesTheTurn(*folder, team->second, test::Sandbox::none), "taken");
    EXPECT_EQ(triesTheTurn(*folder, team->first, test::Sandbox::none), "taken");
}

// Each case makes an unfit lock file, owned and listed as given, whose holder keeps reader locks
// while another user in its own pid namespace tries.
TEST(FolderLock, AHolderWhoCannotBeNamedIsWaitedForWhereOnlyThoseWhoMayWriteTheFolderMayOpenTheLockFile)
{
    const std::optional<test::Team> team = test::localTeam();
    if (!team)
        GTEST_SKIP() << "only the superuser can make the team's users";
    std::string noNamespaces;
    if (!test::pidNamespacesAvailable(noNamespaces))
        GTEST_SKIP() << noNamespaces;
    // A lock file that does not fit the folder, held by one who may open it; another, who cannot tell who holds it,
    // tries the turn.
    const struct {
        const char* name;
        gid_t folderGroup;
        std::vector<test::AccessListEntry> folder;
        test::LocalUser lockOwner;
        std::vector<test::AccessListEntry> lockFile;
        test::LocalUser holder;
        test::LocalUser trying;
        const char* tried;
    } cases[] = {
        { "the holder's group, named in a masked-out list, writes as one of the others", team->outsider.gid,
            { { 0x01, 7 }, { 0x04, 7 }, { 0x08, 7, team->first.gid }, { 0x10, 0 }, { 0x20, 7 } }, team->first,
            { { 0x01, 6 }, { 0x02, 2, team->second.uid }, { 0x04, 2 }, { 0x08, 0, team->outsider.gid }, { 0x10, 2 },
                { 0x20, 2 } },
            team->first, team->second, "held" },
        { "a member of the group the folder refuses opens it by the others' rights", team->group,
            { { 0x01, 7 }, { 0x04, 5 }, { 0x20, 7 } }, team->outsider, { { 0x01, 6 }, { 0x04, 6 }, { 0x20, 6 } },
            team->first, team->outsider, "taken" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder scratch;
        const std::optional<std::filesystem::path> folder = folderOf(scratch, c.folderGroup, c.folder);
        if (!folder)
            GTEST_SKIP() << "this file system keeps no access lists";
        const std::filesystem::path lockFile = *folder / ".kzev.lock";
        std::ofstream(lockFile).close();
        ASSERT_EQ(::chown(lockFile.c_str(), c.lockOwner.uid, c.lockOwner.gid), 0) << std::strerror(errno);
        ASSERT_TRUE(test::giveAccessList(lockFile, c.lockFile));
        // Held by c.holder as reader locks; the release report must show the lock file opened and
        // all three locks taken.
        test::ReaderLocks holder({ { "lock file", lockFile } }, c.holder);
        ASSERT_TRUE(holder.holding());

        // The first case must wait unnamed; in the second, whoever holds the lock file, the trying
        // user gets the turn.
        EXPECT_EQ(triesTheTurn(*folder, c.trying, test::Sandbox::ownPidNamespace), c.tried);
        EXPECT_EQ(holder.release(), "|lock file: flock-ex ofd-rd posix-rd");
        EXPECT_EQ(triesTheTurn(*folder, c.trying, test::Sandbox::ownPidNamespace), "taken");
    }
}


TEST(FolderLock, TwoMembersMeetingOnAFuseFolderEachWaitForTheOthersTurn)
{
    const std::optional<test::Team> team = test::localTeam();
    if (!team)
        GTEST_SKIP() << "only the superuser can make the team's users";
    test::TempFolder scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const std::filesystem::path source = scratch.path() / "source";
    const std::filesystem::path folder = scratch.path() / "data";
    std::filesystem::create_directory(source);
    // The source folder is seen through FUSE at the data folder; where it cannot be mounted the
    // test is skipped.
    test::FuseMount fuse(source, folder);
    if (!fuse.mounted())
        GTEST_SKIP() << fuse.reason();
    giveToTheTeam(folder, *team);
    const std::string inTurn = (folder / "in-turn").string();
    // Each round both begin at once on a folder without a lock file: one makes it, the other waits his turn.
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Removed each round so both members meet a folder with no lock file and one of them must
        // make it.
        std::filesystem::remove(folder / ".kzev.lock");
        // A start file per round, so one left from an earlier round cannot let this round begin
        // early.
        const std::string start = (folder / ("start" + std::to_string(round))).string();
        const auto turn = [&] {
            while (::access(start.c_str(), F_OK) != 0)
                ::usleep(50);
            FolderLock lock(folder);
            FolderLock::Attempt attempt = FolderLock::Attempt::held;
            while ((attempt = lock.tryTake()) == FolderLock::Attempt::held)
                ::usleep(200);
            if (attempt != FolderLock::Attempt::taken)
                return std::string("no turn: ") + std::strerror(lock.error());
            // Both members run the same turn; the 20 ms stay widens the window in which two turns
            // at once would collide on the mark.
            const int mark = ::open(inTurn.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (mark < 0)
                return std::string("two members in their turns at once");
            ::usleep(20000);
            ::close(mark);
            ::unlink(inTurn.c_str());
            return std::string(lock.stillHeld() ? "done" : "the lock file was replaced in the turn");
        };
        test::ChildWork first(turn, team->first);
        test::ChildWork second(turn, team->second);
        std::ofstream(start).close();
        EXPECT_EQ(first.answer(), "done");
        EXPECT_EQ(second.answer(), "done");
        std::filesystem::remove(start);
    }
}

} // namespace
} // namespace kzev
