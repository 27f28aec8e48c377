#include "support/ReaderLocks.h"

#include <fcntl.h>
#include <sys/file.h>

namespace kzev::test {

namespace {

/** Every lock a descriptor open for reading can take on its file, named for each one taken. */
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

} // namespace

ReaderLocks::ReaderLocks(const std::vector<std::pair<std::string, std::filesystem::path>>& files,
    const std::optional<LocalUser>& user)
    : m_held(
        [&]() -> std::optional<std::string> {
            std::string held;
            for (const auto& [name, file] : files) {
                // Left open: the locks last as long as the descriptors.
                const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                held += "|" + name + ":" + (fd < 0 ? std::string(" not opened") : takeEveryReadersLock(fd));
            }
            return held;
        },
        user)
{
}

std::string ReaderLocks::release()
{
    return m_held.answer();
}

} // namespace kzev::test
