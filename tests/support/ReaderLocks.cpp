#include "support/ReaderLocks.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

void closeEnd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ReaderLocks::ReaderLocks(const std::vector<std::pair<std::string, std::filesystem::path>>& files,
    const std::optional<LocalUser>& user)
{
    if (::pipe(m_ready) != 0 || ::pipe(m_release) != 0)
        return;
    m_child = std::make_unique<ChildWork>(
        [&] {
            closeEnd(m_ready[0]);
            closeEnd(m_release[1]);
            std::string held;
            for (const auto& [name, file] : files) {
                // Left open: the locks last as long as the descriptors.
                const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                held += "|" + name + ":" + (fd < 0 ? std::string(" not opened") : takeEveryReadersLock(fd));
            }
            char done = 0;
            (void)!::write(m_ready[1], "r", 1);
            while (::read(m_release[0], &done, 1) < 0 && errno == EINTR) {
            }
            return held;
        },
        user);
    closeEnd(m_ready[1]);
    closeEnd(m_release[0]);
    char ready = 0;
    ssize_t got = 0;
    while ((got = ::read(m_ready[0], &ready, 1)) < 0 && errno == EINTR) {
    }
    m_holding = got == 1;
}

ReaderLocks::~ReaderLocks()
{
    (void)release();
    closeEnd(m_ready[0]);
}

std::string ReaderLocks::release()
{
    closeEnd(m_release[1]);
    m_holding = false;
    if (!m_child)
        return "<not started>";
    std::string held = m_child->answer();
    m_child.reset();
    return held;
}

} // namespace kzev::test
