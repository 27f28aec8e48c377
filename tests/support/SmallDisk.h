#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/mount.h>

namespace kzev::test {

/**
 * A small memory file system mounted on the folder while it lives, or a
 * ramfs (which keeps no access lists and has no size); only the superuser can
 * mount it.
 */
class SmallDisk {
public:
    explicit SmallDisk(const std::filesystem::path& folder, const std::string& size = "64k", bool ramfs = false)
        : m_folder(folder)
    {
        m_mounted = (ramfs ? ::mount("ramfs", folder.c_str(), "ramfs", 0, nullptr)
                           : ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()))
            == 0;
        m_error = m_mounted ? 0 : errno;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] int error() const { return m_error; }

    /** Fills what is left of the disk with one file, but for room of that many pages of 4 KiB. */
    void fill(int pagesLeft = 0) const
    {
        const std::filesystem::path file = m_folder / "vypln";
        {
            std::ofstream filler(file, std::ios::binary);
            const std::string block(4096, 'x');
            for (int k = 0; k < 4096 && filler; ++k)
                filler << block << std::flush;
        }
        std::error_code ignored;
        const std::uintmax_t size = std::filesystem::file_size(file, ignored);
        const std::uintmax_t room = static_cast<std::uintmax_t>(pagesLeft) * 4096;
        if (room > 0 && size >= room)
            std::filesystem::resize_file(file, size - room, ignored);
    }

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

} // namespace kzev::test
