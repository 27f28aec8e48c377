#include "platform/FolderLock.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kzev {

FolderLock::FolderLock(const std::filesystem::path& folder)
    : m_folder(folder.empty() ? std::filesystem::path(".") : folder)
{
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock up
}

FolderLock::Attempt FolderLock::tryTake()
{
    m_error = 0;
    if (m_fd < 0) {
        // Reading the folder is all it takes: no file to make, none a colleague's rights could keep us from.
        m_fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return Attempt::unavailable;
        }
    }
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return Attempt::held;
        m_error = errno;
        return Attempt::unavailable;
    }
    return Attempt::taken;
}

std::optional<unsigned> folderLockHolder(const std::filesystem::path& folder)
{
    struct stat status {};
    if (::stat((folder.empty() ? std::filesystem::path(".") : folder).c_str(), &status) != 0)
        return std::nullopt;
    // The system's table of locks names each by its holder's process and the device and inode of the file:
    // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:247066 0 EOF"; a waiting one is marked "->".
    std::ifstream table("/proc/locks");
    std::string line;
    for (int lines = 0; lines < 100000 && std::getline(table, line); ++lines) {
        std::istringstream fields(line);
        std::string number;
        std::string kind;
        std::string advisory;
        std::string access;
        long process = 0;
        std::string where;
        if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK")
            continue;
        if (!(fields >> advisory >> access >> process >> where) || process <= 0)
            continue;
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long long inode = 0;
        char colon1 = 0;
        char colon2 = 0;
        std::istringstream id(where);
        if (!(id >> std::hex >> major >> colon1 >> minor >> colon2 >> std::dec >> inode) || colon1 != ':'
            || colon2 != ':')
            continue;
        if (inode != static_cast<unsigned long long>(status.st_ino) || major != ::major(status.st_dev)
            || minor != ::minor(status.st_dev))
            continue;
        struct stat holder {};
        if (::stat(("/proc/" + std::to_string(process)).c_str(), &holder) == 0)
            return static_cast<unsigned>(holder.st_uid);
    }
    return std::nullopt;
}

} // namespace kzev
