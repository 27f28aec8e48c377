// The rebuild of the reference database of makers: a scan of every maker's
// workbook into a fresh temporary database, which replaces the old one only
// when it is complete. Rebuilds of one data folder take turns.

#include "catalogue/ReferenceDatabase.h"

#include "platform/CData.h"
#include "platform/DataLocation.h"
#include "platform/DatabaseRights.h"
#include "platform/FileIo.h"
#include "platform/FolderLock.h"
#include "platform/HeldWait.h"
#include "platform/KeptBackup.h"
#include "platform/Services.h"
#include "platform/SqliteFileGuard.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kzev {

namespace {

namespace fs = std::filesystem;

constexpr int kFileOdkazy = 61466;
constexpr int kNoWorkbooks = 4490;
constexpr int kNoTempFile = 4491;
constexpr int kNoTable = 4492;
constexpr int kScanning = 4500;
constexpr int kPreparing = 61821;
constexpr int kPreparingLuminaires = 61822;
constexpr int kPreparingLamps = 61823;
constexpr int kOk = 61711;
constexpr int kKeptOld = 64730;
constexpr int kWriteFailed = 64731;
constexpr int kTempNotRenamed = 64732;
constexpr int kHolderUser = 64790;
constexpr int kHolderUnknown = 64791;
constexpr int kWaiting = 64792;
constexpr int kStillHeld = 64793;
constexpr int kBackupNotKept = 64738;
constexpr int kBackupCopied = 64739;
constexpr int kStickyRule = 64795;
constexpr int kModeNotGiven = 64796;
constexpr int kOwnerLockedOut = 64797;
constexpr int kBackupUnreadable = 64798;
constexpr int kOrUser = 64799;
constexpr int kRightsNotKept = 64805;
constexpr int kOwnersNotShown = 64818;
constexpr int kBackupIsAFolder = 64816;
constexpr int kBackupUnchangeable = 64817;
constexpr int kLockUnfit = 64760;
constexpr int kLockUnusable = 64761;
constexpr int kLockNotOpenable = 64762;
constexpr int kLockReplaced = 64763;
constexpr int kTempGone = 64764;
constexpr int kStickyTwoOwners = 64765;
constexpr int kLockRefused = 64766;
constexpr int kLockNotMade = 64767;
constexpr int kLockNeedsAccessList = 64768;
constexpr int kSectionsSheet = 61660;
constexpr int kColumnSize = 255;

/** Groups and subgroups are small numbers; 1000 times this still fits a long column of the database. */
constexpr long kLargestGroupNumber = 1'000'000;

/** A rebuild waits this long for another to end before the log names who holds it up. */
constexpr std::chrono::seconds kNameHolderAfter { 3 };
/** Longer than any rebuild takes: the holder is stuck, and this one gives up. */
constexpr std::chrono::seconds kGiveUpAfter { 60 };

/** One table of the reference database: its name and its columns with their type codes. */
struct TableSpec {
    int name;
    std::vector<std::pair<int, int>> columns;
};

const std::vector<TableSpec>& tables()
{
    static const std::vector<TableSpec> specs {
        { 61679, { { 4493, kDataTypeLong }, { 4494, kDataTypeLong } } },
        { 61681, { { 4493, kDataTypeLong }, { 4494, kDataTypeLong } } },
        { 61680,
            { { 61683, kDataTypeLong }, { 61684, kDataTypeLong }, { 61685, kDataTypeLong },
                { 61686, kDataTypeLong }, { 61687, kDataTypeText } } },
    };
    return specs;
}

/** A section of a maker's group and subgroup: maker, group, subgroup, section and its name. */
using SectionEntry = std::vector<std::string>;

/** The maker's number of a workbook's name without its extension, 0 when it is not a maker's workbook. */
long makerNumberOf(const std::string& stem, const std::string& prefix)
{
    if (stem.size() <= prefix.size() || stem.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string digits = stem.substr(prefix.size());
    // Only a plain number names a maker; "N12464-1" is a requirement table.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return StrToLong(digits);
}

/** The reference database of a data folder. */
std::string referenceDatabaseIn(const DataLocation& location)
{
    return dataFolderWithPrefix(location) + loadString(kFileOdkazy);
}

/** What the names of the temporary files start with: the database's name up to its extension and "$". */
std::string tempStemOf(const std::string& target)
{
    return target.substr(0, target.rfind('.')) + "$";
}

std::string backupOf(const std::string& target)
{
    return target + ".bak";
}

/** The files of a folder whose names start with the stem's. */
std::vector<std::string> filesStartingWith(const fs::path& stem)
{
    std::vector<std::string> found;
    const std::string start = stem.filename().string();
    std::error_code error;
    fs::directory_iterator it(stem.has_parent_path() ? stem.parent_path() : fs::path("."), error);
    if (error)
        return found;
    for (const fs::directory_entry& entry : it) {
        if (entry.path().filename().string().compare(0, start.size(), start) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

/** Why a data file could not be made or written: the file beside it in the way and its owner, or the system's error. */
std::string causeOf(const CData& data, const std::string& file)
{
    switch (data.failure()) {
    case DataFailure::busy:
    case DataFailure::busyReading:
    case DataFailure::foreignFile:
    case DataFailure::unfinishedWrite:
    case DataFailure::companionBlocks:
    case DataFailure::foreignFileGone:
    case DataFailure::companionNotMade: return openFailureText(data, file);
    default: return writeFailureCause(data.systemError());
    }
}

/** Joins a message and its cause, when there is one, on a line of its own. */
std::string withCause(const std::string& message, const std::string& cause)
{
    return cause.empty() ? message : message + "\n" + cause;
}

/** The owner of the file, none when there is no file. */
std::optional<uid_t> ownerOf(const std::string& file)
{
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_uid;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

/** The makers' workbooks of a data folder, in the order of their numbers. */
std::vector<MakerWorkbook> makerWorkbooksIn(const DataLocation& location)
{
    std::vector<MakerWorkbook> found;
    std::error_code error;
    fs::directory_iterator it(location.folder.empty() ? fs::path(".") : fs::path(location.folder), error);
    if (error)
        return found;
    for (const fs::directory_entry& entry : it) {
        if (!entry.is_regular_file(error))
            continue;
        const fs::path& path = entry.path();
        if (lowerAscii(path.extension().string()) != ".xls")
            continue;
        const long number = makerNumberOf(path.stem().string(), location.prefix);
        if (number > 0)
            found.push_back({ path.string(), number });
    }
    std::sort(found.begin(), found.end(), [](const MakerWorkbook& a, const MakerWorkbook& b) {
        return a.number != b.number ? a.number < b.number : a.path < b.path;
    });
    return found;
}

/**
 * One run of the rebuild, in its turn: the data folder's lock is held from
 * the start of the work until the run ends. Every path comes from the folder
 * the run began with: the window answers while it waits, and the setting may
 * change meanwhile. The temporary database is closed and deleted when the run
 * ends without having replaced the old one.
 */
class Rebuild {
public:
    explicit Rebuild(DataLocation location)
        : m_location(std::move(location))
        , m_target(referenceDatabaseIn(m_location))
        , m_stem(tempStemOf(m_target))
        , m_lock(fs::path(m_target).parent_path())
    {
    }
    ~Rebuild()
    {
        m_references.Close();
        if (m_made && !m_replaced) {
            std::error_code ignored;
            fs::remove(m_temp, ignored);
        }
    }
    Rebuild(const Rebuild&) = delete;
    Rebuild& operator=(const Rebuild&) = delete;

    bool run();
    /** Writes the database anew with the rows of the other makers kept and this maker's read again. */
    bool update(const MakerWorkbook& workbook);

    /** Why the run failed, for the user. */
    [[nodiscard]] const std::string& failure() const { return m_failure; }
    /** What the new database could not keep of the old one. */
    [[nodiscard]] const ReplacedFile& replaced() const { return m_kept; }
    [[nodiscard]] const std::string& target() const { return m_target; }

private:
    /** Tries until not held, a minute at most, the log naming the holder after a while; the failure noted. */
    FolderLock::Attempt waitFor(const std::function<FolderLock::Attempt()>& attempt);
    /** Waits for a rebuild or update of the folder running elsewhere to end; false when it does not. */
    bool takeTurn();
    /** Who holds the turn, for the user. */
    std::string holder() const;
    /** Why no turn can be had, and what clears it, for the user. */
    std::string lockRefusal() const;
    /** Why a rename failed: another user's file that a sticky folder keeps from being replaced, or the system's error. */
    std::string renameCause(int error, const std::string& from, const std::string& to) const;
    /** Why the temporary file could not be worked on: gone from a folder that is there, or the system's error. */
    std::string tempCause(int error) const;
    /** Whether the run had the turn and its lock file was replaced since: another run may have taken a turn. */
    bool lostTurn() const { return m_turn && !m_lock.stillHeld(); }
    std::string lostTurnText() const { return formatC(loadString(kLockReplaced).c_str(), m_lock.file().c_str()); }
    bool failLostTurn() { return fail(lostTurnText()); }
    void removeLeftovers() const;
    bool rebuildAll();
    bool createFile();
    /** Gives the new database the old one's group and mode. */
    bool keepGroupAndMode();
    /** Commits the new database and puts it in the old one's place. */
    bool finish();
    bool copyOtherMakers(CData& old, const TableSpec& table, long maker);
    bool createTables();
    bool scanPass(const TableSpec& table, const std::string& sheet);
    bool scanWorkbook(const MakerWorkbook& workbook, const std::string& sheet, long& rows);
    bool writeSections();
    /** Keeps the old database as the backup and puts the new one in its place in one rename. */
    bool replace();
    /** Puts the new database in the place of one this user may not read, which becomes the backup. */
    bool replaceUnreadable(const std::string& backup);

    /** Notes why the rebuild stops and that the old database stays; the user is told once the turn is over. */
    bool fail(const std::string& reason)
    {
        const std::string kept = formatC(loadString(kKeptOld).c_str(), m_target.c_str());
        // A run whose turn was taken from it fails for that, whatever failed first: its files may have been swept.
        m_failure = (lostTurn() ? lostTurnText() : reason) + "\n\n" + kept;
        services().log->addLine(kept);
        return false;
    }
    bool failTable(int tableName)
    {
        return fail(withCause(formatC(loadString(kNoTable).c_str(), loadString(tableName).c_str(), m_temp.c_str()),
            causeOf(m_references, m_temp)));
    }
    bool failWrite(int tableName)
    {
        return fail(withCause(formatC(loadString(kWriteFailed).c_str(), loadString(tableName).c_str(), m_temp.c_str()),
            causeOf(m_references, m_temp)));
    }

    const DataLocation m_location;
    const std::string m_target;
    /** What the names of this folder's temporary files start with. */
    const std::string m_stem;
    FolderLock m_lock;
    /** Whether the run holds the folder's turn (not where nobody can take turns). */
    bool m_turn = false;
    std::string m_temp;
    bool m_made = false;
    std::string m_failure;
    ReplacedFile m_kept;
    std::vector<MakerWorkbook> m_workbooks;
    CData m_references;
    std::vector<SectionEntry> m_sections;
    bool m_replaced = false;
};

FolderLock::Attempt Rebuild::waitFor(const std::function<FolderLock::Attempt()>& attempt)
{
    bool told = false;
    FolderLock::Attempt result = FolderLock::Attempt::held;
    const bool free = waitWhileHeld([&] { return (result = attempt()) == FolderLock::Attempt::held; }, kGiveUpAfter,
        [&](std::chrono::steady_clock::duration waited) {
            if (!told && waited >= kNameHolderAfter) {
                services().log->addLine(formatC(loadString(kWaiting).c_str(), m_target.c_str(), holder().c_str()));
                told = true;
            }
            services().pump->serve();
        });
    if (!free) {
        fail(formatC(loadString(kStillHeld).c_str(), m_target.c_str(), holder().c_str(),
            static_cast<long>(kGiveUpAfter.count())));
        return result;
    }
    if (result == FolderLock::Attempt::unavailable)
        fail(lockRefusal());
    return result;
}

bool Rebuild::takeTurn()
{
    switch (waitFor([this] { return m_lock.tryTake(); })) {
    case FolderLock::Attempt::taken:
        m_turn = true;
        removeLeftovers();
        return true;
    // A file system that keeps no locks is worked on all the same: each run writes a file of its own. Without
    // the lock a live run's file cannot be told from a crashed one's: leftovers wait for a run that has it.
    case FolderLock::Attempt::noLocks: return true;
    // One who may not write the folder has no turn, and a run without its turn writes nothing: were the right
    // back by its rename, it would replace a database a colleague's turn is writing.
    case FolderLock::Attempt::notWriter: {
        m_temp = m_stem + "." + randomNameLetters() + ".mdb";
        // The system's own cause: a folder on a read-only mount is not one whose rights are wanting.
        const std::string folder = m_lock.file().parent_path().string();
        const int cause = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 ? errno : EACCES;
        fail(withCause(formatC(loadString(kNoTempFile).c_str(), m_temp.c_str()), writeFailureCause(cause)));
        return false;
    }
    case FolderLock::Attempt::held:
    case FolderLock::Attempt::unavailable: break;
    }
    return false;
}

std::string Rebuild::lockRefusal() const
{
    const std::string lockFile = m_lock.blockingFile().string();
    // Advice that works on what is there: a directory takes more than rm.
    std::error_code ignored;
    const fs::file_status there = fs::symlink_status(m_lock.blockingFile(), ignored);
    const std::string removal = (fs::is_directory(there) ? "rm -r \"" : "rm \"") + lockFile + "\"";
    if (const auto& mount = m_lock.untrustedMount())
        return formatC(loadString(kOwnersNotShown).c_str(), m_lock.file().parent_path().c_str(),
            mount->mountPoint.c_str(), mount->source.c_str());
    if (m_lock.rightsNotKept())
        return formatC(loadString(kRightsNotKept).c_str(), m_lock.file().parent_path().c_str());
    if (const auto owner = m_lock.unfitOwner()) {
        const auto folderOwner = ownerOf(m_lock.file().parent_path().string());
        return formatC(loadString(kLockUnfit).c_str(), lockFile.c_str(), datalib::userName(*owner).c_str(),
            datalib::userName(folderOwner.value_or(0)).c_str(), removal.c_str());
    }
    const int error = m_lock.error();
    if (m_lock.lockRefused())
        return formatC(loadString(kLockRefused).c_str(), lockFile.c_str(), writeFailureCause(error).c_str());
    if (error == EOPNOTSUPP) {
        const auto folderOwner = ownerOf(m_lock.file().parent_path().string());
        return formatC(loadString(kLockNeedsAccessList).c_str(), lockFile.c_str(),
            datalib::userName(folderOwner.value_or(0)).c_str());
    }
    const std::string cause
        = error == EACCES || error == EPERM ? loadString(kLockNotOpenable) : writeFailureCause(error);
    if (!fs::exists(there))
        return formatC(loadString(kLockNotMade).c_str(), lockFile.c_str(), writeFailureCause(error).c_str());
    return formatC(loadString(kLockUnusable).c_str(), lockFile.c_str(), cause.c_str(), removal.c_str());
}

std::string Rebuild::renameCause(int error, const std::string& from, const std::string& to) const
{
    if (error == EPERM || error == EACCES) {
        for (const std::string& file : { from, to }) {
            const auto owner = stickyRuleOwner(file);
            if (!owner)
                continue;
            // Only one who may replace both the database and its backup can rebuild it: their owner, where it is
            // one user, else the folder's.
            const auto database = ownerOf(m_target);
            const auto backup = ownerOf(backupOf(m_target));
            if (database && backup && *database != *backup) {
                const auto folder = ownerOf(m_lock.file().parent_path().string());
                return formatC(loadString(kStickyTwoOwners).c_str(), file.c_str(), datalib::userName(*owner).c_str(),
                    datalib::userName(*database).c_str(), datalib::userName(*backup).c_str(),
                    datalib::userName(folder.value_or(0)).c_str());
            }
            return formatC(loadString(kStickyRule).c_str(), file.c_str(), datalib::userName(*owner).c_str());
        }
    }
    return from == m_temp ? tempCause(error) : writeFailureCause(error);
}

std::string Rebuild::tempCause(int error) const
{
    // The temporary file gone from a folder that is there: another program removed it, the folder is not missing.
    std::error_code ignored;
    if (error == ENOENT && !fs::exists(fs::symlink_status(m_temp, ignored))
        && fs::is_directory(fs::path(m_temp).parent_path(), ignored))
        return loadString(kTempGone);
    return writeFailureCause(error);
}

std::string Rebuild::holder() const
{
    const fs::path& file = m_lock.blockingFile();
    std::optional<unsigned> user = lockHolder(file);
    // A claim nobody holds is one being made, or planted: its owner is who holds the run up.
    if (!user && file != m_lock.file())
        user = ownerOf(file.string());
    if (user)
        return formatC(loadString(kHolderUser).c_str(), datalib::userName(*user).c_str());
    // Files of two btrfs subvolumes share inode numbers: the table of locks names the holders of both.
    std::string names;
    for (const unsigned candidate : lockHolderCandidates(file))
        names += (names.empty() ? "" : loadString(kOrUser)) + datalib::userName(candidate);
    if (!names.empty())
        return formatC(loadString(kHolderUser).c_str(), names.c_str());
    return loadString(kHolderUnknown);
}

void Rebuild::removeLeftovers() const
{
    // In its turn no other run writes: a temporary file there is a crashed run's, unless SQLite's lock says a run
    // writes it still (one whose lock file was replaced), which keeps it and its journal. A colleague's in a
    // sticky folder stays, and is in nobody's way.
    for (const std::string& file : filesStartingWith(m_stem)) {
        const std::string_view companion = datalib::companionSuffix(file);
        if (lockedHere(file.substr(0, file.size() - companion.size())))
            continue;
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

bool Rebuild::run()
{
    services().log->addLine(loadString(kPreparing));
    return takeTurn() && rebuildAll();
}

bool Rebuild::rebuildAll()
{
    ICalcLog& log = *services().log;
    m_workbooks = makerWorkbooksIn(m_location);
    if (m_workbooks.empty())
        return fail(formatC(loadString(kNoWorkbooks).c_str(), m_target.c_str()));

    if (!createFile())
        return false;

    log.addLine(loadString(kPreparingLuminaires));
    if (!scanPass(tables()[0], loadString(61659)))
        return false;
    log.addLine(loadString(kPreparingLamps));
    if (!scanPass(tables()[1], loadString(61662)))
        return false;
    return writeSections() && finish();
}

bool Rebuild::update(const MakerWorkbook& workbook)
{
    ICalcLog& log = *services().log;
    log.addLine(loadString(kPreparing));
    if (!takeTurn())
        return false;
    std::error_code error;
    // Without a database there is nothing of the other makers to keep: all of it is made.
    if (!fs::exists(m_target, error))
        return rebuildAll();
    CData old;
    if (!old.Open(m_target, {})) {
        old.Close();
        return fail(openFailureText(old, m_target));
    }
    m_workbooks = { workbook };
    if (!createFile())
        return false;
    const std::array<int, 2> preparing { kPreparingLuminaires, kPreparingLamps };
    const std::array<int, 2> sheets { 61659, 61662 };
    for (std::size_t k = 0; k < 2; ++k) {
        log.addLine(loadString(preparing[k]));
        if (!copyOtherMakers(old, tables()[k], workbook.number) || !scanPass(tables()[k], loadString(sheets[k])))
            return false;
    }
    if (!copyOtherMakers(old, tables()[2], workbook.number) || !writeSections())
        return false;
    old.Close();
    return finish();
}

bool Rebuild::finish()
{
    if (!m_references.CommitTrans())
        return failWrite(tables()[2].name);
    if (!m_references.Close())
        return failWrite(tables()[2].name);
    if (!keepGroupAndMode() || !replace())
        return false;
    services().log->addLine(loadString(kOk));
    return true;
}

bool Rebuild::createFile()
{
    for (int attempt = 0; attempt < 100 && !m_made; ++attempt) {
        m_temp = m_stem + "." + randomNameLetters() + ".mdb";
        m_made = m_references.Create(m_temp, {}) != 0;
        // A name somebody has taken, even since a look a moment ago, is never used nor removed: another is drawn.
        if (!m_made && m_references.systemError() != EEXIST)
            return fail(withCause(formatC(loadString(kNoTempFile).c_str(), m_temp.c_str()), causeOf(m_references, m_temp)));
    }
    if (!m_made)
        return fail(withCause(formatC(loadString(kNoTempFile).c_str(), m_temp.c_str()), writeFailureCause(EEXIST)));
    // The new database is written in one transaction: one journal and one sync instead of one per table.
    if (!m_references.BeginTrans())
        return fail(withCause(formatC(loadString(kNoTempFile).c_str(), m_temp.c_str()), causeOf(m_references, m_temp)));
    return createTables();
}

bool Rebuild::keepGroupAndMode()
{
    // The database is closed: a descriptor of the program's own drops no lock of SQLite's.
    const int fd = ::open(m_temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return fail(withCause(formatC(loadString(kModeNotGiven).c_str(), m_temp.c_str()), tempCause(error)));
    }
    DatabaseRights given;
    try {
        given = giveDatabaseRightsOf(m_target, fd);
    } catch (const FileError& error) {
        ::close(fd);
        return fail(withCause(formatC(loadString(kModeNotGiven).c_str(), m_temp.c_str()), writeFailureCause(error)));
    }
    ::close(fd);
    m_kept.groupNotKept = given.groupNotKept;
    if (given.ownerLockedOut) {
        const std::string owner = datalib::userName(*given.ownerLockedOut);
        return fail(formatC(loadString(kOwnerLockedOut).c_str(), m_target.c_str(), owner.c_str(), owner.c_str()));
    }
    return true;
}

bool Rebuild::copyOtherMakers(CData& old, const TableSpec& table, long maker)
{
    const std::string name = loadString(table.name);
    // A table the old database lacks holds nothing to keep; one nobody can tell of is no such table.
    const int present = old.IsTable(name);
    if (present < 0)
        return fail(openFailureText(old, m_target));
    if (present == 0)
        return true;
    if (!old.OpenTable(name))
        return fail(formatC(loadString(61447).c_str(), name.c_str(), m_target.c_str()));
    if (!m_references.OpenTable(name))
        return failTable(table.name);
    const int columns = std::min(old.columnCount(), static_cast<int>(table.columns.size()));
    for (long row = 0; row < old.rowCount(); ++row) {
        std::string owner;
        if (!old.GetStringValue(0, owner, row) || StrToLong(owner) == maker)
            continue;
        if (!m_references.AddRow())
            return failWrite(table.name);
        for (int column = 0; column < columns; ++column) {
            std::string value;
            if (!old.GetStringValue(column, value, row) || value.empty())
                break;
            if (!m_references.SetStringValue(column, value))
                return failWrite(table.name);
        }
    }
    old.CloseTable();
    m_references.CloseTable();
    return true;
}

bool Rebuild::createTables()
{
    for (const TableSpec& table : tables()) {
        bool declared = true;
        for (const auto& [column, type] : table.columns)
            declared = m_references.AddColBeforeCreateTable(loadString(column), type, kColumnSize, -2) != 0 && declared;
        if (!declared || !m_references.CreateTable(loadString(table.name)))
            return failTable(table.name);
        m_references.CloseTable();
    }
    return true;
}

bool Rebuild::scanPass(const TableSpec& table, const std::string& sheet)
{
    if (!m_references.OpenTable(loadString(table.name)))
        return failTable(table.name);
    long total = 0;
    for (const MakerWorkbook& workbook : m_workbooks) {
        services().log->addLine("  " + formatC(loadString(kScanning).c_str(), workbook.path.c_str(), "?"));
        long rows = 0;
        if (!scanWorkbook(workbook, sheet, rows))
            return false;
        total += rows;
    }
    m_references.CloseTable();
    services().log->addLine(formatC("%s %ld", loadString(table.name).c_str(), total));
    return true;
}

bool Rebuild::scanWorkbook(const MakerWorkbook& workbook, const std::string& sheet, long& rows)
{
    CData data;
    // A workbook that cannot be read would drop the maker from the references: stop instead.
    if (!data.Open(workbook.path, m_location.driver)) {
        data.Close();
        return fail(openFailureText(data, workbook.path));
    }
    // A maker may supply luminaires only, or lamps only; a list of sheets that cannot be read
    // would drop the maker as well.
    const int present = data.IsTable(sheet);
    if (present < 0) {
        const std::string reason = openFailureText(data, workbook.path);
        data.Close();
        return fail(reason);
    }
    if (present == 0) {
        data.Close();
        return true;
    }
    const std::string group = loadString(61684);
    const std::string subgroup = loadString(61685);
    const std::string section = loadString(61686);
    const std::string query = formatC("SELECT [%s],[%s],[%s] FROM [%s] GROUP BY [%s],[%s],[%s] ", group.c_str(),
        subgroup.c_str(), section.c_str(), sheet.c_str(), group.c_str(), subgroup.c_str(), section.c_str());
    if (!data.OpenTable(query)) {
        data.Close();
        return fail(formatC(loadString(61447).c_str(), sheet.c_str(), workbook.path.c_str()));
    }
    rows = data.rowCount();
    if (rows < 1) {
        data.Close();
        return true;
    }
    services().log->addText(formatC(" %ld", rows));

    const std::string maker = formatC("%ld", workbook.number);
    std::set<long> codes;
    std::vector<SectionEntry> pending;
    for (long row = 0; row < rows; ++row) {
        std::string groupText;
        std::string subgroupText;
        std::string sectionText;
        if (!data.GetStringValue(0, groupText, row) || groupText.empty())
            continue;
        if (!data.GetStringValue(1, subgroupText, row) || StrToLong(subgroupText) <= 0)
            continue;
        const long groupNumber = StrToLong(groupText);
        const long subgroupNumber = StrToLong(subgroupText);
        // A number no maker uses is a damaged cell; its code would not fit the table's column.
        if (groupNumber < -kLargestGroupNumber || groupNumber > kLargestGroupNumber || subgroupNumber > kLargestGroupNumber)
            continue;
        const long code = 1000 * groupNumber + subgroupNumber;
        if (codes.insert(code).second) {
            if (!m_references.AddRow() || !m_references.SetStringValue(0, maker)
                || !m_references.SetStringValue(1, formatC("%ld", code))) {
                data.Close();
                return failWrite(tables()[sheet == loadString(61659) ? 0 : 1].name);
            }
        }
        if (data.GetStringValue(2, sectionText, row) && !sectionText.empty())
            pending.push_back({ maker, formatC("%ld", groupNumber), formatC("%ld", subgroupNumber),
                formatC("%ld", StrToLong(sectionText)) });
    }
    data.CloseTable();

    std::map<std::string, std::string> names;
    if (data.OpenTable(loadString(kSectionsSheet)) && data.rowCount() > 0 && data.columnCount() >= 2) {
        for (long row = 0; row < data.rowCount(); ++row) {
            std::string number;
            std::string name;
            if (data.GetStringValue(0, number, row) && !number.empty() && data.GetStringValue(1, name, row)
                && !name.empty())
                names[formatC("%ld", StrToLong(number))] = name;
        }
    }
    data.Close();
    for (SectionEntry& entry : pending) {
        const auto found = names.find(entry[3]);
        entry.push_back(found != names.end() ? found->second : std::string());
        m_sections.push_back(std::move(entry));
    }
    return true;
}

bool Rebuild::writeSections()
{
    const int table = tables()[2].name;
    if (!m_references.OpenTable(loadString(table)))
        return failTable(table);
    for (const SectionEntry& entry : m_sections) {
        if (!m_references.AddRow())
            return failWrite(table);
        for (std::size_t column = 0; column < entry.size() && !entry[column].empty(); ++column) {
            if (!m_references.SetStringValue(static_cast<int>(column), entry[column]))
                return failWrite(table);
        }
    }
    m_references.CloseTable();
    return true;
}

bool Rebuild::replace()
{
    // The old database stays where it is until the new one takes its place: a colleague reading it always finds
    // one, and a run cut short between the two steps leaves it whole, with its group and mode.
    const std::string backup = backupOf(m_target);
    // Pinned, the lock file stays until the new database has its name: a run that would replace it, as when the
    // folder's rights changed meanwhile, waits, and no other run takes a turn between the check and the rename.
    if (m_turn && waitFor([this] { return m_lock.pin(); }) != FolderLock::Attempt::taken)
        return false;
    // A lock file replaced since the turn was taken may have let another run take a turn of its own.
    if (lostTurn())
        return failLostTurn();
    // A colleague's database in a sticky folder may be replaced by its owner alone: nothing is touched then.
    if (stickyRuleOwner(m_target))
        return fail(formatC(loadString(kTempNotRenamed).c_str(), m_temp.c_str(), m_target.c_str(),
            renameCause(EPERM, m_temp, m_target).c_str()));
    std::error_code error;
    if (fs::exists(fs::symlink_status(m_target, error))) {
        const KeptBackup kept = keepBackupOf(m_target, backup, m_stem);
        // A database this user may not read (its rights lost) cannot be copied: it becomes the backup itself, the
        // new one taking its name in the same step.
        if (kept.error != 0 && kept.unreadable)
            return replaceUnreadable(backup);
        if (kept.error != 0) {
            const std::string cause = kept.inTheWay == BackupInTheWay::folder
                ? formatC(loadString(kBackupIsAFolder).c_str(), backup.c_str())
                : kept.inTheWay == BackupInTheWay::unchangeable
                ? formatC(loadString(kBackupUnchangeable).c_str(), backup.c_str(), backup.c_str())
                : renameCause(kept.error, m_target, backup);
            return fail(formatC(loadString(kBackupNotKept).c_str(), m_target.c_str(), backup.c_str(), cause.c_str()));
        }
        if (kept.linkRefused != 0)
            services().log->addLine(formatC(loadString(kBackupCopied).c_str(), backup.c_str()));
    }
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int cause = errno;
        return fail(formatC(loadString(kTempNotRenamed).c_str(), m_temp.c_str(), m_target.c_str(),
            renameCause(cause, m_temp, m_target).c_str()));
    }
    m_replaced = true;
    m_lock.unpin();
    return true;
}

bool Rebuild::replaceUnreadable(const std::string& backup)
{
    if (::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, m_target.c_str(), RENAME_EXCHANGE) != 0) {
        const std::string owner = datalib::userName(ownerOf(m_target).value_or(0));
        return fail(formatC(loadString(kBackupUnreadable).c_str(), m_target.c_str(), backup.c_str(), owner.c_str()));
    }
    m_replaced = true;
    m_lock.unpin();
    // The old database stands at the temporary name now.
    if (std::rename(m_temp.c_str(), backup.c_str()) != 0)
        services().log->addLine(formatC(loadString(kBackupNotKept).c_str(), m_temp.c_str(), backup.c_str(),
            renameCause(errno, m_temp, backup).c_str()));
    return true;
}

/**
 * Runs the work in a rebuild's turn of the data folder; its failure or what it could not keep is shown once the
 * turn is over.
 */
bool inTurn(const DataLocation& location, const std::function<bool(Rebuild&)>& work)
{
    WaitCursorGuard wait;
    std::string failure;
    ReplacedFile replaced;
    bool done = false;
    std::string target;
    {
        Rebuild rebuild(location);
        done = work(rebuild);
        failure = rebuild.failure();
        replaced = rebuild.replaced();
        target = rebuild.target();
    }
    // A colleague waiting for the turn does not wait for this user to read the message.
    if (!done)
        services().messageBox->show(failure, MessageIcon::Error, MessageButtons::Ok);
    else
        warnAboutReplacedFile(target, replaced);
    return done;
}

} // namespace

std::vector<MakerWorkbook> findMakerWorkbooks()
{
    return makerWorkbooksIn(dataLocation());
}

std::string referenceDatabasePath()
{
    return referenceDatabaseIn(dataLocation());
}

std::vector<std::string> referenceDatabaseTempFiles()
{
    return filesStartingWith(tempStemOf(referenceDatabasePath()));
}

std::string referenceDatabaseBackupPath()
{
    return backupOf(referenceDatabasePath());
}

bool rebuildReferenceDatabase()
{
    return inTurn(dataLocation(), [](Rebuild& rebuild) { return rebuild.run(); });
}

bool updateReferenceDatabase(const MakerWorkbook& workbook)
{
    // The workbook's own folder: the setting may have moved to another since its path was taken.
    DataLocation location = dataLocation();
    location.folder = fs::path(workbook.path).parent_path().string();
    return inTurn(location, [&](Rebuild& rebuild) { return rebuild.update(workbook); });
}

} // namespace kzev
