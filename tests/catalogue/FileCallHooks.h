#pragma once

#include <functional>

namespace kzev::test {

/**
 * Steps a test takes inside the file calls of the program's own code (the
 * test program stands in for the system's open, rename, renameat, renameat2, flock,
 * link and linkat): another
 * run taking a name at the last moment, a run killed between two calls, a
 * file system that keeps no locks or no hard links, a system without /proc. Installed for the lifetime of the object,
 * in this process and the children it starts meanwhile.
 */
struct FileCallHooks {
    /** Called before a file is created exclusively (O_CREAT with O_EXCL), with its name. */
    std::function<void(const char* path)> beforeExclusiveCreate;
    /** Called before a rename (rename or renameat), with both names. */
    std::function<void(const char* from, const char* to)> beforeRename;
    /** When not 0, every flock fails with this error. */
    int lockError = 0;
    /** When not 0, every hard link fails with this error. */
    int linkError = 0;
    /** When not 0, giving an unnamed file its name through /proc/self/fd fails with this error (no /proc). */
    int unnamedLinkError = 0;
    /** When not 0, every rename that swaps two names or keeps the one it would replace fails with this error. */
    int swapError = 0;
    /** Called before a file is opened only to read, with its name. */
    std::function<void(const char* path)> beforeReadOpen = {};
};

class ScopedFileCallHooks {
public:
    explicit ScopedFileCallHooks(FileCallHooks hooks);
    ~ScopedFileCallHooks();
    ScopedFileCallHooks(const ScopedFileCallHooks&) = delete;
    ScopedFileCallHooks& operator=(const ScopedFileCallHooks&) = delete;
};

} // namespace kzev::test
