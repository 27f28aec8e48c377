// The system's open, rename, renameat, renameat2, flock, link and linkat as the program under test meets them:
// the real calls, with the steps a test installed before them.

// The checked inline open of the system's headers would stand in the way of this one.
#undef _FORTIFY_SOURCE

#include "FileCallHooks.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>

namespace kzev::test {
namespace {

// The one set of hooks every wrapper below reads on each call, shared by all threads;
// default-built, its functions are empty and its errors 0, so each call goes straight to the
// system.
FileCallHooks g_hooks;
/** Set while a hook runs: the files it makes itself meet no hook. */
thread_local bool t_inHook = false;

template <typename Function>
Function real(const char* name)
{
    // RTLD_NEXT looks the name up in the objects loaded after this one, so it finds the library's
    // own call rather than the wrapper of the same name defined here.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

ScopedFileCallHooks::ScopedFileCallHooks(FileCallHooks hooks)
{
    // Replaces the whole set: a second object made meanwhile overwrites the first, and whichever
    // is destroyed first clears both.
    g_hooks = std::move(hooks);
}

ScopedFileCallHooks::~ScopedFileCallHooks()
{
    // Back to empty functions and errors of 0, so every wrapper passes straight through again.
    g_hooks = {};
}

} // namespace kzev::test

using kzev::test::g_hooks;
using kzev::test::t_inHook;

extern "C" int open(const char* path, int flags, ...)
{
    using Open = int (*)(const char*, int, ...);
    // Looked up once, on the first call, and kept for the life of the process.
    static const auto system = kzev::test::real<Open>("open");
    mode_t mode = 0;
    // The mode argument is there only when a file can be made; O_TMPFILE is compared whole because
    // it spans more than one bit, and without either flag 0 is passed on.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, unsigned));
        va_end(arguments);
    }
    // Runs before the real open, so whatever the hook makes at path already exists when the
    // exclusive create happens; t_inHook lets the hook's own opens through unhooked.
    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && g_hooks.beforeExclusiveCreate && !t_inHook) {
        t_inHook = true;
        g_hooks.beforeExclusiveCreate(path);
        t_inHook = false;
    }
    // Only opens for reading that cannot create the file reach beforeReadOpen.
    if ((flags & O_ACCMODE) == O_RDONLY && (flags & O_CREAT) == 0 && g_hooks.beforeReadOpen && !t_inHook) {
        t_inHook = true;
        g_hooks.beforeReadOpen(path);
        t_inHook = false;
    }
    return system(path, flags, mode);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const auto system = kzev::test::real<Rename>("rename");
    // rename and renameat share beforeRename; renameat hands it the names without their folder
    // descriptors.
    if (g_hooks.beforeRename && !t_inHook) {
        t_inHook = true;
        g_hooks.beforeRename(from, to);
        t_inHook = false;
    }
    return system(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    using Renameat = int (*)(int, const char*, int, const char*);
    static const auto system = kzev::test::real<Renameat>("renameat");
    if (g_hooks.beforeRename && !t_inHook) {
        t_inHook = true;
        g_hooks.beforeRename(from, to);
        t_inHook = false;
    }
    return system(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
    static const auto system = kzev::test::real<Renameat2>("renameat2");
    // Only swapping or no-replace renames fail; renameat2 with flags 0 goes through, and
    // beforeRename is never called here.
    if (g_hooks.swapError != 0 && (flags & (RENAME_EXCHANGE | RENAME_NOREPLACE)) != 0) {
        errno = g_hooks.swapError;
        return -1;
    }
    return system(fromFolder, from, toFolder, to, flags);
}

extern "C" int flock(int fd, int operation) noexcept
{
    using Flock = int (*)(int, int);
    static const auto system = kzev::test::real<Flock>("flock");
    // Every operation fails while lockError is set, unlocking included.
    if (g_hooks.lockError != 0) {
        errno = g_hooks.lockError;
        return -1;
    }
    return system(fd, operation);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    using Link = int (*)(const char*, const char*);
    static const auto system = kzev::test::real<Link>("link");
    if (g_hooks.linkError != 0) {
        errno = g_hooks.linkError;
        return -1;
    }
    return system(from, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    using Linkat = int (*)(int, const char*, int, const char*, int);
    static const auto system = kzev::test::real<Linkat>("linkat");
    // Only names starting with the 14 characters of /proc/self/fd/ fail here; linkError is checked
    // by link alone.
    if (g_hooks.unnamedLinkError != 0 && std::strncmp(from, "/proc/self/fd/", 14) == 0) {
        errno = g_hooks.unnamedLinkError;
        return -1;
    }
    return system(fromFolder, from, toFolder, to, flags);
}
