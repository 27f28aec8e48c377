/*
 * Answers, for a descriptor or a path, whether its file system is anything but FUSE, by the f_type
 * that statfs reports.
 */
#include "platform/AccessListsJudged.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace kzev {

namespace {

bool judgedOn(const struct statfs& fileSystem)
{
    return fileSystem.f_type != FUSE_SUPER_MAGIC;
}

} // namespace

bool accessListsJudged(int fd)
{
    struct statfs fileSystem {};
    // A failed fstatfs counts as judged.
    return ::fstatfs(fd, &fileSystem) != 0 || judgedOn(fileSystem);
}

bool accessListsJudged(const std::filesystem::path& path)
{
    struct statfs fileSystem {};
    return ::statfs(path.c_str(), &fileSystem) != 0 || judgedOn(fileSystem);
}

} // namespace kzev
