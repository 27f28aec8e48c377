// Files a user or another program can place: only regular files are read,
// never waited on, and the program's own files are written where nobody
// else can plant a link.

#include "support/PipeWatchdog.h"
#include "support/ScratchFolder.h"
#include "support/SmallDisk.h"

#include "platform/FileIo.h"
#include "platform/FileWriteError.h"
#include "platform/PrivateFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using kzev::FileError;
using kzev::ReadableFile;
namespace fs = std::filesystem;

namespace {

// Writes the text byte for byte; the stream is a temporary, so the file is flushed and closed at
// the end of the statement, before the next line renames, links or reads it.
void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads every byte up to end of file; a name that cannot be opened yields an empty string,
    // because the stream iterator starts at its end.
    return { std::istreambuf_iterator<char>(in), {} };
}

mode_t modeOf(const fs::path& path)
{
    // lstat describes a link itself, not its target, so a caller can tell a link left at a name
    // from the regular file that should be there; a failed call is recorded as a test failure and
    // the zeroed mode is returned.
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

/** Sets an environment variable for the test's duration; unset when the value is none. */
class ScopedVariable {
public:
    // The value found before is saved before anything is set, so the destructor puts back exactly
    // that, unsetting the variable if it had none.
    ScopedVariable(const char* name, const std::optional<std::string>& value)
        : m_name(name)
    {
        if (const char* before = std::getenv(name))
            m_before = before;
        set(value);
    }
    ~ScopedVariable() { set(m_before); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // With a value, it overwrites whatever is set; with none, the variable is removed altogether
    // rather than set to empty.
    void set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // Only the pointer is kept, so the name must outlive the object; every use here passes a
    // string literal.
    const char* m_name;
    std::optional<std::string> m_before;
};

} // namespace

// A pipe, a folder, a link to the pipe and a character device must each fail at once. A watchdog
// is given the pipe, and its not firing by the end is taken as proof that no read waited on it.
TEST(FileIoTest, AnythingButARegularFileIsRefusedAtOnce)
{
    const kzev::test::ScratchFolder folder("kzev-fileio");
    const fs::path pipe = folder / "roura.kzv";
    kzev::test::makePipe(pipe);
    fs::create_directory(folder / "slozka.kzv");
    fs::create_symlink(pipe, folder / "odkaz-na-rouru.kzv");
    const kzev::test::PipeWatchdog watchdog({ pipe });

    // Each must throw a FileError that names the path as given (for the link, the link and not the
    // pipe) and is not reported as missing, and readableStream must give a false value for it.
    for (const fs::path& path : { pipe, folder / "slozka.kzv", folder / "odkaz-na-rouru.kzv", fs::path("/dev/null") }) {
        try {
            (void)kzev::readWholeFile(path);
            ADD_FAILURE() << path << " was read";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), path);
            EXPECT_FALSE(error.isMissing()) << path;
        }
        EXPECT_FALSE(kzev::readableStream(path)) << path;
    }
    // A name with nothing at it is the one case reported as missing, so callers can tell an absent
    // file from one they may not read.
    try {
        (void)kzev::readWholeFile(folder / "chybi.kzv");
        ADD_FAILURE() << "a missing file was read";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.isMissing());
    }
    EXPECT_FALSE(watchdog.fired()) << "a read waited on the pipe";
}

TEST(FileIoTest, RegularFileIsReadWholeOrInPartAndALinkOnlyWhereLinksAreFollowed)
{
    const kzev::test::ScratchFolder folder("kzev-fileio");
    writeText(folder / "a.txt", "abcdef");
    // b.txt is a link to a.txt: the default reading follows it, while Links::refuse makes the
    // constructor itself throw.
    fs::create_symlink(folder / "a.txt", folder / "b.txt");

    EXPECT_EQ(kzev::readWholeText(folder / "a.txt"), "abcdef");
    EXPECT_EQ(kzev::readWholeText(folder / "b.txt"), "abcdef");
    // read(4) gives the first four bytes; read() with no count gives all six.
    EXPECT_EQ(ReadableFile(folder / "a.txt").read(4), (std::vector<std::uint8_t> { 'a', 'b', 'c', 'd' }));
    EXPECT_EQ(ReadableFile(folder / "a.txt", ReadableFile::Links::refuse).read().size(), 6u);
    EXPECT_THROW(ReadableFile(folder / "b.txt", ReadableFile::Links::refuse), FileError);

    // A library that opens by name reaches the very file checked, even once the name holds another.
    const ReadableFile checked(folder / "a.txt");
    // After the rename the open file lives on as c.txt and a.txt names a different file. Reading
    // through descriptorPath still gives "abcdef", not the new text, and isStillAt compares
    // whatever file is now at a name with the one held.
    fs::rename(folder / "a.txt", folder / "c.txt");
    writeText(folder / "a.txt", "jiny");
    EXPECT_EQ(kzev::readWholeText(checked.descriptorPath()), "abcdef");
    EXPECT_FALSE(checked.isStillAt(folder / "a.txt"));
    EXPECT_TRUE(checked.isStillAt(folder / "c.txt"));
}

// A link stands at the name to be written and points at another file. The write must put a new
// regular file at the name, mode 0600, and leave the link's target untouched.
TEST(FileIoTest, PrivateFileReplacesALinkAtItsNameAndLeavesTheTargetAlone)
{
    const kzev::test::ScratchFolder folder("kzev-fileio");
    writeText(folder / "cizi.txt", "cizi obsah");
    fs::create_symlink(folder / "cizi.txt", folder / "ZEV-Clipboard.kzv");

    kzev::writePrivateFile(folder / "ZEV-Clipboard.kzv", { 'K', 'Z' });

    EXPECT_EQ(readText(folder / "cizi.txt"), "cizi obsah");
    const mode_t mode = modeOf(folder / "ZEV-Clipboard.kzv");
    EXPECT_TRUE(S_ISREG(mode));
    EXPECT_EQ(mode & 0777, 0600u);
    EXPECT_EQ(readText(folder / "ZEV-Clipboard.kzv"), "KZ");
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

// The stamp carries the size (3 here) and is equal when the same file is asked twice. After a
// rewrite of the same size it must differ, so it tells a new file from the old, not just new
// contents.
TEST(FileIoTest, StampTellsAReplacedFileAndIsNoneForAnythingButARegularFile)
{
    const kzev::test::ScratchFolder folder("kzev-fileio");
    kzev::writePrivateFile(folder / "a.kzv", { 1, 2, 3 });
    const auto first = kzev::regularFileStamp(folder / "a.kzv");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 3u);
    EXPECT_EQ(kzev::regularFileStamp(folder / "a.kzv"), first);
    // Same size, written at once: the new file is another one all the same.
    kzev::writePrivateFile(folder / "a.kzv", { 4, 5, 6 });
    EXPECT_NE(kzev::regularFileStamp(folder / "a.kzv"), first);

    // Only a regular file has a stamp: a pipe, a link (even one to the regular a.kzv) and a
    // missing name all give none.
    kzev::test::makePipe(folder / "roura.kzv");
    fs::create_symlink(folder / "a.kzv", folder / "odkaz.kzv");
    EXPECT_FALSE(kzev::regularFileStamp(folder / "roura.kzv"));
    EXPECT_FALSE(kzev::regularFileStamp(folder / "odkaz.kzv"));
    EXPECT_FALSE(kzev::regularFileStamp(folder / "chybi.kzv"));
}

TEST(PrivateFolderTest, CadExchangeFilesStayInAFolderOfTheUsersOwn)
{
    // With no private folder to be had, a folder of the run's own is made in the temporary folder.
    const kzev::test::ScratchFolder folder("kzev-exchange");
    // With XDG_RUNTIME_DIR and XDG_CACHE_HOME unset and HOME/.cache a plain file, neither the
    // runtime folder nor the cache folder can be used, which forces the temporary-folder way.
    fs::create_directories(folder / "home");
    std::ofstream(folder / "home" / ".cache") << "not a folder";
    const ScopedVariable xdgRuntime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedVariable xdgCache("XDG_CACHE_HOME", std::nullopt);
    const ScopedVariable home("HOME", (folder / "home").string());

    const fs::path exchange = kzev::cadExchangeFolder();

    ASSERT_FALSE(exchange.empty());
    // The folder must sit directly in the temporary folder, be a real folder with mode 0700, and
    // come back unchanged on a second call.
    EXPECT_EQ(exchange.parent_path(), fs::temp_directory_path());
    EXPECT_FALSE(fs::is_symlink(exchange));
    EXPECT_EQ(modeOf(exchange) & 0777, 0700u);
    EXPECT_EQ(kzev::cadExchangeFolder(), exchange) << "one folder for the whole run";
    // The folder lies outside the scratch folder, so the test removes it itself.
    fs::remove_all(exchange);
}

TEST(PrivateFolderTest, OnlyAFolderOfTheUsersOwnIsUsed)
{
    enum class Expect { runtime, cache, none };
    // prepare builds the setting from the runtime folder and the cache base; setRuntime says
    // whether XDG_RUNTIME_DIR names it; create is what userPrivateFolder is asked; expect is which
    // folder, if any, it must give.
    struct Case {
        const char* name;
        std::function<void(const fs::path& runtime, const fs::path& cacheBase)> prepare;
        bool setRuntime;
        bool create;
        Expect expect;
    };
    // Makes the folder and replaces its rights with owner rwx alone, 0700, the one setting taken
    // as the user's own.
    const auto ownFolder = [](const fs::path& path) {
        fs::create_directories(path);
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    };
    // The runtime folder is used only where it is the user's own, 0700 and not a link; otherwise
    // HOME/.cache/kzev is made at 0700 when create is set. An existing kzev open to others, or a
    // link, is neither used nor repaired.
    const Case cases[] = {
        { "runtime folder of the user's own", [&](auto& run, auto&) { ownFolder(run); }, true, false, Expect::runtime },
        { "runtime folder open to others",
            [&](auto& run, auto&) {
                ownFolder(run);
                fs::permissions(run, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
            },
            true, true, Expect::cache },
        { "runtime folder as a link",
            [&](auto& run, auto& cache) {
                ownFolder(cache.parent_path() / "jinde");
                fs::create_symlink(cache.parent_path() / "jinde", run);
            },
            true, true, Expect::cache },
        { "no runtime folder, cache folder made", [](auto&, auto&) {}, false, true, Expect::cache },
        { "no runtime folder, cache folder not made when only asked", [](auto&, auto&) {}, false, false, Expect::none },
        { "cache folder open to others",
            [](auto&, auto& cache) {
                fs::create_directories(cache / "kzev");
                fs::permissions(cache / "kzev", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
            },
            false, true, Expect::none },
        { "cache folder as a link",
            [&](auto&, auto& cache) {
                ownFolder(cache.parent_path() / "jinde");
                fs::create_directories(cache);
                fs::create_symlink(cache.parent_path() / "jinde", cache / "kzev");
            },
            false, true, Expect::none },
    };
    for (const Case& c : cases) {
        const kzev::test::ScratchFolder folder("kzev-private");
        const fs::path runtime = folder / "run";
        // XDG_CACHE_HOME is unset in every case, so the cache base is HOME/.cache; the runtime
        // folder exists only where prepare made it.
        const fs::path cache = folder / "home" / ".cache";
        c.prepare(runtime, cache);
        // The variables are set after prepare and put back at the end of each pass, in reverse
        // order of setting.
        const ScopedVariable xdgRuntime("XDG_RUNTIME_DIR", c.setRuntime ? std::optional(runtime.string()) : std::nullopt);
        const ScopedVariable xdgCache("XDG_CACHE_HOME", std::nullopt);
        const ScopedVariable home("HOME", (folder / "home").string());

        const std::optional<fs::path> chosen = kzev::userPrivateFolder(c.create);

        switch (c.expect) {
        case Expect::runtime: EXPECT_EQ(chosen, runtime) << c.name; break;
        case Expect::cache:
            EXPECT_EQ(chosen, cache / "kzev") << c.name;
            // A cache answer is also checked for mode 0700, whether the folder was made now or
            // found.
            EXPECT_EQ(modeOf(cache / "kzev") & 0777, 0700u) << c.name;
            break;
        case Expect::none: EXPECT_EQ(chosen, std::nullopt) << c.name; break;
        }
    }
}

namespace {

// The names in a folder.
std::vector<std::string> namesIn(const fs::path& folder)
{
    // The names in directory order, which is unspecified; callers compare a one-entry list, where
    // order cannot matter.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A save that tells its progress lets its caller serve the window as it writes: told in parts of a few
// megabytes, each on disk when told, the file replaced only once whole; a caller that fails meanwhile (an
// error while the window is served) leaves the file as it was.
TEST(WriteFileReplacing, TellsTheBytesWrittenInPartsAndReplacesTheFileOnlyWhenWhole)
{
    const kzev::test::ScratchFolder folder("kzev-told-write");
    const fs::path path = folder / "projekt.kzv";
    writeText(path, "stary");
    // 20 MiB of bytes, each the low byte of k*7, so a part written at the wrong place or twice
    // would not compare equal.
    std::vector<std::uint8_t> bytes(20u << 20);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>(k * 7);

    std::vector<std::size_t> told;
    std::vector<std::uintmax_t> onDisk;
    (void)kzev::writeFileReplacing(path, bytes, [&](std::size_t written) {
        told.push_back(written);
        std::uintmax_t besides = 0;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path() != path)
                besides += entry.file_size();
        }
        onDisk.push_back(besides);
        EXPECT_EQ(readText(path), "stary") << "replaced before it was whole";
    });
    // 20 MiB in parts of at most 8 MiB needs at least three reports, the last one the whole size.
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.back(), bytes.size());
    for (std::size_t k = 0; k < told.size(); ++k) {
        EXPECT_EQ(onDisk[k], told[k]) << "what is told is written";
        EXPECT_LE(told[k] - (k > 0 ? told[k - 1] : 0), std::size_t { 8 } << 20) << "a part of " << k;
    }
    const std::string written = readText(path);
    EXPECT_TRUE(written.size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), written.begin(),
        [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));

    // An exception thrown from the report leaves writeFileReplacing to the caller, the 20 MiB file
    // unchanged and the partial file gone.
    EXPECT_THROW((void)kzev::writeFileReplacing(path, { 'n', 'o', 'v', 'y' },
                     [](std::size_t) { throw std::runtime_error("the window failed"); }),
        std::runtime_error);
    EXPECT_EQ(readText(path).size(), bytes.size()) << "the file as it was";
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> { "projekt.kzv" }) << "nothing left beside it";
}

// A save tells a file it could not open for writing from one it opened and could not write: a missing folder or a
// folder at the name is the open's, a disk that fills the write's.
TEST(WriteFileReplacing, TellsAFailedOpenFromAFailedWrite)
{
    const kzev::test::ScratchFolder folder("kzev-failed-write");
    // A 16k tmpfs is mounted over the scratch folder, so slozka.pdf, made after it, and every
    // write land on the small disk.
    const kzev::test::SmallDisk disk(folder.path(), "16k");
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (mounting needs root)";
    fs::create_directory(folder / "slozka.pdf");
    const struct {
        fs::path path;
        std::size_t size;
        bool failedWriting;
        int error;
    } cases[] = {
        { folder / "chybi" / "zprava.pdf", 10, false, ENOENT },
        { folder / "slozka.pdf", 10, false, EISDIR },
        { folder / "zprava.pdf", 64u << 10, true, ENOSPC },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            (void)kzev::writeFileReplacing(c.path, std::vector<std::uint8_t>(c.size, 'x'));
            ADD_FAILURE() << "written";
        } catch (const FileError& error) {
            // FileWriteError is caught through a FileError reference, and dynamic_cast tells the
            // two kinds apart.
            EXPECT_EQ(dynamic_cast<const kzev::FileWriteError*>(&error) != nullptr, c.failedWriting) << error.what();
            EXPECT_EQ(error.error(), c.error) << error.what();
        }
    }
}

} // namespace
