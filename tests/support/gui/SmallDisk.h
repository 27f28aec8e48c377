#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kzev::test {

/** A small tmpfs mounted at the folder for as long as it lives; mounted() is false where mounting is impossible. */
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& folder, const char* size)
        : m_folder(folder)
    {
        std::filesystem::create_directories(folder);
        m_mounted = QProcess::execute(QStringLiteral("mount"), { QStringLiteral("-t"), QStringLiteral("tmpfs"),
                        QStringLiteral("-o"), QStringLiteral("size=") + QString::fromLatin1(size),
                        QStringLiteral("tmpfs"), QString::fromStdString(folder.string()) })
            == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), QString::fromStdString(m_folder.string()) });
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    [[nodiscard]] bool mounted() const { return m_mounted; }

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
};

/** The bytes of the file; none when it cannot be read. */
inline std::vector<char> bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

} // namespace kzev::test
