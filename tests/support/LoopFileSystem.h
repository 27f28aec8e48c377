#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/mount.h>
#include <unistd.h>

namespace kzev::test {

/**
 * A file system of a kind made by its mkfs program in an image file and
 * mounted on the folder through a loop device while the object lives (only
 * the superuser can); for btrfs, a subvolume may be made in it. Where it cannot
 * be had, reason() says why.
 */
class LoopFileSystem {
public:
    LoopFileSystem(const std::filesystem::path& folder, const std::string& kind)
        : m_folder(folder)
        , m_image(folder.string() + ".img")
    {
        if (::geteuid() != 0) {
            m_reason = "only the superuser can mount a file system";
            return;
        }
        const std::string mkfs = "mkfs." + kind;
        if (std::system(("command -v " + mkfs + " >/dev/null 2>&1").c_str()) != 0) {
            m_reason = mkfs + " is not installed";
            return;
        }
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string make = "truncate -s 160M '" + m_image + "' && " + mkfs + " -q -f '" + m_image
            + "' >/dev/null 2>&1 && mount -o loop '" + m_image + "' '" + folder.string() + "' >/dev/null 2>&1";
        m_mounted = std::system(make.c_str()) == 0;
        if (!m_mounted)
            m_reason = "no loop device or no " + kind + " here: the image cannot be mounted";
    }
    ~LoopFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove(m_image, ignored);
    }
    LoopFileSystem(const LoopFileSystem&) = delete;
    LoopFileSystem& operator=(const LoopFileSystem&) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] const std::string& reason() const { return m_reason; }

    /** Makes a btrfs subvolume of that name in it: its files' status gives a device of its own. */
    [[nodiscard]] bool subvolume(const std::string& name) const
    {
        const std::string make
            = "btrfs subvolume create '" + (m_folder / name).string() + "' >/dev/null 2>&1";
        return m_mounted && std::system(make.c_str()) == 0;
    }

private:
    std::filesystem::path m_folder;
    std::string m_image;
    bool m_mounted = false;
    std::string m_reason;
};

} // namespace kzev::test
