#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/mount.h>
#include <unistd.h>

namespace kzev::test {

/**
 * A folder shown again through a FUSE file system (bindfs) while the object
 * lives, for every user of the machine (only the superuser can): FUSE refuses
 * unnamed files and renames that never replace, and gives each name of a file
 * of several links its own node; bindfs's options may be given. Where it
 * cannot be had, reason() says why.
 */
class FuseMount {
public:
    FuseMount(const std::filesystem::path& source, const std::filesystem::path& mountPoint,
        const std::string& options = {})
        : m_mountPoint(mountPoint)
    {
        if (::geteuid() != 0) {
            m_reason = "only the superuser can mount a FUSE file system for every user";
            return;
        }
        if (std::system("command -v bindfs >/dev/null 2>&1") != 0) {
            m_reason = "bindfs is not installed (Debian package bindfs)";
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_reason = "this machine has no /dev/fuse";
            return;
        }
        std::error_code error;
        std::filesystem::create_directories(mountPoint, error);
        const std::string mount = "bindfs " + options + " '" + source.string() + "' '" + mountPoint.string() + "' >/dev/null 2>&1";
        m_mounted = std::system(mount.c_str()) == 0;
        if (!m_mounted)
            m_reason = "bindfs cannot mount here (no FUSE in this container?)";
    }
    ~FuseMount()
    {
        if (m_mounted)
            ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    }
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] const std::string& reason() const { return m_reason; }

private:
    std::filesystem::path m_mountPoint;
    bool m_mounted = false;
    std::string m_reason;
};

} // namespace kzev::test
