#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kzev::test {

/**
 * A folder shown again through a FUSE file system (bindfs) while the object
 * lives, for every user of the machine (only the superuser can): FUSE refuses
 * unnamed files and renames that never replace, and gives each name of a file
 * of several links its own node; bindfs's options may be given. Where it
 * cannot be had, reason() says why. Made by a user instead, it is his alone
 * (no allow_other), as a user's own mount is.
 */
class FuseMount {
public:
    /** A user who mounts it for himself: his number (his own group has it too) and his other groups. */
    struct Maker {
        uid_t uid;
        std::vector<gid_t> groups;
    };

    FuseMount(const std::filesystem::path& source, const std::filesystem::path& mountPoint,
        const std::string& options = {}, const std::optional<Maker>& maker = std::nullopt)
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
        if (maker && !asMaker(*maker))
            return;
        const std::string mount = (maker ? m_runAs + "bindfs --no-allow-other " : std::string("bindfs ")) + options + " '" + source.string() + "' '" + mountPoint.string() + "' >/dev/null 2>&1";
        m_mounted = std::system(mount.c_str()) == 0;
        if (!m_mounted)
            m_reason = "bindfs cannot mount here (no FUSE in this container?)";
    }
    ~FuseMount()
    {
        if (m_mounted)
            ::umount2(m_mountPoint.c_str(), MNT_DETACH);
        if (m_outerMounts >= 0) {
            (void)::setns(m_outerMounts, CLONE_NEWNS);
            ::close(m_outerMounts);
            std::error_code error;
            std::filesystem::remove(m_device, error);
        }
    }
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] const std::string& reason() const { return m_reason; }

private:
    /**
     * Readies the mount to be made by the user. /dev/fuse may open for the superuser alone: the test enters a
     * namespace of mounts of its own (left when the object ends) with a copy of the device that the user opens.
     * FUSE's mount helper wants the user in the password database, so he makes the mount call himself, with
     * the right to mount alone: the same mount, his own.
     */
    bool asMaker(const Maker& maker)
    {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0) {
            m_reason = "setpriv is not installed (Debian package util-linux)";
            return false;
        }
        m_device = std::filesystem::temp_directory_path() / ("kzev-fuse-" + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::remove(m_device, error);
        m_outerMounts = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (m_outerMounts < 0 || ::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mknod(m_device.c_str(), S_IFCHR | 0600, ::makedev(10, 229)) != 0
            || ::chown(m_device.c_str(), maker.uid, maker.uid) != 0
            || ::mount(m_device.c_str(), "/dev/fuse", nullptr, MS_BIND, nullptr) != 0) {
            m_reason = "a namespace of mounts with a FUSE device of the user's cannot be made here";
            return false;
        }
        std::string groups = std::to_string(maker.uid);
        for (const gid_t group : maker.groups)
            groups += "," + std::to_string(group);
        m_runAs = "setpriv --reuid=" + std::to_string(maker.uid) + " --regid=" + std::to_string(maker.uid)
            + " --groups=" + groups + " --inh-caps=+sys_admin --ambient-caps=+sys_admin ";
        return true;
    }

    std::filesystem::path m_mountPoint;
    bool m_mounted = false;
    std::string m_reason;
    std::string m_runAs;
    int m_outerMounts = -1;
    std::filesystem::path m_device;
};

} // namespace kzev::test
