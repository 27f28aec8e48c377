// Who may read and write a file by its access list: asked of the kernel itself, in a process of each user's,
// and compared with what the list says. Only the superuser can give a process another user's identity.

#include "platform/AccessList.h"

#include "support/AccessLists.h"
#include "support/Identity.h"
#include "support/TeamUsers.h"
#include "support/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kzev {
namespace {

// Each user's own group has the user's number; the kernel needs no names for them.
constexpr uid_t kOwner = 48741;
constexpr uid_t kNamed = 48742;
constexpr uid_t kNamedMember = 48743;
constexpr uid_t kMember = 48744;
constexpr uid_t kInBothGroups = 48745;
constexpr uid_t kInNamedGroup = 48746;
constexpr uid_t kStranger = 48747;
// kGroup is the group newFileAt gives every file; kNamedGroup appears only in group entries of the
// lists.
constexpr gid_t kGroup = 48750;
constexpr gid_t kNamedGroup = 48751;

struct User {
    const char* name;
    uid_t uid;
    // Passed as they are to becomeUser in the child process.
    std::vector<gid_t> groups; // its own group first
};

// The users cover each way of matching a list: the owner, named users with and without the owning
// group, members of either or both groups, and a user matching no entry.
const std::vector<User> kUsers {
    { "the owner, in both groups", kOwner, { kOwner, kGroup, kNamedGroup } },
    { "a named user", kNamed, { kNamed } },
    { "a named user in the file's group", kNamedMember, { kNamedMember, kGroup } },
    { "a member of the file's group", kMember, { kMember, kGroup } },
    { "a member of both groups", kInBothGroups, { kInBothGroups, kNamedGroup, kGroup } },
    { "a member of the named group", kInNamedGroup, { kInNamedGroup, kNamedGroup } },
    { "a stranger", kStranger, { kStranger } },
};

// Entry kinds, one bit each; every entry of a case carries one of them with its rights and, for
// named entries, an id.
constexpr std::uint16_t kUserObj = 0x01;
constexpr std::uint16_t kUser = 0x02;
constexpr std::uint16_t kGroupObj = 0x04;
constexpr std::uint16_t kGroupEntry = 0x08;
constexpr std::uint16_t kMask = 0x10;
constexpr std::uint16_t kOther = 0x20;

struct Case {
    const char* name;
    std::vector<test::AccessListEntry> list;
};

// Rights are 4 to read, 2 to write and 1 to search; the mask bounds named users and all groups, so
// in the narrower-mask case a named user given 6 under a mask of 4 may only read.
const std::vector<Case> kCases {
    { "the mode alone", { { kUserObj, 6 }, { kGroupObj, 4 }, { kOther, 0 } } },
    { "the mode alone, the others given more than the group", { { kUserObj, 4 }, { kGroupObj, 0 }, { kOther, 6 } } },
    { "a mask without names", { { kUserObj, 6 }, { kGroupObj, 6 }, { kMask, 4 }, { kOther, 0 } } },
    { "names under a mask that covers them",
        { { kUserObj, 6 }, { kUser, 6, kNamed }, { kUser, 4, kNamedMember }, { kGroupObj, 4 },
            { kGroupEntry, 6, kNamedGroup }, { kMask, 6 }, { kOther, 0 } } },
    { "names under a mask narrower than their entries",
        { { kUserObj, 6 }, { kUser, 6, kNamed }, { kUser, 6, kNamedMember }, { kGroupObj, 6 },
            { kGroupEntry, 6, kNamedGroup }, { kMask, 4 }, { kOther, 2 } } },
    { "names under a mask wider than their entries",
        { { kUserObj, 4 }, { kUser, 4, kNamed }, { kGroupObj, 0 }, { kGroupEntry, 2, kNamedGroup }, { kMask, 7 },
            { kOther, 4 } } },
    { "names under an empty mask",
        { { kUserObj, 6 }, { kUser, 6, kNamed }, { kUser, 6, kNamedMember }, { kGroupObj, 6 },
            { kGroupEntry, 6, kNamedGroup }, { kMask, 0 }, { kOther, 4 } } },
    { "names under an empty mask, the others given all",
        { { kUserObj, 0 }, { kUser, 0, kNamed }, { kGroupObj, 0 }, { kGroupEntry, 0, kNamedGroup }, { kMask, 0 },
            { kOther, 6 } } },
    { "names under a mask of search alone",
        { { kUserObj, 6 }, { kUser, 6, kNamed }, { kGroupObj, 6 }, { kGroupEntry, 6, kNamedGroup }, { kMask, 1 },
            { kOther, 4 } } },
    { "names giving less than the groups and the others",
        { { kUserObj, 6 }, { kUser, 0, kNamedMember }, { kGroupObj, 6 }, { kGroupEntry, 0, kNamedGroup },
            { kMask, 6 }, { kOther, 6 } } },
    { "groups each giving one right",
        { { kUserObj, 0 }, { kGroupObj, 4 }, { kGroupEntry, 2, kNamedGroup }, { kMask, 7 }, { kOther, 0 } } },
    { "the owner named and given nothing as the owner",
        { { kUserObj, 0 }, { kUser, 6, kOwner }, { kGroupObj, 6 }, { kGroupEntry, 6, kNamedGroup }, { kMask, 7 },
            { kOther, 6 } } },
};

// Read, write and both, in this order: each file yields three characters and a space, four in all,
// which is why the tests take substr(at * 4, 3).
constexpr std::uint16_t kWanted[] = { 4, 2, 6 };

/** What the kernel lets the user do with each file: for each, "r", "w" and "rw" granted or "-". */
std::string kernelAnswers(const User& user, const std::vector<std::filesystem::path>& files)
{
    // Run in a child process, so taking the user's identity does not change the test's own
    // process.
    return test::ChildWork([&] {
        if (!test::becomeUser(user.uid, user.groups))
            return std::string("cannot become the user: ") + std::strerror(errno);
        std::string said;
        for (const std::filesystem::path& file : files) {
            for (const std::uint16_t wanted : kWanted) {
                // A wanted 6 asks for R_OK | W_OK together, which passes only when both are
                // granted.
                const int mode = ((wanted & 4) != 0 ? R_OK : 0) | ((wanted & 2) != 0 ? W_OK : 0);
                // AT_EACCESS checks with the effective user and groups that becomeUser set.
                said += ::faccessat(AT_FDCWD, file.c_str(), mode, AT_EACCESS) == 0 ? '+' : '-';
            }
            said += ' ';
        }
        return said;
    }).answer();
}

/** The same by the files' own lists, as the program reads them. */
std::string listAnswers(const User& user, const std::vector<std::filesystem::path>& files)
{
    // Runs in the test's own process: grants takes the user and groups as arguments.
    std::string said;
    for (const std::filesystem::path& file : files) {
        struct stat status {};
        EXPECT_EQ(::stat(file.c_str(), &status), 0) << std::strerror(errno);
        // When no list is read, every answer for this file is '-' and the expectation above
        // reports the error.
        const std::optional<AccessList> list = AccessList::ofPath(file.c_str(), status);
        EXPECT_TRUE(list) << file << ": " << std::strerror(errno);
        for (const std::uint16_t wanted : kWanted)
            said += list && list->grants(user.uid, user.groups, status.st_uid, status.st_gid, wanted) ? '+' : '-';
        said += ' ';
    }
    return said;
}

/** A new file of the cases' owner and group, open to write; the caller closes it. */
int newFileAt(const std::filesystem::path& file)
{
    // O_EXCL makes a leftover file of the same name fail instead of being reused.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << file << ": " << std::strerror(errno);
    // The file must belong to kOwner and kGroup for the owner and owning-group entries of the
    // lists to apply to those users.
    EXPECT_EQ(::fchown(fd, kOwner, kGroup), 0) << std::strerror(errno);
    return fd;
}

class AccessListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only the superuser can run a program as another user";
        // The folder must be searchable by the other users, or every check would fail at the
        // folder.
        ASSERT_EQ(::chmod(m_folder.path().c_str(), 0755), 0) << std::strerror(errno);
        for (const Case& c : kCases) {
            // Files are named case0, case1 and so on in the order of kCases, so index at matches
            // both the file and its case.
            const std::filesystem::path file = m_folder.path() / ("case" + std::to_string(m_files.size()));
            ASSERT_EQ(::close(newFileAt(file)), 0) << std::strerror(errno);
            // When the list cannot be set the whole test is skipped.
            if (!test::giveAccessList(file, c.list))
                GTEST_SKIP() << "this file system keeps no access lists";
            m_files.push_back(file);
        }
    }

    test::TempFolder m_folder;
    /** A file of each case's list. */
    std::vector<std::filesystem::path> m_files;
};

TEST_F(AccessListTest, GrantsEachUserWhatTheKernelGrantsHim)
{
    for (const User& user : kUsers) {
        SCOPED_TRACE(user.name);
        const std::string kernel = kernelAnswers(user, m_files);
        const std::string list = listAnswers(user, m_files);
        // Sizes are compared first, so an answer holding a failure to become the user shows in
        // full instead of as misaligned pieces.
        ASSERT_EQ(kernel.size(), list.size()) << kernel;
        for (std::size_t at = 0; at < kCases.size(); ++at)
            EXPECT_EQ(list.substr(at * 4, 3), kernel.substr(at * 4, 3))
                << kCases[at].name << " (read, write, both)";
    }
}

TEST_F(AccessListTest, AFileGivenTheListOfAnotherLetsEachUserDoWhatTheOtherLets)
{
    // Each file's list is read and given to a new file through its open descriptor, and the kernel
    // then answers for the original and the copy alike.
    std::vector<std::filesystem::path> copies;
    for (const std::filesystem::path& file : m_files) {
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0) << std::strerror(errno);
        const std::optional<AccessList> list = AccessList::ofPath(file.c_str(), status);
        ASSERT_TRUE(list) << std::strerror(errno);
        copies.push_back(file.string() + ".copy");
        const int fd = newFileAt(copies.back());
        EXPECT_TRUE(list->giveTo(fd)) << std::strerror(errno);
        ::close(fd);
    }
    for (const User& user : kUsers) {
        SCOPED_TRACE(user.name);
        const std::string original = kernelAnswers(user, m_files);
        const std::string copy = kernelAnswers(user, copies);
        for (std::size_t at = 0; at < kCases.size(); ++at)
            EXPECT_EQ(copy.substr(at * 4, 3), original.substr(at * 4, 3)) << kCases[at].name << " (read, write, both)";
    }
}

} // namespace
} // namespace kzev
