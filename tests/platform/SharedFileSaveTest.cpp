// Saving a file that others share: a team's project stays the team's (its
// group, mode and access list kept), a file read-only to the saver is refused, and a sticky
// folder's rule is named. The other users are run as child processes that
// take their identity, which only the superuser can give them.

#include "platform/FileIo.h"

#include "platform/AccessList.h"
#include "support/AccessLists.h"
#include "support/FuseMount.h"
#include "support/HeldInChild.h"
#include "support/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Stands for a file system that reports a failure when a file already written and flushed is closed: this
// test program's own close, failing for the file named here once a saving process names it.
char g_failClosing[4096] {};

} // namespace

extern "C" int close(int fd)
{
    using Close = int (*)(int);
    static const auto real = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
    if (g_failClosing[0] != '\0') {
        char target[4096] {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::strcmp(target, g_failClosing) == 0) {
            (void)real(fd);
            errno = EIO;
            return -1;
        }
    }
    return real(fd);
}

namespace kzev {
namespace {

constexpr gid_t kTeam = 48710;
// Each user's primary group has the user's own number.
constexpr uid_t kAuthor = 48711;
constexpr uid_t kMember = 48712;
constexpr uid_t kOutsider = 48713;

struct User {
    uid_t uid;
    std::vector<gid_t> groups; // besides the user's own
};
const User author { kAuthor, { kTeam } };
const User member { kMember, { kTeam } };
const User outsider { kOutsider, {} };

/** Takes the user's identity for the rest of the process. */
bool become(const User& user)
{
    std::vector<gid_t> groups = user.groups;
    groups.push_back(user.uid);
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(user.uid) == 0 && ::setuid(user.uid) == 0;
}

/** Runs the action in a process of the user's; returns what it said, or "(failed)" when the process did not end well. */
std::string asUser(const User& user, const std::function<std::string()>& action)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "(failed)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        if (!become(user))
            ::_exit(2);
        std::string said;
        try {
            said = action();
        } catch (const std::exception& error) {
            said = std::string("(exception) ") + error.what();
        }
        const ssize_t written = ::write(pipe[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 3);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        said.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    ::close(pipe[0]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "(failed)";
}

/** Saves the bytes over the file as the user would; returns the warning of the save, or the cause of its refusal. */
std::string saveAs(const User& user, const std::filesystem::path& file, const std::string& text)
{
    return asUser(user, [&] {
        try {
            const ReplacedFile replaced = writeFileReplacing(file, std::vector<std::uint8_t>(text.begin(), text.end()));
            return "saved" + groupNotKeptWarning(file, replaced);
        } catch (const FileError& error) {
            return writeFailureCause(error);
        }
    });
}

/** Saves the bytes over the file as the user would, telling `written` of each part; "saved", or the cause of its refusal. */
std::string saveBytesAs(const User& user, const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
    const std::function<void(std::size_t)>& written = [](std::size_t) {})
{
    return asUser(user, [&] {
        try {
            (void)writeFileReplacing(file, bytes, written);
            return std::string("saved");
        } catch (const FileError& error) {
            return writeFailureCause(error);
        }
    });
}

/** A user's save of the bytes over the file, run at once, that stops after its first part until let go. */
class StoppedSave {
public:
    StoppedSave(const User& user, const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
    {
        if (::pipe(m_stopped) != 0 || ::pipe(m_goOn) != 0)
            return;
        m_saver = std::thread([this, &user, file, &bytes] {
            bool stopped = false;
            m_said = saveBytesAs(user, file, bytes, [&](std::size_t) {
                char go = 0;
                if (!std::exchange(stopped, true) && (::write(m_stopped[1], "s", 1) != 1 || ::read(m_goOn[0], &go, 1) != 1))
                    ::_exit(4);
            });
            ::close(m_stopped[1]);
        });
        char stop = 0;
        m_isStopped = ::read(m_stopped[0], &stop, 1) == 1;
    }
    ~StoppedSave() { (void)said(); }
    StoppedSave(const StoppedSave&) = delete;
    StoppedSave& operator=(const StoppedSave&) = delete;

    /** Whether the save stands stopped after its first part, holding what it holds. */
    [[nodiscard]] bool stopped() const { return m_isStopped; }
    /** Lets it go on and waits for its end: what it was told. */
    std::string said()
    {
        if (m_saver.joinable()) {
            (void)!::write(m_goOn[1], "g", 1);
            ::close(m_goOn[1]);
            m_saver.join();
            for (const int end : { m_stopped[0], m_goOn[0] })
                ::close(end);
        }
        return m_said;
    }

private:
    int m_stopped[2] { -1, -1 };
    int m_goOn[2] { -1, -1 };
    std::thread m_saver;
    bool m_isStopped = false;
    std::string m_said = "(not run)";
};

const std::string kHeldByAnother = "Soubor právě čte nebo zapisuje jiný program (třeba kolega jej ukládá) a neuvolnil "
                                   "jej ani za 3 s. Uložte jej znovu za chvíli, nebo pod jiným jménem.";
const std::string kReplacedMeanwhile = "Soubor mezitím nahradil jiný program (třeba jej uložil kolega), a tak z tohoto "
                                       "uložení nebylo do souboru zapsáno nic. Otevřete jej znovu, chcete-li vidět "
                                       "kolegovu verzi, nebo jej uložte pod jiným jménem.";

std::string contentOf(const std::filesystem::path& file)
{
    const std::vector<std::uint8_t> bytes = readWholeFile(file);
    return { bytes.begin(), bytes.end() };
}

struct stat statusOf(const std::filesystem::path& file)
{
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << std::strerror(errno);
    return status;
}

std::size_t entriesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

class SharedFileSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only the superuser can run a program as another user";
    }

    /** A team folder without the set-group bit, and in it a project (the author's) with the given group and mode. */
    std::filesystem::path project(mode_t folderMode, uid_t folderOwner, gid_t group, mode_t mode, uid_t owner = kAuthor)
    {
        EXPECT_EQ(::chown(m_folder.path().c_str(), folderOwner, kTeam), 0) << std::strerror(errno);
        EXPECT_EQ(::chmod(m_folder.path().c_str(), folderMode), 0) << std::strerror(errno);
        const std::filesystem::path file = m_folder.path() / "hala.kzv";
        std::filesystem::remove(file);
        (void)writeFileReplacing(file, { 's', 't', 'a', 'r', 'y' });
        EXPECT_EQ(::chown(file.c_str(), owner, group), 0) << std::strerror(errno);
        EXPECT_EQ(::chmod(file.c_str(), mode), 0) << std::strerror(errno);
        return file;
    }

    test::TempFolder m_folder;
};

TEST_F(SharedFileSave, ATeamsProjectSavedByAMemberKeepsItsGroupAndModeAndTheAuthorMayStillWriteIt)
{
    const struct {
        const char* name;
        const User& saver;
    } cases[] = { { "another member", member }, { "the author", author } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = project(0775, kAuthor, kTeam, 0664);
        EXPECT_EQ(saveAs(c.saver, file, "novy"), "saved") << "no warning: the group was kept";
        EXPECT_EQ(contentOf(file), "novy");
        const struct stat saved = statusOf(file);
        EXPECT_EQ(saved.st_gid, kTeam);
        EXPECT_EQ(saved.st_mode & 07777, 0664u);
        EXPECT_EQ(asUser(author,
                      [&] {
                          const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
                          return fd >= 0 && ::close(fd) == 0 ? "writable" : std::strerror(errno);
                      }),
            "writable")
            << "the colleague can still change the project";
        EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no temporary file is left";
    }
}

/** What the user may do with the file: "rw", "r-", "-w" or "--". */
std::string rightsOf(const User& user, const std::filesystem::path& file)
{
    return asUser(user, [&] {
        const auto may = [&](int flags) {
            const int fd = ::open(file.c_str(), flags);
            return fd >= 0 && ::close(fd) == 0;
        };
        return std::string(may(O_RDONLY) ? "r" : "-") + (may(O_WRONLY | O_APPEND) ? "w" : "-");
    });
}

/** The owner, group, mode and access list of the file, and what each user may do with it. */
std::string whoMay(const std::filesystem::path& file)
{
    const struct stat status = statusOf(file);
    const std::optional<AccessList> list = AccessList::ofPath(file.c_str(), status);
    std::string said = std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid) + " "
        + std::to_string(status.st_mode & 07777) + (list && list->named() ? " +acl" : "");
    for (const User* user : { &author, &member, &outsider })
        said += " " + std::to_string(user->uid) + "=" + rightsOf(*user, file);
    return said;
}

TEST_F(SharedFileSave, ASaveOverAFileWhoseOwnerOrGroupTheSaverMayNotGiveKeepsWhoMayReadAndWriteIt)
{
    // The new file cannot be the old owner's or have the old group: the save writes over the file itself.
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const User& saver;
        bool namedInList; // the file's access list lets the team write it
    } cases[] = {
        { "the folder owner's project, he outside the team", 0775, kOutsider, kOutsider, kTeam, 0664, member, false },
        { "the project of a user the access lists name", 0775, kAuthor, kOutsider, kOutsider, 0660, member, true },
        { "a project of a private group, in the team's set-group folder", 02775, kAuthor, kMember, kOutsider, 0660,
            member, false },
        { "the saver's own project of a group it has left", 0775, kOutsider, kOutsider, kTeam, 0640, outsider, false },
        { "another's project anyone may write", 0777, kAuthor, kAuthor, kTeam, 0666, outsider, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = project(c.folderMode, c.folderOwner, c.group, c.mode, c.owner);
        if (c.namedInList
            && (!test::giveAccessList(m_folder.path(), { { 0x01, 7 }, { 0x02, 7, kOutsider }, { 0x04, 7 }, { 0x10, 7 }, { 0x20, 5 } })
                || !test::giveAccessList(file, { { 0x01, 6 }, { 0x04, 6 }, { 0x08, 6, kTeam }, { 0x10, 6 }, { 0x20, 0 } }))) {
            std::cout << "[ SKIPPED  ] " << c.name << ": this file system keeps no access lists\n";
            continue;
        }
        const std::string before = whoMay(file);
        EXPECT_EQ(saveAs(c.saver, file, "novy"), "saved");
        EXPECT_EQ(contentOf(file), "novy");
        EXPECT_EQ(whoMay(file), before) << "the same owner, group, mode and access list: nobody gains or loses";
        EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "the copy kept while it was written is gone";
    }
}

TEST_F(SharedFileSave, TwoMembersWritingOverTheFolderOwnersProjectAtOnceLeaveOneOfTheirProjectsWhole)
{
    // Large enough to be written in several flushed parts, each member's of its own length.
    const std::vector<std::uint8_t> authors(std::size_t { 19 } << 20, 'a');
    const std::vector<std::uint8_t> members(std::size_t { 13 } << 20, 'm');
    const std::filesystem::path start = m_folder.path() / "start";
    const auto saveAtStart = [&](const User& user, const std::vector<std::uint8_t>& bytes, const std::filesystem::path& file) {
        return asUser(user, [&] {
            while (::access(start.c_str(), F_OK) != 0)
                ::usleep(50);
            try {
                (void)writeFileReplacing(file, bytes, [](std::size_t) {});
                return std::string("saved");
            } catch (const FileError& error) {
                return writeFailureCause(error);
            }
        });
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::filesystem::path file = project(0775, kOutsider, kTeam, 0664, kOutsider);
        std::string first;
        std::string second;
        std::thread one([&] { first = saveAtStart(author, authors, file); });
        std::thread two([&] { second = saveAtStart(member, members, file); });
        std::ofstream(start).close();
        one.join();
        two.join();
        std::filesystem::remove(start);
        // A save that found the other's still going after its wait is refused, saying so; at least one lands.
        const std::string refused = "Soubor právě čte nebo zapisuje jiný program";
        for (const std::string* outcome : { &first, &second })
            EXPECT_TRUE(*outcome == "saved" || outcome->rfind(refused, 0) == 0) << *outcome;
        EXPECT_TRUE(first == "saved" || second == "saved");
        const std::vector<std::uint8_t> saved = readWholeFile(file);
        EXPECT_TRUE((first == "saved" && saved == authors) || (second == "saved" && saved == members))
            << "a project of " << saved.size() << " bytes";
    }
}

TEST_F(SharedFileSave, ASaveOverAFileWhoseLockAnotherHoldsIsRefusedInAFewSecondsAndLeavesItAsItWas)
{
    // Anyone who may open the file may lock it: a reader's shared lock and an exclusive one alike.
    for (const int kind : { LOCK_SH, LOCK_EX }) {
        SCOPED_TRACE(kind == LOCK_SH ? "shared" : "exclusive");
        const std::filesystem::path file = project(0775, kOutsider, kTeam, 0664, kOutsider);
        test::HeldInChild holder(
            [&]() -> std::optional<std::string> {
                const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || ::flock(fd, kind) != 0)
                    return std::nullopt;
                return "held";
            },
            std::nullopt);
        ASSERT_TRUE(holder.held());
        EXPECT_EQ(saveAs(member, file, "novy"),
            "Soubor právě čte nebo zapisuje jiný program (třeba kolega jej ukládá) a neuvolnil jej ani za 3 s. "
            "Uložte jej znovu za chvíli, nebo pod jiným jménem.");
        EXPECT_EQ(holder.answer(), "held");
        EXPECT_EQ(contentOf(file), "stary");
        EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no copy is left";
    }
}

TEST_F(SharedFileSave, ASaveOverAFileAnotherProgramHoldsALeaseOnWaitsForItToBeGivenUp)
{
    // A file server lending the file to a client holds a lease on it, which it gives up when asked; the save asks
    // by opening the file to write it.
    const struct {
        const char* name;
        uid_t owner; // the author's own file he replaces, or the folder owner's the member writes over
        const User& saver;
        bool givenUp;
        std::string told;
    } cases[] = {
        { "replaced, the lease given up", kAuthor, author, true, "saved" },
        { "written over, the lease given up", kOutsider, member, true, "saved" },
        { "replaced, the lease kept", kAuthor, author, false, kHeldByAnother },
        { "written over, the lease kept", kOutsider, member, false, kHeldByAnother },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = project(0775, c.owner, kTeam, 0664, c.owner);
        test::HeldInChild server(
            [&]() -> std::optional<std::string> {
                static int leased = -1;
                leased = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
                struct sigaction asked {};
                asked.sa_handler = c.givenUp ? +[](int) { (void)::fcntl(leased, F_SETLEASE, F_UNLCK); } : SIG_IGN;
                if (leased < 0 || ::sigaction(SIGIO, &asked, nullptr) != 0 || ::fcntl(leased, F_SETLEASE, F_RDLCK) != 0)
                    return std::nullopt;
                return "leased";
            },
            std::nullopt);
        ASSERT_TRUE(server.held());
        EXPECT_EQ(saveAs(c.saver, file, "novy"), c.told);
        EXPECT_EQ(contentOf(file), c.told == "saved" ? "novy" : "stary");
        EXPECT_EQ(server.answer(), "leased");
        EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no copy or temporary file is left";
    }
}

TEST_F(SharedFileSave, ASaveOverAFileInPlaceThatIsReplacedMeanwhileIsRefusedSayingSoAndWritesNothing)
{
    const std::filesystem::path file = project(0775, kOutsider, kTeam, 0664, kOutsider);
    // A reader holds the file: the member's save has it open and waits for its turn.
    const int reader = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    const int opens = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(opens, 0);
    ASSERT_GE(::inotify_add_watch(opens, file.c_str(), IN_OPEN), 0);
    std::string said;
    std::thread saver([&] {
        said = asUser(member, [&] {
            // The reader's lock is the test's alone: it goes when the test closes the file.
            ::close(reader);
            try {
                (void)writeFileReplacing(file, { 'n', 'o', 'v', 'y' });
                return std::string("saved");
            } catch (const FileError& error) {
                return writeFailureCause(error);
            }
        });
    });
    pollfd opened { opens, POLLIN, 0 };
    const bool saverOpenedIt = ::poll(&opened, 1, 10000) == 1;
    ::close(opens);
    // Meanwhile the owner saves his own version, which replaces the file.
    const std::filesystem::path theirs = m_folder.path() / "kolegova";
    std::ofstream(theirs) << "kolegova";
    std::filesystem::rename(theirs, file);
    ::close(reader);
    saver.join();
    ASSERT_TRUE(saverOpenedIt);
    EXPECT_EQ(said,
        "Soubor mezitím nahradil jiný program (třeba jej uložil kolega), a tak z tohoto uložení nebylo do souboru "
        "zapsáno nic. Otevřete jej znovu, chcete-li vidět kolegovu verzi, nebo jej uložte pod jiným jménem.");
    EXPECT_EQ(contentOf(file), "kolegova");
    EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no copy is left";
}

TEST_F(SharedFileSave, ASaveOnAMountThatForcesTheOwnerOfNewFilesNamesTheMountAndLeavesNothing)
{
    ASSERT_EQ(::chown(m_folder.path().c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(m_folder.path().c_str(), 02775), 0);
    const test::TempFolder mountPoint;
    ASSERT_EQ(::chmod(mountPoint.path().c_str(), 0755), 0);
    const std::filesystem::path folder = mountPoint.path() / "data";
    test::FuseMount fuse(m_folder.path(), folder, "--force-user=" + std::to_string(kAuthor));
    if (!fuse.mounted())
        GTEST_SKIP() << fuse.reason();
    EXPECT_EQ(saveAs(member, folder / "hala.kzv", "novy"),
        "Souborový systém složky nenechá souborům, které v ní vytvoříte, vlastníka a práva, jež jim program dá (tak "
        "ji připojuje například bindfs s volbami --force-user, --force-group, --mirror nebo --perms), a tak v ní "
        "soubor nelze uložit s jeho právy. Uložte jej do jiné složky, nebo složku připojte bez těchto voleb.");
    EXPECT_EQ(entriesIn(m_folder.path()), 0u) << "no temporary file is left";
}

/** What a save over a file on a FUSE mount whose owners the program cannot trust is refused with. */
std::string untrustedMountRefusal(const std::filesystem::path& mountPoint, const std::filesystem::path& source)
{
    return "Soubor leží na připojení FUSE \"" + mountPoint.string() + "\" (zdroj \"" + source.string()
        + "\"), které souborům ukazuje jiné vlastníky nebo práva, než jaká mají, nebo je program nemůže "
          "ověřit, protože zdroj nevidí (tak složku připojuje například bindfs s volbami --mirror, "
          "--mirror-only, --map, --force-user, --force-group nebo --perms). Program by nepoznal, komu soubor patří, a "
          "uložením by jej mohl jeho vlastníkovi vzít, a tak jej neuložil. Uložte jej do jiné složky, nebo "
          "složku připojte bez těchto voleb.";
}

TEST_F(SharedFileSave, OnAMirroringMountAColleaguesProjectIsRefusedNamingTheMountAndTheSaversOwnIsSaved)
{
    const std::filesystem::path file = project(02775, 0, kTeam, 0664);
    const test::TempFolder mountPoint;
    ASSERT_EQ(::chmod(mountPoint.path().c_str(), 0755), 0);
    const std::filesystem::path folder = mountPoint.path() / "data";
    for (const std::string option : { "--mirror=", "--mirror-only=" }) {
        SCOPED_TRACE(option);
        // The member sees every file there as his own, the author's project too.
        test::FuseMount fuse(m_folder.path(), folder, option + std::to_string(kMember));
        if (!fuse.mounted())
            GTEST_SKIP() << fuse.reason();
        EXPECT_EQ(saveAs(member, folder / "hala.kzv", "novy"), untrustedMountRefusal(folder, m_folder.path()));
        EXPECT_EQ(contentOf(file), "stary");
        EXPECT_EQ(statusOf(file).st_uid, kAuthor);
        EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no temporary file is left";

        // His own project the mount shows as it is: saved as ever.
        ASSERT_EQ(::chown(file.c_str(), kMember, kTeam), 0);
        EXPECT_EQ(saveAs(member, folder / "hala.kzv", "novy"), "saved");
        EXPECT_EQ(contentOf(file), "novy");
        EXPECT_EQ(statusOf(file).st_uid, kMember);
        (void)project(02775, 0, kTeam, 0664);
    }
}

TEST_F(SharedFileSave, OnAMountWhoseSourceCannotBeSeenOnlyOneItsMakerAloneReachesSavesHisOwnProject)
{
    // The source is moved away by its administrator: the program can no longer look into it. A mount only the
    // member reaches is his own way to his files; one that others reach is refused, and so is his own mirroring
    // mount whose source shows a colleague's project.
    ASSERT_EQ(::chmod(m_folder.path().c_str(), 0755), 0);
    const std::filesystem::path team = m_folder.path() / "team";
    const std::filesystem::path moved = m_folder.path() / "moved";
    const test::TempFolder mountPoint;
    ASSERT_EQ(::chmod(mountPoint.path().c_str(), 0755), 0);
    const std::filesystem::path folder = mountPoint.path() / "data";
    const test::FuseMount::Maker himself { kMember, { kTeam } };
    struct Case {
        const char* what;
        std::optional<test::FuseMount::Maker> maker;
        std::string options;
        uid_t owner;
        bool sourceMoved;
        bool saved;
    };
    const Case cases[] = {
        { "his own mount, its source moved", himself, "", kMember, true, true },
        { "the superuser's mount for every user (allow_other), its source moved", std::nullopt, "", kMember, true,
            false },
        { "his own mirroring mount over a colleague's project", himself, "--mirror=" + std::to_string(kMember), kAuthor,
            false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(team);
        std::filesystem::remove_all(moved);
        std::filesystem::create_directory(team);
        ASSERT_EQ(::chown(team.c_str(), 0, kTeam), 0);
        ASSERT_EQ(::chmod(team.c_str(), 02775), 0);
        (void)writeFileReplacing(team / "hala.kzv", { 's', 't', 'a', 'r', 'y' });
        ASSERT_EQ(::chown((team / "hala.kzv").c_str(), c.owner, kTeam), 0);
        ASSERT_EQ(::chmod((team / "hala.kzv").c_str(), 0664), 0);
        test::FuseMount fuse(team, folder, c.options, c.maker);
        if (!fuse.mounted())
            GTEST_SKIP() << fuse.reason();
        if (c.sourceMoved) {
            ASSERT_EQ(::rename(team.c_str(), moved.c_str()), 0);
        }
        const std::filesystem::path file = (c.sourceMoved ? moved : team) / "hala.kzv";

        EXPECT_EQ(saveAs(member, folder / "hala.kzv", "novy"), c.saved ? "saved" : untrustedMountRefusal(folder, team));
        EXPECT_EQ(contentOf(file), c.saved ? "novy" : "stary");
        EXPECT_EQ(statusOf(file).st_uid, c.owner);
    }
}

TEST_F(SharedFileSave, OnAMountThatGivesTheSaversNewFilesToAColleagueHisOwnProjectStaysHis)
{
    // bindfs --map=author/member shows the author's files as the member's, and makes the member's new ones the
    // author's: the member's own project is shown as it is, a new file of his would not be.
    const std::filesystem::path file = project(02775, 0, kTeam, 0644, kMember);
    const test::TempFolder mountPoint;
    ASSERT_EQ(::chmod(mountPoint.path().c_str(), 0755), 0);
    const std::filesystem::path folder = mountPoint.path() / "data";
    test::FuseMount fuse(m_folder.path(), folder, "--map=" + std::to_string(kAuthor) + "/" + std::to_string(kMember));
    if (!fuse.mounted())
        GTEST_SKIP() << fuse.reason();
    const std::string said = saveAs(member, folder / "hala.kzv", "novy");
    EXPECT_EQ(said.rfind("Soubor leží na připojení FUSE \"" + folder.string() + "\" (zdroj \"" + m_folder.path().string()
                  + "\")",
                  0),
        0u)
        << said;
    EXPECT_EQ(contentOf(file), "stary");
    EXPECT_EQ(statusOf(file).st_uid, kMember) << "his project stays his";
    EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no temporary file is left";
}

TEST_F(SharedFileSave, OnAFuseFileSystemOfItsOwnAColleaguesProjectIsSavedAndStaysHis)
{
    // A disk image mounted by a FUSE program (fuse2fs, as ntfs-3g mounts a disk): the owners shown are the ones it
    // keeps, with no folder beneath to see them otherwise.
    if (std::system("command -v fuse2fs >/dev/null 2>&1 && command -v mkfs.ext4 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "fuse2fs is not installed (Debian package fuse2fs)";
    const test::TempFolder scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const std::filesystem::path image = scratch.path() / "disk.img";
    const std::filesystem::path disk = scratch.path() / "disk";
    std::filesystem::create_directory(disk);
    const std::string mount = "truncate -s 8M '" + image.string() + "' && mkfs.ext4 -q -F '" + image.string()
        + "' && fuse2fs -o allow_other,default_permissions '" + image.string() + "' '" + disk.string() + "' >/dev/null 2>&1";
    if (std::system(mount.c_str()) != 0)
        GTEST_SKIP() << "fuse2fs cannot mount here";
    const auto unmount = std::unique_ptr<const char, void (*)(const char*)>(
        disk.c_str(), [](const char* at) { ::umount2(at, MNT_DETACH); });
    const std::filesystem::path folder = disk / "data";
    std::filesystem::create_directory(folder);
    // Open to all: fuse2fs judges a user by his own group alone.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::filesystem::path file = folder / "hala.kzv";
    (void)writeFileReplacing(file, { 's', 't', 'a', 'r', 'y' });
    ASSERT_EQ(::chown(file.c_str(), kAuthor, kTeam), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);

    EXPECT_EQ(saveAs(member, file, "novy"), "saved");
    EXPECT_EQ(contentOf(file), "novy");
    EXPECT_EQ(statusOf(file).st_uid, kAuthor);
}

TEST_F(SharedFileSave, TheCopyOfAFileWrittenOverInPlaceHasItsNameFlushedBeforeTheFileIsWritten)
{
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    const std::filesystem::path file = project(0775, kOutsider, kTeam, 0664, kOutsider);
    const std::string trace = m_folder.path().string() + ".trace";
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t saver = ::fork();
    if (saver == 0) {
        ::close(go[1]);
        char start = 0;
        if (!become(member) || ::read(go[0], &start, 1) != 1)
            ::_exit(2);
        try {
            (void)writeFileReplacing(file, { 'n', 'o', 'v', 'y' });
        } catch (const FileError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(go[0]);
    // The system calls of the save, each descriptor with the path it has open.
    const std::string pid = std::to_string(saver);
    const char* const arguments[] = { "strace", "-qq", "-y", "-e", "trace=fsync,write", "-o", trace.c_str(), "-p",
        pid.c_str(), nullptr };
    pid_t tracer = 0;
    ASSERT_EQ(::posix_spawnp(&tracer, "strace", nullptr, nullptr, const_cast<char* const*>(arguments), environ), 0);
    const auto traced = [&] {
        std::ifstream status("/proc/" + pid + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("TracerPid:"))
                return std::stol(line.substr(10)) != 0;
        return false;
    };
    for (int tries = 0; tries < 1000 && !traced(); ++tries)
        ::usleep(10000);
    ASSERT_TRUE(traced());
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(::waitpid(tracer, &status, 0), tracer);
    EXPECT_EQ(contentOf(file), "novy");

    std::ifstream calls(trace);
    const std::string folder = std::filesystem::canonical(m_folder.path()).string();
    std::ptrdiff_t line = 0;
    std::ptrdiff_t folderFlushed = -1;
    std::ptrdiff_t fileWritten = -1;
    for (std::string call; std::getline(calls, call); ++line) {
        if (folderFlushed < 0 && call.starts_with("fsync(") && call.find("<" + folder + ">)") != std::string::npos)
            folderFlushed = line;
        if (fileWritten < 0 && call.starts_with("write(") && call.find("<" + folder + "/hala.kzv>") != std::string::npos)
            fileWritten = line;
    }
    std::filesystem::remove(trace);
    ASSERT_GE(fileWritten, 0) << "the file was written in place";
    EXPECT_GE(folderFlushed, 0) << "the folder of the copy was flushed";
    EXPECT_LT(folderFlushed, fileWritten) << "before the file was written over";
}

TEST_F(SharedFileSave, AProjectSavedByAMemberKeepsItsAccessList)
{
    const std::filesystem::path file = project(0775, kAuthor, kTeam, 0660);
    // Besides the team, a user outside it may read and write it by name.
    if (!test::giveAccessList(file, { { 0x01, 6 }, { 0x02, 6, kOutsider }, { 0x04, 6 }, { 0x10, 6 }, { 0x20, 0 } }))
        GTEST_SKIP() << "this file system keeps no access lists";
    const auto listOf = [&file] {
        const struct stat status = statusOf(file);
        return AccessList::ofPath(file.c_str(), status);
    };
    const std::optional<AccessList> before = listOf();
    ASSERT_TRUE(before && before->named());

    EXPECT_EQ(saveAs(member, file, "novy"), "saved");
    EXPECT_EQ(listOf(), before);
    EXPECT_EQ(asUser(outsider,
                  [&] {
                      const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
                      return fd >= 0 && ::close(fd) == 0 ? "writable" : std::strerror(errno);
                  }),
        "writable")
        << "the user the list names still writes it";
}

TEST_F(SharedFileSave, AFileTheSaverMayNotReplaceIsRefusedNamingWhyAndStaysAsItWas)
{
    const std::string readOnly = "Soubor je jen pro čtení; uložte jej pod jiným jménem.";
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        mode_t fileMode;
        const User& saver;
        std::string cause;
    } cases[] = {
        { "the author's own read-only project", 0775, kAuthor, 0444, author, readOnly },
        { "a project the team may only read", 0775, kAuthor, 0644, member, readOnly },
        // Written over in place, its old content is copied first.
        { "another's project the team may write but not read", 0775, kAuthor, 0620, member,
            "Soubor patří jinému uživateli nebo skupině, a tak jej lze uložit jen přepsáním na místě, před nímž se "
            "uloží kopie jeho obsahu; ten ale nesmíte číst. Uložte jej pod jiným jménem." },
        // The folder lets anyone create files, but replace only their own.
        { "another user's project in a sticky folder", 01777, 0, 0666, member,
            "Složka má příznak sticky: cizí soubor v ní smí nahradit jen jeho vlastník nebo vlastník složky. "
            "Uložte jej pod jiným jménem." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = project(c.folderMode, c.folderOwner, kTeam, c.fileMode);
        EXPECT_EQ(saveAs(c.saver, file, "novy"), c.cause);
        EXPECT_EQ(contentOf(file), "stary");
        EXPECT_EQ(statusOf(file).st_uid, kAuthor);
        EXPECT_EQ(statusOf(file).st_mode & 07777, c.fileMode);
        EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no temporary file is left";
    }
}

TEST_F(SharedFileSave, AnInPlaceSaveOverlappedByAnotherIsToldAsSavedOnlyWhenWhatItWroteIsWhatTheNameLeadsTo)
{
    // The author's project the member writes over in place, in several flushed parts: his save stops after the
    // first, holding the file's lock, while another replaces the file.
    const std::vector<std::uint8_t> members(std::size_t { 19 } << 20, 'm');
    const std::filesystem::path theirs = m_folder.path() / "kolegova";
    const struct {
        const char* name;
        std::function<std::string(const std::filesystem::path&)> replace;
        std::string replacerTold;
        std::string memberTold;
    } cases[] = {
        // Its owner's ordinary save, a new file renamed onto the name, waits for the lock and gives up.
        { "the owner's ordinary save", [](const std::filesystem::path& file) { return saveAs(author, file, "kolegova"); },
            kHeldByAnother, "saved" },
        // A program that takes no lock replaces the file all the same: the member's save did not land.
        { "a program that takes no lock",
            [&theirs](const std::filesystem::path& file) {
                std::ofstream(theirs) << "kolegova";
                std::filesystem::rename(theirs, file);
                return std::string("renamed");
            },
            "renamed", kReplacedMeanwhile },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = project(0775, kAuthor, kTeam, 0664, kAuthor);
        StoppedSave membersSave(member, file, members);
        ASSERT_TRUE(membersSave.stopped());
        EXPECT_EQ(c.replace(file), c.replacerTold);
        const std::string memberTold = membersSave.said();
        EXPECT_EQ(memberTold, c.memberTold);
        EXPECT_EQ(readWholeFile(file) == members, memberTold == "saved") << "what is told as saved is on disk";
        if (memberTold != "saved") {
            EXPECT_EQ(contentOf(file), "kolegova");
        }
        EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no copy or temporary file is left";
    }
}

TEST_F(SharedFileSave, WhileItsOwnerReplacesTheFileAReaderReadsTheOldOneAtOnceAndASaveInPlaceWaitsForHim)
{
    // The author's ordinary save of his own project, a new file renamed onto the name, stopped after its first part:
    // the old file stays whole meanwhile.
    const std::filesystem::path file = project(0775, kAuthor, kTeam, 0664, kAuthor);
    const std::vector<std::uint8_t> authors(std::size_t { 19 } << 20, 'a');
    StoppedSave authorsSave(author, file, authors);
    ASSERT_TRUE(authorsSave.stopped());
    EXPECT_EQ(asUser(member,
                  [&] {
                      try {
                          const SavedFileContent saved = readSavedFile(file);
                          return std::string(saved.bytes.begin(), saved.bytes.end());
                      } catch (const FileError& error) {
                          return heldFileReadMessage(error);
                      }
                  }),
        "stary");
    // Written over meanwhile, the file would be lost with the old one when the new one replaces it.
    EXPECT_EQ(saveAs(member, file, "novy"), kHeldByAnother);
    EXPECT_EQ(authorsSave.said(), "saved");
    EXPECT_TRUE(readWholeFile(file) == authors);
    EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no copy or temporary file is left";
}

TEST_F(SharedFileSave, InPlaceSavesThroughAMountAndDirectlyLeaveOneOfThemWholeAndOnlyThatOneIsToldAsSaved)
{
    // The folder owner's project, which the members write over in place: the author directly, stopped after his
    // first part, the member through a mount of the folder meanwhile.
    const std::vector<std::uint8_t> authors(std::size_t { 19 } << 20, 'a');
    const std::vector<std::uint8_t> members(std::size_t { 13 } << 20, 'm');
    const std::string locksNotShared
        = "Soubor patří jinému uživateli nebo skupině, a tak jej lze uložit jen přepsáním na místě; složka je ale "
          "připojena tak, že zámek souboru platí jen v tomto připojení (například bindfs bez volby "
          "--enable-lock-forwarding), a kolega, který soubor ukládá jinou cestou, by jej mohl přepisovat současně. "
          "Uložte jej pod jiným jménem, nebo složku připojte s předáváním zámků.";
    const std::string handsOn = "--enable-lock-forwarding --multithreaded";
    const struct {
        const char* name;
        std::string options;
        std::optional<std::string> below; // the options of a mount of the folder that this one shows, if any
        std::string memberTold;
        std::string memberAlone; // told when nobody else saves
    } cases[] = {
        { "a mount that keeps its locks to itself", "", std::nullopt, locksNotShared, locksNotShared },
        { "a mount that hands its locks on", handsOn, std::nullopt, kHeldByAnother, "saved" },
        { "a mount that hands its locks on to one that keeps them", handsOn, "", locksNotShared, locksNotShared },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = project(0775, kOutsider, kTeam, 0664, kOutsider);
        const test::TempFolder mountPoint;
        ASSERT_EQ(::chmod(mountPoint.path().c_str(), 0755), 0);
        const std::filesystem::path mounted = mountPoint.path() / "data" / "hala.kzv";
        std::optional<test::FuseMount> lower;
        if (c.below)
            lower.emplace(m_folder.path(), mountPoint.path() / "lower", *c.below);
        if (lower && !lower->mounted())
            GTEST_SKIP() << lower->reason();
        test::FuseMount fuse(lower ? mountPoint.path() / "lower" : m_folder.path(), mounted.parent_path(), c.options);
        if (!fuse.mounted())
            GTEST_SKIP() << fuse.reason();
        StoppedSave authorsSave(author, file, authors);
        ASSERT_TRUE(authorsSave.stopped());
        EXPECT_EQ(saveBytesAs(member, mounted, members), c.memberTold);
        EXPECT_EQ(authorsSave.said(), "saved");
        EXPECT_TRUE(readWholeFile(file) == authors) << "the author's project whole";
        EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no copy is left";
        EXPECT_EQ(saveAs(member, mounted, "novy"), c.memberAlone);
        EXPECT_TRUE(c.memberAlone == "saved" ? contentOf(file) == "novy" : readWholeFile(file) == authors);
    }
}

TEST_F(SharedFileSave, AnInPlaceSaveCutShortByAnExceptionPutsTheFileBackOrKeepsItsCopyAndNamesIt)
{
    const std::vector<std::uint8_t> old(std::size_t { 1 } << 20, 's');
    const std::vector<std::uint8_t> members(std::size_t { 19 } << 20, 'm');
    for (const bool putBackFails : { false, true }) {
        SCOPED_TRACE(putBackFails ? "the file cannot be put back" : "the file is put back");
        const std::filesystem::path file = project(0775, kOutsider, kTeam, 0664, kOutsider);
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(old.data()),
            static_cast<std::streamsize>(old.size()));
        // Memory runs out while the window is served, after the first part is written.
        const std::string said = asUser(member, [&] {
            try {
                (void)writeFileReplacing(file, members, [&](std::size_t) {
                    if (putBackFails) {
                        // Writes past the first few bytes fail from here on.
                        const rlimit small { 4096, 4096 };
                        (void)std::signal(SIGXFSZ, SIG_IGN);
                        (void)::setrlimit(RLIMIT_FSIZE, &small);
                    }
                    throw std::bad_alloc();
                });
                return std::string("saved");
            } catch (const FileError& error) {
                return writeFailureCause(error);
            } catch (const std::bad_alloc&) {
                return std::string("out of memory");
            }
        });
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            if (entry.path() != file)
                copies.push_back(entry.path());
        if (!putBackFails) {
            EXPECT_EQ(said, "out of memory");
            EXPECT_TRUE(readWholeFile(file) == old) << "the project as it was";
            EXPECT_EQ(copies.size(), 0u) << "no copy is left";
            continue;
        }
        ASSERT_EQ(copies.size(), 1u) << "the copy is kept";
        EXPECT_TRUE(readWholeFile(copies.front()) == old);
        EXPECT_NE(said.find("je v kopii \"" + copies.front().string() + "\". Zkopírujte obsah kopie zpět do souboru"),
            std::string::npos)
            << said;
        std::filesystem::remove(copies.front());
    }
}

TEST_F(SharedFileSave, AnInPlaceSaveWhoseFileFailsToCloseOnceWrittenWholeAndFlushedIsSaved)
{
    const std::filesystem::path file = project(0775, kOutsider, kTeam, 0664, kOutsider);
    const std::vector<std::uint8_t> members(std::size_t { 9 } << 20, 'm');
    EXPECT_EQ(saveBytesAs(member, file, members,
                  [&](std::size_t written) {
                      if (written == members.size())
                          std::strncpy(g_failClosing, file.c_str(), sizeof g_failClosing - 1);
                  }),
        "saved");
    EXPECT_TRUE(readWholeFile(file) == members);
    EXPECT_EQ(entriesIn(m_folder.path()), 1u) << "no copy is left";
}

// The superuser, whom the system lets write anything, is still not let replace a file nobody may write.
TEST(SharedFileSaveTest, AProjectNobodyMayWriteIsRefusedEvenToItsOwner)
{
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "hala.kzv";
    (void)writeFileReplacing(file, { 's', 't', 'a', 'r', 'y' });
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read
            | std::filesystem::perms::others_read);
    try {
        (void)writeFileReplacing(file, { 'n', 'o', 'v', 'y' });
        ADD_FAILURE() << "the read-only file was replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(writeFailureCause(error), "Soubor je jen pro čtení; uložte jej pod jiným jménem.");
    }
    EXPECT_EQ(contentOf(file), "stary");
}



} // namespace
} // namespace kzev
