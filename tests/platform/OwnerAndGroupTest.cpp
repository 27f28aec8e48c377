// A new file put in another's place takes its owner and group where the system lets the saver give them, else the
// group the caller falls back on. The saver is run as a child process of his own identity.

#include "platform/OwnerAndGroup.h"

#include "support/Identity.h"
#include "support/TeamUsers.h"
#include "support/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kzev {
namespace {

constexpr uid_t kSaver = 48761;
constexpr gid_t kTeam = 48762;
constexpr gid_t kPrivate = 48763;
constexpr uid_t kOther = 48764;

/** "owner:group" of the new file at the path the user made and gave the replaced file's owner and group, and "refused" where so. */
std::string given(const std::filesystem::path& file, uid_t user, const std::vector<gid_t>& groups, uid_t owner, gid_t group,
    std::optional<gid_t> fallback)
{
    return test::ChildWork([&] {
        if (user != 0 && !test::becomeUser(user, groups))
            return std::string("cannot become the user: ") + std::strerror(errno);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return std::string("cannot make the file: ") + std::strerror(errno);
        struct stat replaced {};
        replaced.st_uid = owner;
        replaced.st_gid = group;
        const GivenOwnerAndGroup result = giveOwnerAndGroupOf(fd, file, replaced, fallback);
        struct stat status {};
        ::fstat(fd, &status);
        ::close(fd);
        if (status.st_uid != result.status.st_uid || status.st_gid != result.status.st_gid)
            return std::string("a status the file does not have");
        return std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid) + (result.refused ? " refused" : "");
    }).answer();
}

TEST(OwnerAndGroup, ANewFileTakesTheReplacedFilesGroupOrElseTheFallback)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a program as another user";
    test::TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0) << std::strerror(errno);
    const std::string saver = std::to_string(kSaver) + ":";
    const struct {
        const char* name;
        uid_t user;
        uid_t owner;
        gid_t group;
        std::optional<gid_t> fallback;
        std::string expected;
    } cases[] = {
        { "a group of the saver's", kSaver, kSaver, kTeam, std::nullopt, saver + std::to_string(kTeam) },
        { "another's file of the saver's own group", kSaver, kOther, kSaver, kTeam, saver + std::to_string(kSaver) },
        { "a group the saver is not in", kSaver, kSaver, kPrivate, std::nullopt,
            saver + std::to_string(kSaver) + " refused" },
        { "a group the saver is not in, with a fallback", kSaver, kSaver, kPrivate, kTeam,
            saver + std::to_string(kTeam) + " refused" },
        { "the superuser saving another's file", 0, kOther, kPrivate, kTeam,
            std::to_string(kOther) + ":" + std::to_string(kPrivate) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(given(folder.path() / c.name, c.user, { kSaver, kTeam }, c.owner, c.group, c.fallback), c.expected);
    }
}

} // namespace
} // namespace kzev
