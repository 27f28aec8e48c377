// The rebuild of the reference database of makers, on a copy of the shipped
// data folder and on small workbooks made here.

#include "FileCallHooks.h"
#include "catalogue/ReferenceDatabase.h"
#include "platform/AccessList.h"
#include "platform/CData.h"
#include "platform/DataLocation.h"
#include "platform/FileIo.h"
#include "platform/FolderLock.h"
#include "platform/Services.h"
#include "platform/TextUtil.h"
#include "support/AccessLists.h"
#include "support/FakeServices.h"
#include "support/OtherProgram.h"
#include "support/HeldInChild.h"
#include "support/FuseMount.h"
#include "support/LoopFileSystem.h"
#include "support/ReaderLocks.h"
#include "support/SmallDisk.h"
#include "support/TeamUsers.h"
#include "support/WorkbookFixture.h"

#include <sqlite3.h>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/posix_acl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The workbook whose list of sheets another program locks for one read, the one after its first read
// (the open's): a failure that passes, as a colleague's write does.
std::string g_lockedAfterTheOpen;
int g_listReads = 0;
bool g_locked = false;
std::unique_ptr<kzev::test::HeldWrite> g_lock;

} // namespace

extern "C" int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail)
{
    using Prepare = int (*)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
    static const auto real = reinterpret_cast<Prepare>(::dlsym(RTLD_NEXT, "sqlite3_prepare_v2"));
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!g_lockedAfterTheOpen.empty() && sql && file && g_lockedAfterTheOpen == file
        && std::strncmp(sql, "SELECT name FROM main.sqlite_master", 35) == 0) {
        ++g_listReads;
        if (g_listReads == 2) {
            g_lock = std::make_unique<kzev::test::HeldWrite>(g_lockedAfterTheOpen, "SELECT 1", 30, "EXCLUSIVE");
            g_locked = g_lock->held();
        } else if (g_lock) {
            g_lock.reset();
        }
    }
    return real(db, sql, bytes, stmt, tail);
}

namespace kzev::test {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedData = fs::path(KZEV_SOURCE_DIR) / "data";

/** The rows of a query on a database, each row's cells joined by "|". */
std::vector<std::string> queryRows(const std::string& file, const std::string& query)
{
    std::vector<std::string> rows;
    CData data;
    if (!data.Open(file, {}) || !data.OpenTable(query))
        return { "cannot read " + file + ": " + data.lastError() };
    for (long row = 0; row < data.rowCount(); ++row) {
        std::string line;
        for (int column = 0; column < data.columnCount(); ++column) {
            std::string value;
            data.GetStringValue(column, value, row);
            line += (column ? "|" : "") + value;
        }
        rows.push_back(line);
    }
    data.Close();
    return rows;
}

/** The files of the data folder a rebuild writes before it replaces the database ("ZEV-Odkazy$..."), journals included. */
std::vector<std::string> temporaryFiles()
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(referenceDatabasePath()).parent_path())) {
        if (entry.path().filename().string().find('$') != std::string::npos)
            found.push_back(entry.path().filename().string());
    }
    return found;
}

bool logHas(const RecordingLog& log, const std::string& text)
{
    for (const std::string& call : log.calls) {
        if (call.find(text) != std::string::npos)
            return true;
    }
    return false;
}

class ReferenceDatabase : public ::testing::Test {
protected:
    ReferenceDatabase()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(kShippedData))
            fs::copy_file(entry.path(), m_folder.path() / entry.path().filename());
    }

    [[nodiscard]] std::string target() const { return m_folder.file("ZEV-Odkazy.mdb"); }

    FakeServices m_services;
    TempFolder m_folder;
    ScopedDataLocation m_location { DataLocation { m_folder.path().string(), "ZEV-", "Excel 8.0" } };
};

TEST_F(ReferenceDatabase, RebuildFromTheSampleMakersHoldsEveryMakerGroupAndSection)
{
    // Leave a stale database behind, so that the rebuild has to replace it.
    writeWorkbook(target(), { { "Luminaires", { { "Výrobce" }, { "Skupina" } }, { { std::int64_t { 9 }, std::int64_t { 1 } } } } });
    const std::vector<std::uint8_t> old = readWholeFile(target());

    ASSERT_TRUE(rebuildReferenceDatabase());

    // The queries by which the lamp-system sheet reads the database.
    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
        (std::vector<std::string> { "1001|20001", "1002|20001", "1002|20002" }));
    EXPECT_EQ(queryRows(target(), "SELECT * FROM Lamps ORDER BY [Výrobce],[Skupina] ASC"),
        (std::vector<std::string> { "1001|20011", "1002|20011", "1002|20012" }));
    EXPECT_EQ(queryRows(target(), "SELECT * FROM [Oddíly] ORDER BY [Výrobce],[Podskupina] ASC"),
        (std::vector<std::string> { "1001|20|1|1|Interiérová svítidla", "1001|20|11|3|Světelné zdroje",
            "1002|20|1|1|Interiérová svítidla", "1002|20|2|2|Venkovní a uliční svítidla",
            "1002|20|11|3|Světelné zdroje", "1002|20|12|3|Světelné zdroje" }));

    // The old database is the backup, the temporary file is gone, and the log ends well.
    EXPECT_EQ(readWholeFile(referenceDatabaseBackupPath()), old);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    EXPECT_TRUE(m_services.messageBox.shown.empty());
    ASSERT_FALSE(m_services.log.calls.empty());
    EXPECT_EQ(m_services.log.calls.back(), "line:O.K.");
    EXPECT_TRUE(logHas(m_services.log, "ZEV-1002.xls"));
    // The standard's requirement workbooks are no makers.
    EXPECT_FALSE(logHas(m_services.log, "N12464"));
}

TEST_F(ReferenceDatabase, SecondRebuildKeepsOneBackupThePreviousDatabase)
{
    ASSERT_TRUE(rebuildReferenceDatabase());
    const std::vector<std::uint8_t> first = readWholeFile(target());
    ASSERT_TRUE(rebuildReferenceDatabase());
    EXPECT_EQ(readWholeFile(referenceDatabaseBackupPath()), first);
    int backups = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.path()))
        backups += entry.path().extension() == ".bak" ? 1 : 0;
    EXPECT_EQ(backups, 1);
}

TEST_F(ReferenceDatabase, DamagedWorkbookMidwayKeepsTheOldDatabaseAndSaysSo)
{
    // Sorted after the two sample makers, so the rebuild has written their rows already.
    fs::copy_file(fs::path(KZEV_SOURCE_DIR) / "tests/fixtures/ZEV-0042-damaged.xls", m_folder.path() / "ZEV-1500.xls");
    const std::vector<std::uint8_t> old = readWholeFile(target());

    EXPECT_FALSE(rebuildReferenceDatabase());

    EXPECT_EQ(readWholeFile(target()), old);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    EXPECT_FALSE(fs::exists(referenceDatabaseBackupPath()));
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    const auto& message = m_services.messageBox.shown[0];
    EXPECT_EQ(message.icon, MessageIcon::Error);
    EXPECT_NE(message.text.find("ZEV-1500.xls"), std::string::npos);
    EXPECT_NE(message.text.find("zůstal beze změny"), std::string::npos);
    EXPECT_FALSE(logHas(m_services.log, "O.K."));
}

TEST_F(ReferenceDatabase, FolderWithoutMakersLeavesTheOldDatabase)
{
    for (const char* name : { "ZEV-1001.xls", "ZEV-1002.xls" })
        fs::remove(m_folder.path() / name);
    const std::vector<std::uint8_t> old = readWholeFile(target());

    EXPECT_FALSE(rebuildReferenceDatabase());

    EXPECT_EQ(readWholeFile(target()), old);
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_NE(m_services.messageBox.shown[0].text.find("Nenalezl jsem žádné soubory"), std::string::npos);
    EXPECT_FALSE(logHas(m_services.log, "O.K."));
}

TEST_F(ReferenceDatabase, RepeatedPairsGiveOneRowAndMakersWithoutLampsAreRead)
{
    // A maker of luminaires only; group 20 subgroup 34 met twice, rows without a subgroup skipped.
    const auto n = [](long value) { return DataValue { std::int64_t { value } }; };
    ASSERT_TRUE(writeWorkbook(m_folder.file("ZEV-0007.xls"),
        { { "Luminaires$", { { "Věta" }, { "Skupina" }, { "Podskupina" }, { "Oddíl" } },
              { { n(1), n(20), n(34), n(5) }, { n(2), n(20), n(34), n(5) }, { n(3), n(20), n(0), n(5) },
                  { n(4), n(20), n(34), {} } } },
            { "Oddíly$", { { "Oddíl" }, { "Název" } }, { { n(5), std::string("Zářivková svítidla") } } } }));

    ASSERT_TRUE(rebuildReferenceDatabase());

    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires WHERE [Výrobce]=7"), (std::vector<std::string> { "7|20034" }));
    EXPECT_TRUE(queryRows(target(), "SELECT * FROM Lamps WHERE [Výrobce]=7").empty());
    EXPECT_EQ(queryRows(target(), "SELECT * FROM [Oddíly] WHERE [Výrobce]=7"),
        (std::vector<std::string> { "7|20|34|5|Zářivková svítidla" }));
}

TEST_F(ReferenceDatabase, GroupNumbersNoMakerUsesArePassedOver)
{
    // Damaged cells: a group or subgroup far beyond any real one, even the lowest number there is.
    const auto n = [](long value) { return DataValue { std::int64_t { value } }; };
    ASSERT_TRUE(writeWorkbook(m_folder.file("ZEV-0007.xls"),
        { { "Luminaires$", { { "Věta" }, { "Skupina" }, { "Podskupina" }, { "Oddíl" } },
            { { n(1), n(std::numeric_limits<std::int32_t>::min()), n(1), n(5) }, { n(2), n(20), n(2000000), n(5) },
                { n(3), n(20), n(34), n(5) } } } }));

    ASSERT_TRUE(rebuildReferenceDatabase());

    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires WHERE [Výrobce]=7"), (std::vector<std::string> { "7|20034" }));
}

/** A workbook of maker 7 with luminaires of group 20, subgroup `subgroup`, section 5, and one lamp of subgroup 35. */
bool writeMakerSeven(const std::string& file, long subgroup)
{
    const auto n = [](long value) { return DataValue { std::int64_t { value } }; };
    std::error_code ignored;
    fs::remove(file, ignored);
    return writeWorkbook(file,
        { { "Luminaires$", { { "Věta" }, { "Skupina" }, { "Podskupina" }, { "Oddíl" } },
              { { n(1), n(20), n(subgroup), n(5) }, { n(2), n(20), n(subgroup), n(5) } } },
            { "Lamps$", { { "Věta" }, { "Skupina" }, { "Podskupina" }, { "Oddíl" } }, { { n(1), n(20), n(35), n(5) } } },
            { "Oddíly$", { { "Oddíl" }, { "Název" } }, { { n(5), std::string("ACME Inc.") } } } });
}

TEST_F(ReferenceDatabase, UpdateAfterAnImportReadsThatMakerAgainAndKeepsTheOthers)
{
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 1));
    ASSERT_TRUE(rebuildReferenceDatabase());
    // Luminaires moved to the group of imported ones; a damaged workbook of another maker, which a whole
    // rebuild would stop at, is not read.
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 34));
    fs::copy_file(fs::path(KZEV_SOURCE_DIR) / "tests/fixtures/ZEV-0042-damaged.xls", m_folder.path() / "ZEV-1500.xls");
    const std::vector<std::uint8_t> before = readWholeFile(target());
    m_services.log.calls.clear();

    ASSERT_TRUE(updateReferenceDatabase({ m_folder.file("ZEV-0007.xls"), 7 }));

    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
        (std::vector<std::string> { "7|20034", "1001|20001", "1002|20001", "1002|20002" }));
    EXPECT_EQ(queryRows(target(), "SELECT * FROM Lamps ORDER BY [Výrobce],[Skupina] ASC"),
        (std::vector<std::string> { "7|20035", "1001|20011", "1002|20011", "1002|20012" }));
    EXPECT_EQ(queryRows(target(), "SELECT * FROM [Oddíly] WHERE [Výrobce]=7 ORDER BY [Podskupina] ASC"),
        (std::vector<std::string> { "7|20|34|5|ACME Inc.", "7|20|35|5|ACME Inc." }));
    EXPECT_EQ(queryRows(target(), "SELECT * FROM [Oddíly] WHERE [Výrobce]=1002 ORDER BY [Podskupina] ASC").size(), 4u);
    EXPECT_EQ(readWholeFile(referenceDatabaseBackupPath()), before);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    EXPECT_TRUE(m_services.messageBox.shown.empty());
    ASSERT_FALSE(m_services.log.calls.empty());
    EXPECT_EQ(m_services.log.calls.back(), "line:O.K.");
    EXPECT_FALSE(logHas(m_services.log, "ZEV-1001.xls")) << "only the updated maker is read";
}

TEST_F(ReferenceDatabase, AMakersListOfSheetsThatCannotBeReadKeepsTheOldDatabaseAndSaysWhy)
{
    ASSERT_TRUE(rebuildReferenceDatabase());
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 34));
    const std::vector<std::uint8_t> old = readWholeFile(target());
    const struct {
        const char* name;
        std::string workbook;
        std::function<bool()> run;
    } cases[] = {
        { "rebuild", m_folder.file("ZEV-1001.xls"), [] { return rebuildReferenceDatabase(); } },
        { "update after an import", m_folder.file("ZEV-0007.xls"),
            [this] { return updateReferenceDatabase({ m_folder.file("ZEV-0007.xls"), 7 }); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_services.messageBox.shown.clear();
        m_services.log.calls.clear();
        g_lockedAfterTheOpen = c.workbook;
        g_listReads = 0;
        g_locked = false;
        const bool done = c.run();
        g_lockedAfterTheOpen.clear();
        g_lock.reset();
        ASSERT_TRUE(g_locked) << "the sheets were read once the workbook was open";

        EXPECT_FALSE(done) << "a maker whose sheets nobody could list is not a maker without sheets";
        EXPECT_EQ(readWholeFile(target()), old);
        EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
        ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
        EXPECT_EQ(m_services.messageBox.shown[0].text,
            "Do sešitu " + c.workbook + " právě zapisuje jiný program, nelze jej nyní otevřít. Zkuste to znovu, až "
                                        "zápis skončí.\n\nDatabáze odkazů nebyla obnovena, původní soubor \""
                + target() + "\" zůstal beze změny.");
        EXPECT_FALSE(logHas(m_services.log, "O.K."));
    }
}

TEST_F(ReferenceDatabase, UpdateWithoutADatabaseBuildsAllOfIt)
{
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 34));
    fs::remove(target());

    ASSERT_TRUE(updateReferenceDatabase({ m_folder.file("ZEV-0007.xls"), 7 }));

    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
        (std::vector<std::string> { "7|20034", "1001|20001", "1002|20001", "1002|20002" }));
}

TEST_F(ReferenceDatabase, UpdateOfAnUnreadableDatabaseLeavesItAndSaysSo)
{
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 34));
    std::ofstream(target(), std::ios::binary | std::ios::trunc) << "not a database";
    const std::vector<std::uint8_t> old = readWholeFile(target());

    EXPECT_FALSE(updateReferenceDatabase({ m_folder.file("ZEV-0007.xls"), 7 }));

    EXPECT_EQ(readWholeFile(target()), old);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_NE(m_services.messageBox.shown[0].text.find("zůstal beze změny"), std::string::npos);
}

/** Rounds of updates each of two makers' programs runs at once. */
constexpr int kUpdateRounds = 15;

/**
 * A program importing into a maker's workbook again and again, each time
 * bringing the database up to date, beside one other maker's program:
 * "done", or the round that failed and what it found.
 */
std::string updatesOfAMaker(FakeServices& services, const TempFolder& folder, long maker)
{
    services.messageBox.shown.clear();
    const std::string workbook = folder.file(formatC("ZEV-%04ld.xls", maker));
    const std::string database = folder.file("ZEV-Odkazy.mdb");
    const std::string mine = formatC("%ld|", maker);
    for (int round = 1; round <= kUpdateRounds; ++round) {
        const std::string where = "round " + std::to_string(round) + ": ";
        if (!writeMakerSeven(workbook, 100 + round))
            return where + "cannot write " + workbook;
        if (!updateReferenceDatabase({ workbook, maker })) {
            std::string said = where + "failed";
            for (const auto& message : services.messageBox.shown)
                said += " | " + message.text;
            return said;
        }
        // Whole after each: this maker's luminaires of this round, the other's and the samples' kept.
        const auto rows = queryRows(database, "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC");
        const auto count = [&rows](const std::function<bool(const std::string&)>& which) {
            return std::count_if(rows.begin(), rows.end(), which);
        };
        const std::string own = mine + std::to_string(20000 + 100 + round);
        if (rows.size() != 5 || count([&](const std::string& row) { return row == own; }) != 1
            || count([](const std::string& row) { return row.rfind("100", 0) == 0; }) != 3) {
            std::string said = where + "the database holds";
            for (const std::string& row : rows)
                said += " " + row;
            return said;
        }
    }
    return "done";
}

/** The luminaires of the database once makers 7 and 8 ran all their rounds of updates. */
std::vector<std::string> luminairesAfterAllUpdates()
{
    const std::string last = std::to_string(20000 + 100 + kUpdateRounds);
    return { "7|" + last, "8|" + last, "1001|20001", "1002|20001", "1002|20002" };
}

TEST_F(ReferenceDatabase, UpdatesOfTwoProgramsAtOnceTakeTurnsAndEachLeavesTheDatabaseWhole)
{
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 1));
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0008.xls"), 1));
    ASSERT_TRUE(rebuildReferenceDatabase());
    // Two members importing into their makers' workbooks again and again, each bringing the database up to date.
    test::ChildWork seven([this] { return updatesOfAMaker(m_services, m_folder, 7); });
    test::ChildWork eight([this] { return updatesOfAMaker(m_services, m_folder, 8); });
    EXPECT_EQ(seven.answer(), "done");
    EXPECT_EQ(eight.answer(), "done");

    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
        luminairesAfterAllUpdates());
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
}

/**
 * Another program holding the data folder's turn, as the user when one is
 * given: it takes the turn, says so, and holds it until the test lets it go.
 */
class HeldTurn {
public:
    explicit HeldTurn(const fs::path& folder, const std::optional<test::LocalUser>& user = std::nullopt)
        : m_held(
            [&]() -> std::optional<std::string> {
                // Taken in the other program, where it lasts until that program is let go.
                FolderLock& lock = m_lock.emplace(folder);
                for (int tries = 0; lock.tryTake() != FolderLock::Attempt::taken; ++tries) {
                    if (tries > 500)
                        return std::nullopt;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                return "held";
            },
            user)
    {
    }

    [[nodiscard]] bool held() const { return m_held.held(); }
    void letGo() { m_held.letGo(); }
    [[nodiscard]] bool lettingGo() const { return m_held.lettingGo(); }
    /** Lets it go and waits for it: "held" when it held the turn until then. */
    std::string answer() { return m_held.answer(); }

private:
    std::optional<FolderLock> m_lock;
    test::HeldInChild m_held;
};

/** The window answering while a run waits its turn: each time it does, the step is taken. */
class AnsweringWindow final : public IMessagePump {
public:
    explicit AnsweringWindow(std::function<void()> step)
        : m_step(std::move(step))
    {
    }
    void pump() override { m_step(); }

private:
    std::function<void()> m_step;
};

/** The login name of the user. */
std::string loginName(uid_t user)
{
    const passwd* entry = ::getpwuid(user);
    return entry ? entry->pw_name : std::to_string(user);
}

TEST_F(ReferenceDatabase, AnUpdateWaitsItsTurnAndNamesWhoHoldsItUpOnlyWhenThatTakesLong)
{
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 34));
    // The turn held by another user's program where the machine has one, else by another program of this user's.
    const std::optional<test::Team> team = test::localTeam();
    const std::optional<test::LocalUser> holder = team ? std::optional(team->second) : std::nullopt;
    const std::string holderName = team ? team->second.name : loginName(::geteuid());
    // The team's folder: any member may take its turn.
    if (team) {
        ASSERT_EQ(::chown(m_folder.path().c_str(), 0, team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(m_folder.path().c_str(), 02775), 0) << std::strerror(errno);
    }
    const struct {
        const char* name;
        bool named;
    } cases[] = { { "a short turn: let go at once", false }, { "a long one: let go once the log names it", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_services.log.calls.clear();
        HeldTurn other(m_folder.path(), holder);
        ASSERT_TRUE(other.held()) << other.answer();
        AnsweringWindow window([&] {
            if (!c.named || logHas(m_services.log, "právě obnovuje"))
                other.letGo();
        });
        const ScopedServices answering(Services { nullptr, nullptr, nullptr, &window, nullptr, nullptr });

        EXPECT_TRUE(updateReferenceDatabase({ m_folder.file("ZEV-0007.xls"), 7 }));

        EXPECT_TRUE(other.lettingGo()) << "the run waited";
        EXPECT_EQ(other.answer(), "held");
        EXPECT_TRUE(m_services.messageBox.shown.empty());
        EXPECT_EQ(logHas(m_services.log, "právě obnovuje"), c.named);
        if (c.named) {
            EXPECT_TRUE(logHas(m_services.log,
                "line:Databázi odkazů \"" + target() + "\" právě obnovuje uživatel " + holderName + "; čekám, až skončí."));
        }
        ASSERT_FALSE(m_services.log.calls.empty());
        EXPECT_EQ(m_services.log.calls.back(), "line:O.K.");
    }
}

/** Every file of the folder with its bytes. */
std::map<std::string, std::vector<std::uint8_t>> filesOf(const fs::path& folder)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = readWholeFile(entry.path());
    return files;
}

TEST_F(ReferenceDatabase, ARunWaitingItsTurnKeepsTheFolderItBeganWithWhileTheSettingChanges)
{
    // Another data folder with a maker, a reference database and a backup of its own.
    TempFolder other;
    ASSERT_TRUE(writeMakerSeven(other.file("ZEV-0007.xls"), 34));
    fs::copy_file(target(), other.file("ZEV-Odkazy.mdb"));
    std::ofstream(other.file("ZEV-Odkazy.mdb.bak")) << "the other folder's backup";
    const auto othersFiles = filesOf(other.path());
    const DataLocation team { m_folder.path().string(), "ZEV-", "Excel 8.0" };
    const struct {
        const char* name;
        std::function<bool()> run;
    } cases[] = {
        { "rebuild", [] { return rebuildReferenceDatabase(); } },
        { "update after an import",
            [this] { return updateReferenceDatabase({ m_folder.file("ZEV-1001.xls"), 1001 }); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDataLocation(team);
        const std::vector<std::uint8_t> before = readWholeFile(target());
        m_services.log.calls.clear();
        HeldTurn holder(m_folder.path());
        ASSERT_TRUE(holder.held()) << holder.answer();
        // While the run waits, the user switches the data folder in the settings; then the holder ends.
        bool switched = false;
        AnsweringWindow window([&] {
            if (!switched)
                setDataLocation(DataLocation { other.path().string(), "ZEV-", "Excel 8.0" });
            switched = true;
            holder.letGo();
        });
        const ScopedServices answering(Services { nullptr, nullptr, nullptr, &window, nullptr, nullptr });

        EXPECT_TRUE(c.run());

        EXPECT_EQ(holder.answer(), "held");
        ASSERT_TRUE(switched) << "the window answered while the run waited";
        setDataLocation(team);
        EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
            (std::vector<std::string> { "1001|20001", "1002|20001", "1002|20002" }));
        ASSERT_TRUE(fs::exists(referenceDatabaseBackupPath())) << "the team's old database is the team's backup";
        EXPECT_EQ(readWholeFile(referenceDatabaseBackupPath()), before);
        EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
        EXPECT_EQ(filesOf(other.path()), othersFiles) << "the other folder untouched";
        EXPECT_FALSE(logHas(m_services.log, "ZEV-0007.xls"));
        EXPECT_TRUE(m_services.messageBox.shown.empty());
        ASSERT_FALSE(m_services.log.calls.empty());
        EXPECT_EQ(m_services.log.calls.back(), "line:O.K.");
    }
}

TEST_F(ReferenceDatabase, AnUpdateWritesIntoItsWorkbooksFolderWhenTheSettingMovedSinceThePathWasTaken)
{
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 34));
    const MakerWorkbook workbook { m_folder.file("ZEV-0007.xls"), 7 };
    const std::vector<std::uint8_t> before = readWholeFile(target());
    // The data folder switched to another with a database and a backup of its own, the maker's dialog still open.
    TempFolder other;
    fs::copy_file(target(), other.file("ZEV-Odkazy.mdb"));
    std::ofstream(other.file("ZEV-Odkazy.mdb.bak")) << "the other folder's backup";
    const auto othersFiles = filesOf(other.path());
    setDataLocation(DataLocation { other.path().string(), "ZEV-", "Excel 8.0" });

    EXPECT_TRUE(updateReferenceDatabase(workbook));

    EXPECT_EQ(filesOf(other.path()), othersFiles) << "the other folder untouched";
    setDataLocation(DataLocation { m_folder.path().string(), "ZEV-", "Excel 8.0" });
    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
        (std::vector<std::string> { "7|20034", "1001|20001", "1002|20001", "1002|20002" }));
    EXPECT_EQ(readWholeFile(referenceDatabaseBackupPath()), before);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    EXPECT_TRUE(m_services.messageBox.shown.empty());
}

TEST_F(ReferenceDatabase, AColleagueReadingFindsAWholeDatabaseAtEveryReadWhileItIsRebuilt)
{
    constexpr int kRebuilds = 60;
    const std::string database = target();
    std::atomic<bool> stop { false };
    std::atomic<long> reads { 0 };
    std::atomic<long> missed { 0 };
    // As fast as it can, as a colleague's program opening the database now and then is bound to meet any gap.
    std::thread colleague([&] {
        static constexpr char kHeader[16] = "SQLite format 3";
        while (!stop) {
            char header[16] {};
            const int fd = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::pread(fd, header, sizeof header, 0) != 16 || std::memcmp(header, kHeader, 16) != 0)
                ++missed;
            if (fd >= 0)
                ::close(fd);
            ++reads;
        }
    });
    int done = 0;
    for (int round = 0; round < kRebuilds; ++round)
        done += rebuildReferenceDatabase() ? 1 : 0;
    stop = true;
    colleague.join();

    EXPECT_EQ(done, kRebuilds);
    EXPECT_EQ(missed, 0) << "in " << reads << " reads";
    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
        (std::vector<std::string> { "1001|20001", "1002|20001", "1002|20002" }));
}

TEST_F(ReferenceDatabase, OnlyARunThatHoldsTheTurnRemovesATemporaryFileOfAnotherRun)
{
    const struct {
        const char* name;
        int lockError;
        bool removed;
    } cases[] = {
        { "the turn taken: a crashed run's leftover", 0, true },
        { "a file system that keeps no locks: maybe a live run's file", ENOLCK, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string others = m_folder.file("ZEV-Odkazy$.k3p9x2ma.mdb");
        std::ofstream(others) << "another run's";
        const ScopedFileCallHooks hooks({ {}, {}, c.lockError, 0, 0 });

        EXPECT_TRUE(rebuildReferenceDatabase());

        EXPECT_EQ(!fs::exists(others), c.removed);
        EXPECT_TRUE(m_services.messageBox.shown.empty());
        fs::remove(others);
    }
}

TEST_F(ReferenceDatabase, ATemporaryFileAnotherRunWritesIsKeptOnABtrfsSubvolume)
{
    const fs::path disk = m_folder.path() / "disk";
    fs::create_directory(disk);
    const test::LoopFileSystem btrfs(disk, "btrfs");
    if (!btrfs.mounted())
        GTEST_SKIP() << btrfs.reason();
    // Files of a subvolume have a device of their own; the table of locks names the file system's.
    ASSERT_TRUE(btrfs.subvolume("tym"));
    const fs::path folder = disk / "tym";
    for (const char* name : { "ZEV-1001.xls", "ZEV-1002.xls", "ZEV-Odkazy.mdb" })
        fs::copy_file(m_folder.path() / name, folder / name);
    ScopedDataLocation there { DataLocation { folder.string(), "ZEV-", "Excel 8.0" } };
    const std::string others = (folder / "ZEV-Odkazy$.k3p9x2ma.mdb").string();
    test::HeldWrite writing(others, "CREATE TABLE t(x)", 30);
    ASSERT_TRUE(writing.held());

    EXPECT_TRUE(rebuildReferenceDatabase());

    EXPECT_TRUE(fs::exists(others)) << "another run writes it still";
    EXPECT_TRUE(fs::exists(others + "-journal"));
    EXPECT_TRUE(writing.release());
}

TEST_F(ReferenceDatabase, ALockRefusedForAnotherCauseThanAFileSystemWithoutLocksStopsTheRunBeforeItWrites)
{
    const std::vector<std::uint8_t> old = readWholeFile(target());
    const std::string lockFile = m_folder.file(".kzev.lock");
    const ScopedFileCallHooks hooks({ {}, {}, EINVAL, 0, 0 });

    EXPECT_FALSE(rebuildReferenceDatabase());

    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_services.messageBox.shown[0].text,
        "Zámek složky \"" + lockFile + "\" systém odmítl zamknout. Systém hlásí: " + std::strerror(EINVAL)
            + "\nBez zámku nelze databázi odkazů obnovit tak, aby se nepřepsala s obnovou kolegy. Zkuste to znovu; "
              "odmítá-li systém zámky této složky dál, přesuňte data do složky na disku, který zámky souborů drží."
              "\n\nDatabáze odkazů nebyla obnovena, původní soubor \""
            + target() + "\" zůstal beze změny.");
    EXPECT_EQ(readWholeFile(target()), old);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
}

TEST_F(ReferenceDatabase, WithoutProcTheFolderLockIsMadeAtItsNameAndTheTurnTaken)
{
    const fs::path lockFile = m_folder.path() / ".kzev.lock";
    fs::remove(lockFile);
    const ScopedFileCallHooks noProc({ {}, {}, 0, 0, ENOENT });

    FolderLock lock(m_folder.path());
    EXPECT_EQ(lock.tryTake(), FolderLock::Attempt::taken) << std::strerror(lock.error());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockFile)));
}

TEST_F(ReferenceDatabase, ATemporaryNameTakenAtTheLastMomentIsLeftAndAnotherDrawn)
{
    std::string taken;
    // Another run makes its file under the very name between this run's choice and its create.
    const ScopedFileCallHooks hooks({ [&taken](const char* path) {
                                         const std::string name = fs::path(path).filename().string();
                                         if (taken.empty() && name.starts_with("ZEV-Odkazy$.") && name.ends_with(".mdb")) {
                                             taken = path;
                                             std::ofstream(taken) << "another run's";
                                         }
                                     },
        {}, 0, 0, 0 });

    EXPECT_TRUE(rebuildReferenceDatabase());

    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(readWholeText(taken), "another run's");
    EXPECT_TRUE(m_services.messageBox.shown.empty());
    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
        (std::vector<std::string> { "1001|20001", "1002|20001", "1002|20002" }));
}

TEST_F(ReferenceDatabase, ATemporaryFileAnotherProgramRemovedIsNamedSoNotAMissingFolder)
{
    const std::vector<std::uint8_t> old = readWholeFile(target());
    std::string temporary;
    // Another program removes the new database just before it takes the old one's name.
    const ScopedFileCallHooks hooks({ {}, [&](const char* from, const char* to) {
                                         if (to == target()) {
                                             temporary = from;
                                             ::unlink(from);
                                         }
                                     },
        0, 0, 0 });

    EXPECT_FALSE(rebuildReferenceDatabase());

    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_services.messageBox.shown[0].text,
        "Dočasný soubor \"" + temporary + "\" nelze přejmenovat na \"" + target()
            + "\".\nDočasný soubor mezitím odstranil jiný program.\n\nDatabáze odkazů nebyla obnovena, původní soubor \""
            + target() + "\" zůstal beze změny.");
    EXPECT_EQ(readWholeFile(target()), old);
}

/** What a run whose lock file was replaced while it worked says. */
std::string lockReplacedText(const fs::path& lockFile, const std::string& database)
{
    return "Zámek složky \"" + lockFile.string()
        + "\" během obnovy někdo nahradil jiným, a tak nelze vyloučit, že databázi odkazů současně obnovuje kolega. "
          "Databázi jsem proto nepřepsal; zkuste to znovu.\n\nDatabáze odkazů nebyla obnovena, původní soubor \""
        + database + "\" zůstal beze změny.";
}

TEST_F(ReferenceDatabase, ARunWhoseLockFileWasReplacedMeanwhileLeavesTheDatabaseAndSaysSo)
{
    const std::vector<std::uint8_t> old = readWholeFile(target());
    const fs::path lockFile = m_folder.path() / ".kzev.lock";
    bool replaced = false;
    // Once the run has its turn, another lock file takes the name, as another run's may.
    const ScopedFileCallHooks hooks({ [&](const char* path) {
                                         if (replaced || !fs::path(path).filename().string().starts_with("ZEV-Odkazy$."))
                                             return;
                                         const fs::path other = m_folder.path() / "other.lock";
                                         std::ofstream(other).close();
                                         replaced = std::rename(other.c_str(), lockFile.c_str()) == 0;
                                     },
        {}, 0, 0, 0 });

    EXPECT_FALSE(rebuildReferenceDatabase());

    ASSERT_TRUE(replaced);
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_services.messageBox.shown[0].text, lockReplacedText(lockFile, target()));
    EXPECT_EQ(readWholeFile(target()), old);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
}

TEST_F(ReferenceDatabase, ATemporaryFileSweptBeforeItIsGivenTheDatabasesModeIsNamedSoNotAMissingFolder)
{
    const fs::path lockFile = m_folder.path() / ".kzev.lock";
    struct Case {
        const char* name;
        /** Whether another run's lock file took the name first, as one that sweeps a live run's files does. */
        bool lockReplaced;
        /** The cause the message gives after the file's name. */
        std::string cause;
    };
    const std::vector<Case> cases {
        { "another run took the turn and swept it", true,
            "Zámek složky \"" + lockFile.string()
                + "\" během obnovy někdo nahradil jiným, a tak nelze vyloučit, že databázi odkazů současně obnovuje "
                  "kolega. Databázi jsem proto nepřepsal; zkuste to znovu." },
        { "another program removed it", false, "Dočasný soubor mezitím odstranil jiný program." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_services.messageBox.shown.clear();
        const std::vector<std::uint8_t> old = readWholeFile(target());
        std::string temporary;
        // The new database, written and closed, is removed just before it is opened to be given the old one's mode.
        const ScopedFileCallHooks hooks({ {}, {}, 0, 0, 0, 0, [&](const char* path) {
                                             const std::string name = fs::path(path).filename().string();
                                             if (!temporary.empty() || !name.starts_with("ZEV-Odkazy$.")
                                                 || !name.ends_with(".mdb"))
                                                 return;
                                             temporary = path;
                                             if (c.lockReplaced) {
                                                 const fs::path other = m_folder.path() / "other.lock";
                                                 std::ofstream(other).close();
                                                 fs::rename(other, lockFile);
                                             }
                                             fs::remove(temporary);
                                         } });

        EXPECT_FALSE(rebuildReferenceDatabase());

        ASSERT_FALSE(temporary.empty());
        ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
        const std::string kept = "\n\nDatabáze odkazů nebyla obnovena, původní soubor \"" + target() + "\" zůstal beze změny.";
        EXPECT_EQ(m_services.messageBox.shown[0].text,
            c.lockReplaced ? c.cause + kept
                           : "Dočasnému souboru \"" + temporary + "\" nelze dát skupinu a práva databáze odkazů.\n"
                    + c.cause + kept);
        EXPECT_EQ(readWholeFile(target()), old);
        fs::remove(lockFile);
    }
}

TEST_F(ReferenceDatabase, ABackupCopiedWhereNoLinkMayBeMadeHasTheModeOfTheDatabaseItsBytesCameFrom)
{
    ASSERT_EQ(::chmod(target().c_str(), 0640), 0) << std::strerror(errno);
    const std::vector<std::uint8_t> old = readWholeFile(target());
    const std::string planted = m_folder.file("planted.mdb");
    std::ofstream(planted) << "put in the database's place";
    ASSERT_EQ(::chmod(planted.c_str(), 0606), 0) << std::strerror(errno);
    bool swapped = false;
    // Once the old database is open for the copy, another file with another mode takes its name.
    const ScopedFileCallHooks hooks({ [&](const char* path) {
                                         const std::string name = fs::path(path).filename().string();
                                         if (!swapped && name.starts_with("ZEV-Odkazy$.") && name.ends_with(".bak"))
                                             swapped = std::rename(planted.c_str(), target().c_str()) == 0;
                                     },
        {}, 0, EPERM, 0 });

    EXPECT_TRUE(rebuildReferenceDatabase());

    ASSERT_TRUE(swapped);
    EXPECT_TRUE(logHas(m_services.log, "je kopií databáze odkazů"));
    EXPECT_EQ(readWholeFile(referenceDatabaseBackupPath()), old);
    struct stat backup {};
    ASSERT_EQ(::stat(referenceDatabaseBackupPath().c_str(), &backup), 0) << std::strerror(errno);
    EXPECT_EQ(backup.st_mode & 07777, 0640u);
}

/** The message with the letters that make a temporary file's name its own replaced by "*". */
std::string withoutTheTemporaryName(const std::string& text)
{
    static const std::regex letters(R"(ZEV-Odkazy\$\.[a-z0-9]{8}\.mdb)");
    return std::regex_replace(text, letters, "ZEV-Odkazy$$.*.mdb");
}

TEST_F(ReferenceDatabase, AFullDiskIsNamedAndTheOldDatabaseStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can mount a small disk";
    const fs::path folder = m_folder.path() / "disk";
    fs::create_directory(folder);
    const std::string temporary = (folder / "ZEV-Odkazy$.*.mdb").string();
    const struct {
        const char* name;
        int pagesLeft;
        std::string failure;
    } cases[] = {
        { "no room for the temporary file", 0,
            "Nemohl jsem vytvořit dočasný soubor\n\"" + temporary + "\",\nproto nemohu pokračovat." },
        // Two pages take the new file's header and the journal that writes it, not a journal of a table as well.
        { "room for the temporary file, none for its tables", 2,
            "Nemohl jsem vytvořit tabulku \"Luminaires\"\nv dočasném souboru\n\"" + temporary
                + "\",\nproto nemohu pokračovat." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_services.messageBox.shown.clear();
        const test::SmallDisk disk(folder, "256k");
        if (!disk.mounted() && disk.error() == EPERM)
            GTEST_SKIP() << "no right to mount a small disk here";
        ASSERT_TRUE(disk.mounted()) << std::strerror(disk.error());
        for (const char* name : { "ZEV-1001.xls", "ZEV-1002.xls", "ZEV-Odkazy.mdb" })
            fs::copy_file(m_folder.path() / name, folder / name);
        ScopedDataLocation there { DataLocation { folder.string(), "ZEV-", "Excel 8.0" } };
        disk.fill(c.pagesLeft);
        const std::string database = referenceDatabasePath();
        const std::vector<std::uint8_t> old = readWholeFile(database);

        EXPECT_FALSE(rebuildReferenceDatabase());

        ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
        EXPECT_EQ(withoutTheTemporaryName(m_services.messageBox.shown[0].text),
            c.failure + "\nNa disku není dost volného místa.\n\nDatabáze odkazů nebyla obnovena, původní soubor \""
                + database + "\" zůstal beze změny.");
        EXPECT_EQ(readWholeFile(database), old);
        EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    }
}

/** A data folder the team shares: two members and a user outside the team run rebuilds in it. */
class SharedReferenceDatabase : public ReferenceDatabase {
protected:
    void SetUp() override
    {
        m_team = test::localTeam();
        if (!m_team)
            GTEST_SKIP() << "only the superuser can make the team's users";
    }

    /** The folder the team's with that mode, and in it the database of the owner, the team's with that mode; no backup. */
    void share(mode_t folderMode, uid_t owner, mode_t mode)
    {
        ASSERT_EQ(::chown(m_folder.path().c_str(), 0, m_team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(m_folder.path().c_str(), folderMode), 0) << std::strerror(errno);
        fs::copy_file(kShippedData / "ZEV-Odkazy.mdb", target(), fs::copy_options::overwrite_existing);
        ASSERT_EQ(::chown(target().c_str(), owner, m_team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(target().c_str(), mode), 0) << std::strerror(errno);
        fs::remove(referenceDatabaseBackupPath());
    }

    /** Runs a rebuild, or the update of a maker, as the user with the umask: "done" or "failed", and the messages shown. */
    std::string rebuildAs(const test::LocalUser& user, bool update, mode_t mask = 022)
    {
        return test::ChildWork(
            [&] {
                ::umask(mask);
                return ranAndSaid(update);
            },
            user)
            .answer();
    }

    /** Runs a rebuild, or the update of a maker, here: "done" or "failed", and the messages shown. */
    std::string ranAndSaid(bool update)
    {
        m_services.messageBox.shown.clear();
        const bool done
            = update ? updateReferenceDatabase({ m_folder.file("ZEV-1001.xls"), 1001 }) : rebuildReferenceDatabase();
        std::string said = done ? "done" : "failed";
        for (const auto& message : m_services.messageBox.shown)
            said += "|" + message.text;
        return withoutTheTemporaryName(said);
    }

    /** What the user may do with the file: "r" or "-", then "w" or "-". */
    static std::string rightsOn(const test::LocalUser& user, const std::string& file)
    {
        return test::ChildWork(
            [&] {
                const int reads = ::open(file.c_str(), O_RDONLY);
                const int writes = ::open(file.c_str(), O_WRONLY);
                return std::string(reads >= 0 && ::close(reads) == 0 ? "r" : "-")
                    + (writes >= 0 && ::close(writes) == 0 ? "w" : "-");
            },
            user)
            .answer();
    }

    /** Whether the system lets a user link only files he may read and write, so a backup of another's is a copy. */
    static bool linksOnlyOwnFiles()
    {
        std::string setting;
        std::getline(std::ifstream("/proc/sys/fs/protected_hardlinks"), setting);
        return setting == "1";
    }

    /** Whether the user may open the database so: "opened", or why not. */
    std::string mayOpen(const test::LocalUser& user, int flags)
    {
        return test::ChildWork(
            [&] {
                const int fd = ::open(target().c_str(), flags);
                return std::string(fd >= 0 && ::close(fd) == 0 ? "opened" : std::strerror(errno));
            },
            user)
            .answer();
    }

    static struct stat statusOf(const std::string& file)
    {
        struct stat status {};
        EXPECT_EQ(::stat(file.c_str(), &status), 0) << file << ": " << std::strerror(errno);
        return status;
    }

    std::optional<test::Team> m_team;
};

TEST_F(SharedReferenceDatabase, ARebuildOrAnUpdateByAMemberKeepsTheTeamsGroupAndMode)
{
    const struct {
        const char* name;
        bool update;
        mode_t mask;
    } cases[] = {
        { "a rebuild", false, 022 },
        { "an update", true, 022 },
        { "a rebuild by a member whose files are private", false, 077 },
        { "an update by a member whose files are private", true, 077 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the set-group bit a new file takes the member's own group.
        share(0775, m_team->second.uid, 0664);
        EXPECT_EQ(rebuildAs(m_team->first, c.update, c.mask), "done");
        const struct stat rebuilt = statusOf(target());
        EXPECT_EQ(rebuilt.st_uid, m_team->first.uid) << "a new database";
        EXPECT_EQ(rebuilt.st_gid, m_team->group);
        EXPECT_EQ(rebuilt.st_mode & 07777, 0664u);
        EXPECT_EQ(statusOf(referenceDatabaseBackupPath()).st_uid, m_team->second.uid) << "the old one is the backup";
        EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    }
    // One outside the team may not give the file the team's group: the database is rebuilt, and the user told.
    share(0777, m_team->second.uid, 0666);
    const struct group* team = ::getgrgid(m_team->group);
    EXPECT_EQ(rebuildAs(m_team->outsider, false),
        "done|Soubor " + target() + " je uložen, ale nemá už skupinu " + (team ? team->gr_name : "?")
            + ", kterou měl dřív: členové skupiny jej nemusí moci měnit.");
    EXPECT_EQ(statusOf(target()).st_gid, m_team->outsider.gid);
}

TEST_F(SharedReferenceDatabase, OneWhoMayOnlyReadTheFolderHoldsNoMembersUpdateOrRebuildUp)
{
    share(02775, m_team->first.uid, 0664);
    ASSERT_EQ(rebuildAs(m_team->first, false), "done");
    // One outside the team, holding every lock it can take on all of the folder it may open.
    test::ReaderLocks outsider({ { "folder", m_folder.path() }, { "database", target() },
                                   { "lock file", m_folder.path() / ".kzev.lock" } },
        m_team->outsider);
    ASSERT_TRUE(outsider.holding());

    EXPECT_EQ(rebuildAs(m_team->second, true), "done");
    EXPECT_EQ(rebuildAs(m_team->second, false), "done");

    EXPECT_EQ(outsider.release(),
        "|folder: flock-ex ofd-rd posix-rd|database: flock-ex ofd-rd posix-rd|lock file: not opened");
}

TEST_F(SharedReferenceDatabase, AColleaguesLeftoverTemporaryFileInAStickyFolderIsInNobodysWay)
{
    share(01777, m_team->first.uid, 0664);
    // A crashed rebuild of the colleague's left its file where the folder lets nobody else remove it.
    const std::string leftover = m_folder.file("ZEV-Odkazy$.mdb");
    std::ofstream(leftover) << "x";
    ASSERT_EQ(::chown(leftover.c_str(), m_team->second.uid, m_team->second.gid), 0);

    EXPECT_EQ(rebuildAs(m_team->first, false), "done");
    EXPECT_EQ(rebuildAs(m_team->first, true), "done");

    EXPECT_EQ(temporaryFiles(), std::vector<std::string> { "ZEV-Odkazy$.mdb" });
    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
        (std::vector<std::string> { "1001|20001", "1002|20001", "1002|20002" }));
}

TEST_F(SharedReferenceDatabase, AFailureNamesItsCauseAndTheOldDatabaseStays)
{
    const std::string backup = referenceDatabaseBackupPath();
    const std::string kept = "\n\nDatabáze odkazů nebyla obnovena, původní soubor \"" + target() + "\" zůstal beze změny.";
    const std::string stickyFolder = " a složka má příznak sticky: cizí soubor v ní smí přejmenovat, nahradit nebo "
                                     "smazat jen jeho vlastník nebo vlastník složky.";
    const auto stickyRule = [&](const std::string& file) {
        return "Soubor \"" + file + "\" patří uživateli " + m_team->second.name + stickyFolder
            + " Databázi odkazů teď může obnovit tento uživatel; aby to mohl kdokoli z týmu, odeberte složce příznak "
              "sticky (chmod -t).";
    };
    // Where the database and its backup have two owners, neither may replace both.
    const auto twoOwners = [&](const std::string& file, const test::LocalUser& database, const test::LocalUser& old) {
        return "Soubor \"" + file + "\" patří uživateli " + m_team->second.name + stickyFolder
            + " Databáze odkazů patří uživateli " + database.name + " a její záloha uživateli " + old.name
            + ", a tak ji teď může obnovit jen vlastník složky, uživatel root; aby to mohl kdokoli z týmu, odeberte "
              "složce příznak sticky (chmod -t).";
    };
    const auto notReplaced = "failed|Dočasný soubor \"" + m_folder.file("ZEV-Odkazy$.*.mdb") + "\" nelze přejmenovat na \""
        + target() + "\".\n";
    const auto backupNotKept
        = "failed|Zálohu databáze odkazů \"" + target() + "\" nelze uložit jako \"" + backup + "\".\n";
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t owner;
        std::optional<uid_t> backupOwner;
        std::string message;
    } cases[] = {
        { "a folder the member may not write", 0755, m_team->second.uid, std::nullopt,
            "failed|Nemohl jsem vytvořit dočasný soubor\n\"" + m_folder.file("ZEV-Odkazy$.*.mdb")
                + "\",\nproto nemohu pokračovat.\nChybí oprávnění k zápisu do složky." + kept },
        { "a colleague's database in a sticky folder", 01777, m_team->second.uid, std::nullopt,
            notReplaced + stickyRule(target()) + kept },
        { "a colleague's database and backup in a sticky folder", 01777, m_team->second.uid, m_team->second.uid,
            notReplaced + stickyRule(target()) + kept },
        { "a colleague's backup in a sticky folder", 01777, m_team->first.uid, m_team->second.uid,
            backupNotKept + twoOwners(backup, m_team->first, m_team->second) + kept },
        { "a colleague's database and the member's backup in a sticky folder", 01777, m_team->second.uid,
            m_team->first.uid, notReplaced + twoOwners(target(), m_team->second, m_team->first) + kept },
    };
    for (const bool update : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (update ? ", an update" : ", a rebuild"));
            share(c.folderMode, c.owner, 0664);
            if (c.backupOwner) {
                fs::copy_file(target(), backup);
                ASSERT_EQ(::chown(backup.c_str(), *c.backupOwner, m_team->group), 0);
            }
            const std::vector<std::uint8_t> old = readWholeFile(target());

            EXPECT_EQ(rebuildAs(m_team->first, update), c.message);

            EXPECT_EQ(readWholeFile(target()), old);
            EXPECT_EQ(statusOf(target()).st_uid, c.owner);
            EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
        }
    }
}

/** Sets or clears the flag that keeps the file from any change; false where the file system has no such flag. */
bool setImmutable(const std::string& file, bool on)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
        && (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        ::close(fd);
    return set;
}

TEST_F(SharedReferenceDatabase, ABackupThatCannotTakeItsNameIsNamedWithWhatIsWrongAndWhatToDo)
{
    const std::string backup = referenceDatabaseBackupPath();
    const std::string start = "failed|Zálohu databáze odkazů \"" + target() + "\" nelze uložit jako \"" + backup + "\".\n";
    const std::string kept = "\n\nDatabáze odkazů nebyla obnovena, původní soubor \"" + target() + "\" zůstal beze změny.";
    const struct {
        const char* name;
        bool folder; // else an unchangeable file
        std::string cause;
    } cases[] = {
        { "a folder", true,
            "Na místě zálohy \"" + backup + "\" stojí složka, a tu záloha nahradit nemůže. Složku přesuňte nebo "
                "přejmenujte a databázi odkazů obnovte znovu." },
        { "an immutable backup", false,
            "Záloha \"" + backup + "\" je chráněna proti změnám (příznak immutable nebo append-only), a tak ji nelze "
                "nahradit. Příznak smí odebrat správce systému (chattr -i -a \"" + backup + "\"); pak databázi odkazů "
                "obnovte znovu." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        share(0775, m_team->second.uid, 0664);
        if (c.folder) {
            fs::create_directory(backup);
        } else if (fs::copy_file(target(), backup); !setImmutable(backup, true)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": this file system keeps no immutable flag\n";
            fs::remove(backup);
            continue;
        }
        const std::vector<std::uint8_t> old = readWholeFile(target());

        EXPECT_EQ(rebuildAs(m_team->first, false), start + c.cause + kept);

        EXPECT_EQ(readWholeFile(target()), old);
        EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
        if (!c.folder) {
            EXPECT_TRUE(setImmutable(backup, false));
        }
        fs::remove_all(backup);
    }
}

TEST_F(SharedReferenceDatabase, TheOwnerOfADatabaseOutsideTheTeamStillReadsItsBackupCopiedByAMember)
{
    if (!linksOnlyOwnFiles())
        GTEST_SKIP() << "the system lets anyone link another user's file";
    // The team may only read his database: the member may not link it, the backup is a copy of the member's.
    share(0777, m_team->outsider.uid, 0640);
    const std::vector<std::uint8_t> old = readWholeFile(target());
    if (!test::giveAccessList(target(), { { 0x01, 6 }, { 0x04, 4 }, { 0x20, 0 } }))
        GTEST_SKIP() << "this file system keeps no access lists";

    EXPECT_EQ(rebuildAs(m_team->first, false), "done");

    const std::string backup = referenceDatabaseBackupPath();
    EXPECT_NE(statusOf(backup).st_uid, m_team->outsider.uid) << "a copy";
    EXPECT_EQ(readWholeFile(backup), old);
    EXPECT_EQ(rightsOn(m_team->outsider, backup), "r-") << "the owner reads his backup";
    EXPECT_EQ(rightsOn(m_team->second, backup), "r-")
        << "the team reads it as before, and writes it no more than before";
}

TEST_F(SharedReferenceDatabase, ABackupCopiedForItsOwnerKeepsTheReadOfAUserAnEmptyMaskLeftToTheOthers)
{
    if (!linksOnlyOwnFiles())
        GTEST_SKIP() << "the system lets anyone link another user's file";
    // His private group's, under an empty mask: the system reads no list, the group it names reads as the others
    // do, his group not at all.
    share(02777, m_team->second.uid, 0604);
    ASSERT_EQ(::chown(target().c_str(), m_team->second.uid, m_team->second.gid), 0) << std::strerror(errno);
    if (!test::giveAccessList(target(),
            { { 0x01, 6 }, { 0x04, 6 }, { 0x08, 6, m_team->outsider.gid }, { 0x10, 0 }, { 0x20, 4 } }))
        GTEST_SKIP() << "this file system keeps no access lists";

    EXPECT_EQ(rebuildAs(m_team->first, false), "done");

    const std::string backup = referenceDatabaseBackupPath();
    EXPECT_EQ(statusOf(backup).st_uid, m_team->first.uid) << "a copy";
    EXPECT_EQ(rightsOn(m_team->second, backup), "r-") << "the owner reads his backup";
    EXPECT_EQ(rightsOn(m_team->outsider, backup), "r-") << "the group it names reads it as before";
}

TEST_F(SharedReferenceDatabase, ABackupCopiedInTheTeamsGroupLetsTheMembersReadItAsTheyReadTheDatabase)
{
    if (!linksOnlyOwnFiles())
        GTEST_SKIP() << "the system lets anyone link another user's file";
    const test::DroppedMember colleague("kzevclen5");
    ASSERT_TRUE(colleague.user().has_value());
    // His private group's: the rest of the team reads it as the others do.
    share(02777, m_team->second.uid, 0664);
    ASSERT_EQ(::chown(target().c_str(), m_team->second.uid, m_team->second.gid), 0) << std::strerror(errno);

    EXPECT_EQ(rebuildAs(m_team->first, false), "done");

    const std::string backup = referenceDatabaseBackupPath();
    EXPECT_EQ(statusOf(backup).st_uid, m_team->first.uid) << "a copy";
    EXPECT_EQ(rightsOn(*colleague.user(), backup), "r-") << "a member reads the backup as he read the database";
    EXPECT_EQ(rightsOn(m_team->outsider, backup), "r-") << "and nobody writes it who could not write the database";
}

TEST_F(SharedReferenceDatabase, ARunKilledAsItReplacesTheDatabaseLeavesItWholeWithTheTeamsGroupAndMode)
{
    // Without the set-group bit a database made anew would take the member's own group.
    share(0775, m_team->second.uid, 0664);
    const std::vector<std::uint8_t> old = readWholeFile(target());
    const std::string database = target();

    EXPECT_EQ(test::ChildWork(
                  [&] {
                      // The run ends there and then, as its new database is about to take the old one's name.
                      const ScopedFileCallHooks killed(
                          { {}, [&database](const char*, const char* to) { if (database == to) ::_exit(0); }, 0, 0, 0 });
                      return std::string(rebuildReferenceDatabase() ? "done" : "failed");
                  },
                  m_team->first)
                  .answer(),
        "");

    ASSERT_TRUE(fs::exists(target())) << "the database is there after the run was killed";
    EXPECT_EQ(readWholeFile(target()), old);
    EXPECT_EQ(rebuildAs(m_team->first, false), "done");
    const struct stat rebuilt = statusOf(target());
    EXPECT_EQ(rebuilt.st_gid, m_team->group);
    EXPECT_EQ(rebuilt.st_mode & 07777, 0664u);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {}) << "the killed run's file removed";
}

TEST_F(SharedReferenceDatabase, WhereNoHardLinkMayBeMadeTheBackupIsACopyAndTheLogSaysSo)
{
    if (!linksOnlyOwnFiles())
        GTEST_SKIP() << "the system lets anyone link another user's file";
    // A colleague's database the member may replace but not write: the system lets the member link it not.
    share(0775, m_team->second.uid, 0644);
    const std::vector<std::uint8_t> old = readWholeFile(target());

    EXPECT_EQ(test::ChildWork(
                  [&] {
                      m_services.log.calls.clear();
                      std::string said = rebuildReferenceDatabase() ? "done" : "failed";
                      for (const std::string& call : m_services.log.calls) {
                          if (call.find(".bak") != std::string::npos)
                              said += "|" + call;
                      }
                      return said;
                  },
                  m_team->first)
                  .answer(),
        "done|line:Záloha \"" + referenceDatabaseBackupPath()
            + "\" je kopií databáze odkazů: pevný odkaz na databázi v této složce vytvořit nelze.");

    EXPECT_EQ(readWholeFile(referenceDatabaseBackupPath()), old);
    const struct stat backup = statusOf(referenceDatabaseBackupPath());
    EXPECT_EQ(backup.st_gid, m_team->group);
    EXPECT_EQ(backup.st_mode & 07777, 0644u);
    const struct stat rebuilt = statusOf(target());
    EXPECT_EQ(rebuilt.st_gid, m_team->group);
    // The team still only reads it; its owner, named in its list where he would lose a right, still writes it.
    const std::optional<AccessList> rights = AccessList::ofPath(target().c_str(), rebuilt);
    ASSERT_TRUE(rights);
    EXPECT_EQ(rights->rightsOf(ACL_GROUP_OBJ), 4);
    EXPECT_EQ(rights->rightsOf(ACL_OTHER), 4);
    EXPECT_EQ(rights->rightsOf(ACL_USER, m_team->second.uid).value_or(rebuilt.st_uid == m_team->second.uid ? 6 : 0), 6);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
}

TEST_F(SharedReferenceDatabase, UpdatesAtOnceTakeTurnsOnALockFileMadeWhileOnlyTheFoldersOwnerMayWriteIt)
{
    const fs::path lockFile = m_folder.path() / ".kzev.lock";
    const struct {
        const char* name;
        std::optional<test::LocalUser> seven;
        std::optional<test::LocalUser> eight;
    } cases[] = {
        { "two members", m_team->first, m_team->second },
        { "a member and the lock file's owner", m_team->first, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The administrator's own folder, rebuilt once: the lock file is theirs alone.
        fs::remove(lockFile);
        ASSERT_EQ(::chown(m_folder.path().c_str(), 0, 0), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(m_folder.path().c_str(), 0755), 0) << std::strerror(errno);
        ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 1));
        ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0008.xls"), 1));
        ASSERT_TRUE(rebuildReferenceDatabase());
        ASSERT_EQ(statusOf(lockFile.string()).st_mode & 07777, 0200u);
        // Then opened to the team, the lock file left as it was.
        ASSERT_EQ(::chown(m_folder.path().c_str(), 0, m_team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(m_folder.path().c_str(), 02775), 0) << std::strerror(errno);
        ASSERT_EQ(::chown(target().c_str(), 0, m_team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(target().c_str(), 0664), 0) << std::strerror(errno);

        test::ChildWork seven([this] { return updatesOfAMaker(m_services, m_folder, 7); }, c.seven);
        test::ChildWork eight([this] { return updatesOfAMaker(m_services, m_folder, 8); }, c.eight);
        EXPECT_EQ(seven.answer(), "done");
        EXPECT_EQ(eight.answer(), "done");

        EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
            luminairesAfterAllUpdates());
        EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    }
}

/** Another program holding the lock of the file, opened for writing where its user may; "held" once let go. */
test::HeldInChild heldLockOf(const fs::path& file, const test::LocalUser& user)
{
    return test::HeldInChild(
        [file]() -> std::optional<std::string> {
            // Left open: the lock lasts as long as the program.
            const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                return std::nullopt;
            return "held";
        },
        user);
}

TEST_F(SharedReferenceDatabase, OneWhoMayOnlyReadTheFolderHoldsNoRunUpWhateverTheLockFilesPast)
{
    const fs::path lockFile = m_folder.path() / ".kzev.lock";
    const test::LocalUser administrator { "root", 0, 0 };
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t lockOwner;
        mode_t lockMode;
        test::LocalUser holder;
        test::LocalUser runner;
        mode_t fitting;
    } cases[] = {
        { "an outsider owns the lock file", 02775, m_team->outsider.uid, 0220, m_team->outsider, m_team->first,
            0220 },
        { "anyone may write the lock file, as when the folder was open to all", 02775, 0, 0222, m_team->outsider,
            m_team->first, 0220 },
        { "the folder's owner alone may write it now, the team could before", 02755, 0, 0220, m_team->second,
            administrator, 0200 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        share(c.folderMode, m_team->first.uid, 0664);
        fs::remove(lockFile);
        std::ofstream(lockFile).close();
        ASSERT_EQ(::chown(lockFile.c_str(), c.lockOwner, m_team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(lockFile.c_str(), c.lockMode), 0) << std::strerror(errno);
        test::HeldInChild holder = heldLockOf(lockFile, c.holder);
        ASSERT_TRUE(holder.held()) << holder.answer();

        EXPECT_EQ(rebuildAs(c.runner, true), "done");

        // The lock file is one the folder's writers alone may open now.
        const struct stat now = statusOf(lockFile.string());
        EXPECT_EQ(now.st_uid, c.runner.uid);
        EXPECT_EQ(now.st_gid, m_team->group);
        EXPECT_EQ(now.st_mode & 07777, c.fitting);
        EXPECT_EQ(holder.answer(), "held");
    }
}

TEST_F(SharedReferenceDatabase, ALinkOrAPipeAtTheLockFilesNameIsReplacedOrTheRunStopsSayingWhoClearsIt)
{
    const fs::path lockFile = m_folder.path() / ".kzev.lock";
    const test::LocalUser administrator { "root", 0, 0 };
    const std::string stopped = "failed|Zámek složky \"" + lockFile.string()
        + "\" do ní nepatří: je to odkaz nebo jiný než obyčejný soubor, nebo má vlastníka či práva, s nimiž by jej mohl "
          "otevřít i ten, kdo do složky zapisovat nesmí, anebo jej nemohou otevřít všichni, kdo smějí. Složka má příznak "
          "sticky, a tak jej smí nahradit nebo smazat jen jeho vlastník (uživatel "
        + m_team->outsider.name + ") nebo vlastník složky (uživatel root). Dokud jej jeden z nich nesmaže (rm \""
        + lockFile.string()
        + "\"), nelze databázi odkazů obnovit tak, aby se nepřepsala s obnovou kolegy; nový zámek pak program "
          "vytvoří sám.\n\nDatabáze odkazů nebyla obnovena, původní soubor \""
        + target() + "\" zůstal beze změny.";
    const struct {
        const char* name;
        mode_t folderMode;
        bool link; // else a named pipe
        test::LocalUser runner;
        std::string said;
        /** A file system whose renames always replace what has the name. */
        bool renamesReplace = false;
    } cases[] = {
        { "a link an outsider put in a sticky folder", 01777, true, m_team->first, stopped },
        { "a pipe an outsider put in a sticky folder", 01777, false, m_team->first, stopped },
        { "a link in a sticky folder, its owner's run", 01777, true, administrator, "done" },
        { "a link in the team's folder", 02775, true, m_team->first, "done" },
        { "a link in a sticky folder where renames always replace", 01777, true, m_team->first, stopped, true },
        { "a link in the team's folder where renames always replace", 02775, true, m_team->first, "done", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        share(c.folderMode, m_team->first.uid, 0664);
        const std::vector<std::uint8_t> old = readWholeFile(target());
        fs::remove(lockFile);
        if (c.link)
            ASSERT_EQ(::symlink("/dev/null", lockFile.c_str()), 0) << std::strerror(errno);
        else
            ASSERT_EQ(::mkfifo(lockFile.c_str(), 0666), 0) << std::strerror(errno);
        ASSERT_EQ(::lchown(lockFile.c_str(), m_team->outsider.uid, m_team->outsider.gid), 0) << std::strerror(errno);
        const ScopedFileCallHooks hooks({ {}, {}, 0, 0, 0, c.renamesReplace ? EINVAL : 0 });

        EXPECT_EQ(rebuildAs(c.runner, false), c.said);

        if (c.said == "done") {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockFile)));
        } else {
            EXPECT_EQ(readWholeFile(target()), old);
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(lockFile)));
        }
        EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    }
}

/** Lets the user write the folder through its access list, beside its owner, group and others as its mode says;
    false where the file system keeps no access lists. */
bool letInByAccessList(const fs::path& folder, uid_t user)
{
    struct stat status {};
    EXPECT_EQ(::stat(folder.c_str(), &status), 0) << std::strerror(errno);
    const auto rights = [&status](int shift) { return static_cast<std::uint16_t>((status.st_mode >> shift) & 7); };
    return test::giveAccessList(
        folder, { { 0x01, rights(6) }, { 0x02, 7, user }, { 0x04, rights(3) }, { 0x10, 7 }, { 0x20, rights(0) } });
}

TEST_F(SharedReferenceDatabase, EveryoneWhoMayWriteTheFolderHasHisTurnWhateverTheLockFilesPast)
{
    const fs::path lockFile = m_folder.path() / ".kzev.lock";
    const test::LocalUser administrator { "root", 0, 0 };
    const struct {
        const char* name;
        uid_t folderOwner;
        gid_t folderGroup;
        mode_t folderMode;
        bool accessList; // the outsider let in by the folder's access list
        std::optional<test::LocalUser> lockOwner; // none: no lock file
        mode_t lockMode;
        test::LocalUser runner;
        test::LocalUser next;
    } cases[] = {
        { "the folder's owner outside its group, after a member's lock file", m_team->outsider.uid, m_team->group,
            02775, false, m_team->first, 0220, m_team->outsider, m_team->second },
        { "root's lock file in a user's own folder", m_team->outsider.uid, m_team->outsider.gid, 0755, false,
            administrator, 0200, m_team->outsider, administrator },
        { "a user let in by an access list, alone", 0, m_team->group, 02775, true, std::nullopt, 0, m_team->outsider,
            m_team->first },
        { "a user let in by an access list, after a member's lock file", 0, m_team->group, 02775, true,
            m_team->first, 0220, m_team->outsider, m_team->second },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        share(c.folderMode, c.folderOwner, 0664);
        ASSERT_EQ(::chown(m_folder.path().c_str(), c.folderOwner, c.folderGroup), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(m_folder.path().c_str(), c.folderMode), 0) << std::strerror(errno);
        ASSERT_EQ(::chown(target().c_str(), c.folderOwner, c.folderGroup), 0) << std::strerror(errno);
        if (c.accessList && !letInByAccessList(m_folder.path(), m_team->outsider.uid))
            continue; // this file system keeps no access lists
        fs::remove(lockFile);
        if (c.lockOwner) {
            std::ofstream(lockFile).close();
            ASSERT_EQ(::chown(lockFile.c_str(), c.lockOwner->uid, c.folderGroup), 0) << std::strerror(errno);
            ASSERT_EQ(::chmod(lockFile.c_str(), c.lockMode), 0) << std::strerror(errno);
        }

        EXPECT_EQ(rebuildAs(c.runner, true), "done");
        // The lock file it left serves the other writers too.
        EXPECT_EQ(rebuildAs(c.next, true), "done");
        EXPECT_EQ(rebuildAs(c.runner, true), "done");
        EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
    }
}

TEST_F(SharedReferenceDatabase, AUserOfTheAccessListAndAMemberUpdatingAtOnceEachKeepTheirUpdates)
{
    share(02775, 0, 0664);
    if (!letInByAccessList(m_folder.path(), m_team->outsider.uid))
        GTEST_SKIP() << "this file system keeps no access lists";
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 1));
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0008.xls"), 1));
    ASSERT_EQ(rebuildAs(m_team->first, false), "done");

    test::ChildWork seven([this] { return updatesOfAMaker(m_services, m_folder, 7); }, m_team->first);
    test::ChildWork eight([this] { return updatesOfAMaker(m_services, m_folder, 8); }, m_team->outsider);
    EXPECT_EQ(seven.answer(), "done");
    EXPECT_EQ(eight.answer(), "done");

    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
        luminairesAfterAllUpdates());
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
}

/** The lines of the calculation log, each written to the pipe as it comes. */
class PipedLog final : public ICalcLog {
public:
    explicit PipedLog(int fd)
        : m_fd(fd)
    {
    }
    void addLine(const std::string& text) override
    {
        const std::string line = text + "\n";
        (void)!::write(m_fd, line.data(), line.size());
    }
    void addText(const std::string&) override { }
    void clear() override { }

private:
    int m_fd;
};

/** A run in another program, as the user, whose calculation log the test reads as it comes. */
class RunWithLog {
public:
    RunWithLog(const std::function<std::string()>& run, const test::LocalUser& user)
    {
        EXPECT_EQ(::pipe(m_lines), 0);
        m_run = std::make_unique<test::ChildWork>(
            [this, run] {
                PipedLog log(m_lines[1]);
                services().log = &log;
                return run();
            },
            user);
        ::close(m_lines[1]);
    }
    ~RunWithLog() { ::close(m_lines[0]); }
    RunWithLog(const RunWithLog&) = delete;
    RunWithLog& operator=(const RunWithLog&) = delete;

    /** The log until a line has the text, or until the run ends. */
    std::string logUntil(const std::string& text)
    {
        char c = 0;
        while (m_said.find(text) == std::string::npos && ::read(m_lines[0], &c, 1) == 1)
            m_said += c;
        return m_said;
    }
    std::string answer() { return m_run->answer(); }

private:
    int m_lines[2] { -1, -1 };
    std::unique_ptr<test::ChildWork> m_run;
    std::string m_said;
};

/**
 * A run of a member in another program that stops where its file call hooks
 * first call hold, until let go.
 */
class HeldRun {
public:
    /** The hooks of the run, given what holds it. */
    using Hooks = std::function<FileCallHooks(const std::function<void()>& hold)>;

    HeldRun(const std::function<std::string()>& run, const Hooks& hooks, const test::LocalUser& user)
    {
        EXPECT_EQ(::pipe(m_atHold), 0);
        EXPECT_EQ(::pipe(m_go), 0);
        m_run = std::make_unique<test::ChildWork>(
            [this, run, hooks] {
                bool held = false;
                const std::function<void()> hold = [&] {
                    if (held)
                        return;
                    held = true;
                    char byte = 's';
                    (void)!::write(m_atHold[1], &byte, 1);
                    (void)!::read(m_go[0], &byte, 1);
                };
                const ScopedFileCallHooks scoped(hooks(hold));
                return run();
            },
            user);
        // The reading end stays open here too, so that letting go of a run that ended first writes into the pipe
        // rather than raising SIGPIPE.
        ::close(m_atHold[1]);
    }
    ~HeldRun()
    {
        (void)answer();
        ::close(m_atHold[0]);
        ::close(m_go[0]);
    }
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;

    /** Waits until it is held; false when it ended first. */
    bool held()
    {
        char byte = 0;
        return ::read(m_atHold[0], &byte, 1) == 1;
    }
    /** Lets it go on; false when it could not be told. */
    bool letGo()
    {
        if (m_go[1] < 0)
            return false;
        const bool told = ::write(m_go[1], "g", 1) == 1;
        ::close(m_go[1]);
        m_go[1] = -1;
        return told;
    }
    /** Lets it go on and waits for its end: what it said. */
    std::string answer()
    {
        (void)letGo();
        if (m_said.empty())
            m_said = m_run->answer();
        return m_said;
    }

private:
    int m_atHold[2] { -1, -1 };
    int m_go[2] { -1, -1 };
    std::unique_ptr<test::ChildWork> m_run;
    std::string m_said;
};

/** Holds a run as its new database is about to take the old one's name. */
HeldRun::Hooks atTheRenameOnto(const std::string& database)
{
    return [database](const std::function<void()>& hold) {
        FileCallHooks hooks;
        hooks.beforeRename = [database, hold](const char*, const char* to) {
            if (database == to)
                hold();
        };
        return hooks;
    };
}

/** Holds a run in its turn as it first opens the maker's workbook to read, its new database begun. */
FileCallHooks atTheWorkbook(const std::function<void()>& hold)
{
    FileCallHooks hooks;
    hooks.beforeReadOpen = [hold](const char* path) {
        if (fs::path(path).filename() == "ZEV-1001.xls")
            hold();
    };
    return hooks;
}

TEST_F(SharedReferenceDatabase, RightsChangedJustAfterARunsLastCheckLoseNoUpdate)
{
    share(02775, m_team->first.uid, 0664);
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 1));
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0008.xls"), 1));
    ASSERT_EQ(rebuildAs(m_team->first, false), "done") << "the first member's lock file";
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 2));
    ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0008.xls"), 2));
    const std::string database = target();

    // The second member's update stops as its new database is about to take the old one's name.
    HeldRun second([&] { return std::string(updateReferenceDatabase({ m_folder.file("ZEV-0008.xls"), 8 }) ? "done" : "failed"); },
        atTheRenameOnto(database), m_team->second);
    ASSERT_TRUE(second.held()) << "the second member's update reached its rename";

    // An administrator opens the folder to all: the first member's lock file no longer fits it.
    ASSERT_EQ(::chmod(m_folder.path().c_str(), 02777), 0) << std::strerror(errno);
    RunWithLog first(
        [&] {
            return std::string(updateReferenceDatabase({ m_folder.file("ZEV-0007.xls"), 7 }) ? "done" : "failed");
        },
        m_team->first);
    // Until the first member's run waits, saying for whom, or ends.
    const std::string said = first.logUntil("čekám");
    ASSERT_TRUE(second.letGo());

    EXPECT_EQ(second.answer(), "done");
    EXPECT_EQ(first.answer(), "done");
    EXPECT_NE(said.find("právě obnovuje uživatel " + m_team->second.name + "; čekám"), std::string::npos) << said;
    EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires WHERE [Výrobce]<1000 ORDER BY [Výrobce] ASC"),
        (std::vector<std::string> { "7|20002", "8|20002" }));
}

TEST_F(SharedReferenceDatabase, AnUpdateWhoseWriteRightIsOffWhileAColleagueHoldsTheTurnWritesNothing)
{
    const fs::path folder = m_folder.path();
    const uid_t second = m_team->second.uid;
    const std::vector<test::AccessListEntry> noList { { 0x01, 7 }, { 0x04, 7 }, { 0x20, 5 } };
    const bool listsKept = test::giveAccessList(folder, noList);
    const struct {
        const char* name;
        bool byList;
        std::function<bool()> takeRight;
    } cases[] = {
        { "the team's right taken by chmod", false, [&] { return ::chmod(folder.c_str(), 02755) == 0; } },
        { "the second member's taken by an access list", true,
            [&] {
                return test::giveAccessList(folder, { { 0x01, 7 }, { 0x02, 5, second }, { 0x04, 7 }, { 0x10, 7 }, { 0x20, 5 } });
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.byList && !listsKept) {
            std::cout << "[ SKIPPED  ] " << c.name << ": this file system keeps no access lists\n";
            continue;
        }
        share(02775, m_team->first.uid, 0664);
        ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 1));
        ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0008.xls"), 1));
        ASSERT_EQ(rebuildAs(m_team->first, false), "done");
        ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0007.xls"), 2));
        ASSERT_TRUE(writeMakerSeven(m_folder.file("ZEV-0008.xls"), 2));
        const std::string database = target();

        // The first member's update holds the turn, stopped as its new database is about to take the name.
        HeldRun first(
            [&] { return std::string(updateReferenceDatabase({ m_folder.file("ZEV-0007.xls"), 7 }) ? "done" : "failed"); },
            atTheRenameOnto(database), m_team->first);
        ASSERT_TRUE(first.held()) << "the first member's update reached its rename";

        // The second member's right is off as his update looks, and back before it would make its file.
        ASSERT_TRUE(c.takeRight());
        HeldRun late(
            [&] {
                m_services.messageBox.shown.clear();
                std::string said = updateReferenceDatabase({ m_folder.file("ZEV-0008.xls"), 8 }) ? "done" : "failed";
                for (const auto& message : m_services.messageBox.shown)
                    said += "|" + message.text;
                return withoutTheTemporaryName(said);
            },
            [](const std::function<void()>& hold) {
                FileCallHooks hooks;
                hooks.beforeExclusiveCreate = [hold](const char* path) {
                    if (fs::path(path).filename().string().starts_with("ZEV-Odkazy$"))
                        hold();
                };
                return hooks;
            },
            m_team->second);
        const bool reachedCreate = late.held();
        if (c.byList) {
            ASSERT_TRUE(test::giveAccessList(folder, noList));
        }
        ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
        if (reachedCreate) {
            ASSERT_TRUE(late.letGo());
        }
        ASSERT_TRUE(first.letGo());

        EXPECT_EQ(first.answer(), "done");
        EXPECT_EQ(late.answer(),
            "failed|Nemohl jsem vytvořit dočasný soubor\n\"" + m_folder.file("ZEV-Odkazy$.*.mdb")
                + "\",\nproto nemohu pokračovat.\nChybí oprávnění k zápisu do složky.\n\nDatabáze odkazů nebyla "
                  "obnovena, původní soubor \"" + database + "\" zůstal beze změny.");
        EXPECT_EQ(queryRows(database, "SELECT * FROM Luminaires WHERE [Výrobce]<1000 ORDER BY [Výrobce] ASC"),
            (std::vector<std::string> { "7|20002", "8|20001" }))
            << "the first member's update kept, the second's refused";
    }
}

TEST_F(SharedReferenceDatabase, AnUpdateInAFolderOnAReadOnlyMountSaysItIsReadOnlyNotThatARightIsWanting)
{
    share(02775, m_team->first.uid, 0664);
    ASSERT_EQ(rebuildAs(m_team->first, false), "done");
    const std::vector<std::uint8_t> old = readWholeFile(target());
    // The folder shown again read-only over itself: every member may write it by its rights, none there.
    const std::string folder = m_folder.path().string();
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount here: " << std::strerror(errno);
    const auto unmount = std::unique_ptr<const char, void (*)(const char*)>(
        folder.c_str(), [](const char* at) { ::umount2(at, MNT_DETACH); });
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);

    const std::string said = rebuildAs(m_team->second, true);

    EXPECT_NE(said.find("Složka je jen pro čtení."), std::string::npos) << said;
    EXPECT_EQ(said.find("Chybí oprávnění"), std::string::npos) << said;
    EXPECT_EQ(readWholeFile(target()), old);
}

TEST_F(SharedReferenceDatabase, AUserTheMaskKeepsToReadingStillOnlyReadsWhenARebuildNamesTheOwner)
{
    // The second member named with read and write (or his team), the mask letting him read alone; or letting
    // nobody named do anything, where the system lets him do what the others may (read).
    const struct {
        const char* name;
        test::AccessListEntry named;
        std::uint16_t mask;
    } cases[] = {
        { "a mask of reading", { 0x02, 6, m_team->second.uid }, 4 },
        { "his team named under a mask of reading", { 0x08, 6, m_team->group }, 4 },
        { "an empty mask", { 0x02, 6, m_team->second.uid }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder owner's database in a group of the first member's own: his rebuild can give it neither its
        // owner nor the team's rights, and names its owner in its list.
        share(02775, m_team->outsider.uid, 0664);
        ASSERT_EQ(::chown(m_folder.path().c_str(), m_team->outsider.uid, m_team->group), 0);
        ASSERT_EQ(::chown(target().c_str(), m_team->outsider.uid, m_team->first.gid), 0);
        if (!test::giveAccessList(
                target(), { { 0x01, 6 }, c.named, { 0x04, 4 }, { 0x10, c.mask }, { 0x20, 4 } }))
            GTEST_SKIP() << "this file system keeps no access lists";
        ASSERT_EQ(mayOpen(m_team->second, O_RDONLY), "opened");
        ASSERT_NE(mayOpen(m_team->second, O_WRONLY), "opened");

        EXPECT_EQ(rebuildAs(m_team->first, false), "done");

        EXPECT_EQ(statusOf(target()).st_uid, m_team->first.uid);
        EXPECT_EQ(mayOpen(m_team->outsider, O_RDWR), "opened") << "its owner keeps what he had";
        EXPECT_EQ(mayOpen(m_team->second, O_RDONLY), "opened");
        EXPECT_NE(mayOpen(m_team->second, O_WRONLY), "opened") << "the mask made for the owner widens nobody's right";
    }
}

TEST_F(SharedReferenceDatabase, RunsKilledWhileReplacingTheLockFileLeaveNothingTheNextRunKeeps)
{
    const fs::path lockFile = m_folder.path() / ".kzev.lock";
    share(02775, m_team->first.uid, 0664);
    for (const test::LocalUser& member : { m_team->first, m_team->second }) {
        // A lock file anyone may open: the run replaces it, and is killed as its new one is to take the name.
        fs::remove(lockFile);
        std::ofstream(lockFile).close();
        ASSERT_EQ(::chmod(lockFile.c_str(), 0666), 0);
        EXPECT_EQ(test::ChildWork(
                      [&] {
                          const ScopedFileCallHooks killed({ {},
                              [](const char*, const char* to) {
                                  if (std::string(to) == ".kzev.lock")
                                      ::_exit(0);
                              },
                              0, 0, 0 });
                          return std::string(rebuildReferenceDatabase() ? "done" : "failed");
                      },
                      member)
                      .answer(),
            "");
    }
    const auto lockFiles = [&] {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.path())) {
            if (entry.path().filename().string().rfind(".kzev.lock", 0) == 0)
                found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto leftovers = lockFiles();
    ASSERT_EQ(std::count_if(leftovers.begin(), leftovers.end(),
                  [](const std::string& name) { return std::isdigit(static_cast<unsigned char>(name[11])) != 0; }),
        2)
        << "each killed run left its new lock file";

    EXPECT_EQ(rebuildAs(m_team->first, true), "done");

    EXPECT_EQ(lockFiles(), std::vector<std::string> { ".kzev.lock" });
}

TEST_F(SharedReferenceDatabase, AJournalPlantedByAMemberTheAccessListKeepsFromWritingTheWorkbookIsNeverPlayedBack)
{
    share(02775, m_team->first.uid, 0664);
    const std::string workbook = m_folder.file("ZEV-1001.xls");
    ASSERT_EQ(::chown(workbook.c_str(), m_team->first.uid, m_team->group), 0) << std::strerror(errno);
    // Its owner and a user the list names write it; the team's group only reads it, though its group bits (the
    // mask) show write.
    if (!test::giveAccessList(workbook, { { 0x01, 6 }, { 0x02, 6, m_team->outsider.uid }, { 0x04, 4 }, { 0x10, 6 }, { 0x20, 4 } }))
        GTEST_SKIP() << "this file system keeps no access lists";
    ASSERT_EQ(statusOf(workbook).st_mode & 0777, 0664u);
    ASSERT_EQ(rebuildAs(m_team->first, false), "done");
    // The second member forges the journal of a write cut short that, played back, gives the maker's luminaires
    // group 99.
    const std::string journal = workbook + "-journal";
    ASSERT_TRUE(test::ranInAnotherProgram("import sqlite3, shutil, sys, os\n" + test::pythonAsUser(3)
            + "copy = sys.argv[1] + '.kopie'\n"
              "shutil.copyfile(sys.argv[1], copy)\n"
              "c = sqlite3.connect(copy, isolation_level=None)\n"
              "c.execute('UPDATE [Luminaires$] SET Skupina = 99')\n"
              "c.execute('PRAGMA synchronous=OFF')\n"
              "c.execute('BEGIN IMMEDIATE')\n"
              "c.execute('UPDATE [Luminaires$] SET Skupina = 98')\n"
              "shutil.copyfile(copy + '-journal', sys.argv[2])\n"
              "os._exit(0)\n",
        { workbook, journal, m_team->second.name, std::to_string(m_team->second.uid),
            std::to_string(m_team->second.gid) }));
    ASSERT_EQ(statusOf(journal).st_uid, m_team->second.uid);
    const std::vector<std::uint8_t> workbookBefore = readWholeFile(workbook);
    const std::vector<std::uint8_t> databaseBefore = readWholeFile(target());

    for (const bool update : { false, true }) {
        SCOPED_TRACE(update ? "an update" : "a rebuild");
        EXPECT_EQ(rebuildAs(m_team->first, update),
            "failed|Sešit " + workbook + " nelze otevřít: vedle něj leží soubor " + journal
                + ", který nepatří vlastníkovi sešitu (zanechal jej jiný uživatel). Sešit zůstal beze změny; soubor "
                  "může odstranit jeho vlastník nebo správce.\n\nDatabáze odkazů nebyla obnovena, původní soubor \""
                + target() + "\" zůstal beze změny.");
        EXPECT_EQ(readWholeFile(workbook), workbookBefore);
        EXPECT_EQ(readWholeFile(target()), databaseBefore);
        EXPECT_TRUE(fs::exists(journal));
    }
}

TEST_F(SharedReferenceDatabase, OnAFileSystemWithoutAccessListsTheFolderOwnersLockFileServesTheMembersToTheEnd)
{
    // A ramfs keeps no access lists; a FUSE folder (bindfs) keeps them but lets nobody in by them.
    for (const bool fuse : { false, true }) {
        SCOPED_TRACE(fuse ? "bindfs" : "ramfs");
        TempFolder scratch;
        ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
        std::optional<test::SmallDisk> disk;
        std::optional<test::FuseMount> mount;
        // FUSE mounts only on an empty folder.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.path()))
            fs::remove_all(entry.path());
        if (fuse)
            mount.emplace(scratch.path(), m_folder.path());
        else
            disk.emplace(m_folder.path(), std::string {}, true);
        if (mount && !mount->mounted()) {
            std::cout << "[ SKIPPED  ] bindfs: " << mount->reason() << "\n";
            continue;
        }
        if (disk && !disk->mounted()) {
            std::cout << "[ SKIPPED  ] ramfs: no right to mount a file system without access lists here: "
                      << std::strerror(disk->error()) << "\n";
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(kShippedData))
            fs::copy_file(entry.path(), m_folder.path() / entry.path().filename());
        // The folder's owner stands outside its group: a lock file of a member's could let him in only by an
        // access list.
        share(02775, m_team->first.uid, 0664);
        ASSERT_EQ(::chown(m_folder.path().c_str(), m_team->outsider.uid, m_team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(m_folder.path().c_str(), 02775), 0) << std::strerror(errno);

        const std::string first = rebuildAs(m_team->first, true);
        EXPECT_EQ(first.rfind("failed|", 0), 0u) << first;
        EXPECT_NE(first.find("vlastník složky (uživatel " + m_team->outsider.name + ")"), std::string::npos) << first;

        EXPECT_EQ(rebuildAs(m_team->outsider, true), "done");
        EXPECT_EQ(rebuildAs(m_team->first, true), "done");
        EXPECT_EQ(rebuildAs(m_team->second, false), "done");
        EXPECT_EQ(rebuildAs(m_team->second, true), "done");
        EXPECT_EQ(rebuildAs(m_team->first, false), "done");
        EXPECT_EQ(rebuildAs(m_team->outsider, false), "done") << "the folder's owner still has his turn";
        EXPECT_EQ(statusOf((m_folder.path() / ".kzev.lock").string()).st_uid, m_team->outsider.uid);
        EXPECT_EQ(queryRows(target(), "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC"),
            (std::vector<std::string> { "1001|20001", "1002|20001", "1002|20002" }));
        EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});

        // A database only he and the team may read, rebuilt by a member, would leave him out: refused, naming him.
        ASSERT_EQ(::chown(target().c_str(), m_team->outsider.uid, m_team->group), 0);
        ASSERT_EQ(::chmod(target().c_str(), 0660), 0);
        const std::string refused = rebuildAs(m_team->second, false);
        EXPECT_EQ(refused.rfind("failed|Databáze odkazů \"" + target() + "\" patří uživateli " + m_team->outsider.name, 0),
            0u) << refused;
        EXPECT_EQ(test::ChildWork(
                      [&] {
                          const int fd = ::open(target().c_str(), O_RDWR);
                          return std::string(fd >= 0 && ::close(fd) == 0 ? "rw" : std::strerror(errno));
                      },
                      m_team->outsider)
                      .answer(),
            "rw");
    }
}

TEST_F(SharedReferenceDatabase, AMemberTheGroupListNoLongerNamesKeepsTheTurnHisRunHoldsAndTheOtherWaits)
{
    test::DroppedMember dropped;
    if (!dropped.user())
        GTEST_SKIP() << "the machine will not list another member in the team";
    share(02775, m_team->first.uid, 0664);
    // His run makes the lock file and stops in its turn.
    HeldRun his([this] { return ranAndSaid(true); }, atTheWorkbook, *dropped.user());
    ASSERT_TRUE(his.held()) << his.answer();
    ASSERT_EQ(statusOf((m_folder.path() / ".kzev.lock").string()).st_uid, dropped.user()->uid);
    // An administrator takes him out of the team; his program keeps the group.
    ASSERT_TRUE(dropped.drop());

    RunWithLog other([this] { return ranAndSaid(false); }, m_team->second);
    const std::string said = other.logUntil("čekám");

    EXPECT_EQ(his.answer(), "done");
    EXPECT_EQ(other.answer(), "done");
    EXPECT_NE(said.find("právě obnovuje uživatel " + dropped.user()->name + "; čekám"), std::string::npos) << said;
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
}

TEST_F(SharedReferenceDatabase, ARunWhoseLockFileWasReplacedMidUpdateSaysSoWhileAnotherRunKeepsItsFiles)
{
    const fs::path lockFile = m_folder.path() / ".kzev.lock";
    share(02775, m_team->first.uid, 0664);
    HeldRun first([this] { return ranAndSaid(true); }, atTheWorkbook, m_team->first);
    ASSERT_TRUE(first.held()) << first.answer();
    const std::vector<std::string> itsFiles = temporaryFiles();
    ASSERT_FALSE(itsFiles.empty());
    // Its lock file goes, as when someone clears the folder: the next run makes a new one and takes a turn on it.
    ASSERT_TRUE(fs::remove(lockFile));

    EXPECT_EQ(rebuildAs(m_team->second, false), "done");
    EXPECT_EQ(temporaryFiles(), itsFiles) << "the stopped run's files are its own still";
    const std::vector<std::uint8_t> rebuilt = readWholeFile(target());

    EXPECT_EQ(first.answer(), "failed|" + lockReplacedText(lockFile, target()));
    EXPECT_EQ(readWholeFile(target()), rebuilt);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
}

TEST_F(SharedReferenceDatabase, AClaimKeptByOneTheFoldersListNoLongerLetsInHoldsNoMembersRunUp)
{
    share(02775, m_team->first.uid, 0664);
    ASSERT_EQ(rebuildAs(m_team->first, false), "done");
    if (!letInByAccessList(m_folder.path(), m_team->outsider.uid))
        GTEST_SKIP() << "this file system keeps no access lists";
    // While the list lets him in, he takes the claim to replace the lock file and keeps it.
    const fs::path folder = m_folder.path();
    test::HeldInChild claim(
        [folder]() -> std::optional<std::string> {
            static std::unique_ptr<FolderLock> kept;
            kept = std::make_unique<FolderLock>(folder);
            if (kept->pin() != FolderLock::Attempt::taken)
                return std::nullopt;
            return "claimed";
        },
        m_team->outsider);
    ASSERT_TRUE(claim.held());
    ASSERT_TRUE(test::giveAccessList(folder, { { 0x01, 7 }, { 0x04, 7 }, { 0x20, 5 } }));

    EXPECT_EQ(rebuildAs(m_team->first, false), "done");
    EXPECT_EQ(rebuildAs(m_team->second, true), "done");
    EXPECT_EQ(claim.answer(), "claimed");
    EXPECT_EQ(temporaryFiles(), std::vector<std::string> {});
}

TEST_F(SharedReferenceDatabase, TheDatabaseKeepsItsAccessListAcrossARebuild)
{
    share(02775, m_team->first.uid, 0660);
    if (!letInByAccessList(m_folder.path(), m_team->outsider.uid))
        GTEST_SKIP() << "this file system keeps no access lists";
    // Besides the team, a user and a group the list names may read and write it.
    ASSERT_TRUE(test::giveAccessList(target(),
        { { 0x01, 6 }, { 0x02, 6, m_team->outsider.uid }, { 0x04, 6 }, { 0x08, 6, m_team->outsider.gid },
            { 0x10, 6 }, { 0x20, 0 } }));
    const auto listOf = [this] {
        const struct stat status = statusOf(target());
        return AccessList::ofPath(target().c_str(), status);
    };
    const std::optional<AccessList> before = listOf();
    ASSERT_TRUE(before && before->named());

    for (const bool update : { false, true }) {
        SCOPED_TRACE(update ? "an update" : "a rebuild");
        EXPECT_EQ(rebuildAs(m_team->second, update), "done");
        EXPECT_EQ(listOf(), before);
        EXPECT_EQ(statusOf(target()).st_gid, m_team->group);
        // The user the lists name, who may write the folder, updates it in his turn.
        EXPECT_EQ(rebuildAs(m_team->outsider, true), "done");
        EXPECT_EQ(listOf(), before);
    }
}

TEST_F(SharedReferenceDatabase, TheTeamsRightsComeBackWhenTheFoldersGroupChangesAndReturns)
{
    share(02775, m_team->first.uid, 0664);
    ASSERT_EQ(rebuildAs(m_team->first, false), "done");
    const auto folderOf = [this](gid_t group) {
        ASSERT_EQ(::chown(m_folder.path().c_str(), 0, group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(m_folder.path().c_str(), 02775), 0) << std::strerror(errno);
    };
    // The folder is another group's for a while: its member rebuilds, the database is his group's.
    folderOf(m_team->outsider.gid);
    std::string said = rebuildAs(m_team->outsider, false);
    EXPECT_EQ(said.rfind("done", 0), 0u) << said;
    EXPECT_EQ(statusOf(target()).st_gid, m_team->outsider.gid);
    EXPECT_EQ(statusOf(target()).st_mode & 07777, 0664u);
    // Back to the team: a member's rebuild gives the team the rights it had.
    folderOf(m_team->group);
    said = rebuildAs(m_team->first, false);
    EXPECT_EQ(said.rfind("done", 0), 0u) << said;
    EXPECT_EQ(statusOf(target()).st_gid, m_team->group);
    EXPECT_EQ(statusOf(target()).st_mode & 07777, 0664u);
    EXPECT_EQ(rebuildAs(m_team->second, true), "done");
    EXPECT_EQ(rebuildAs(m_team->first, false), "done");
    EXPECT_EQ(statusOf(target()).st_mode & 07777, 0664u);
}

TEST_F(SharedReferenceDatabase, EveryMemberReadsAndUpdatesAfterARebuildWhateverRightsTheTeamHadLost)
{
    // What a change of the folder's group during a rebuild, and back, could leave: the database of another group
    // or the team's without rights. One the team may not even read has its rights from the folder's group.
    const struct {
        const char* name;
        uid_t owner;
        bool otherGroup;
        mode_t mode;
        std::uint16_t team;
    } cases[] = {
        { "another group's database", m_team->first.uid, true, 0604, 4 },
        { "the team's database without the team's rights", m_team->first.uid, false, 0604, 4 },
        { "the team's database nobody of the team may read", 0, false, 0600, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file each time: the copy below would keep the access list an earlier rebuild gave the old one.
        fs::remove(target());
        share(02775, m_team->first.uid, c.mode);
        ASSERT_EQ(::chown(target().c_str(), c.owner, c.otherGroup ? m_team->outsider.gid : m_team->group), 0);
        ASSERT_EQ(::chmod(target().c_str(), c.mode), 0);
        EXPECT_EQ(rebuildAs(m_team->second, false), "done");
        EXPECT_EQ(statusOf(target()).st_gid, m_team->group);
        const struct stat rebuilt = statusOf(target());
        const std::optional<AccessList> rights = AccessList::ofPath(target().c_str(), rebuilt);
        ASSERT_TRUE(rights);
        EXPECT_EQ(rights->rightsOf(ACL_GROUP_OBJ), c.team) << "the team has at least what others have";
        EXPECT_EQ(rights->rightsOf(ACL_OTHER), c.mode & 07);
        EXPECT_EQ(rebuildAs(m_team->first, true), "done");
        EXPECT_EQ(rebuildAs(m_team->second, true), "done");
    }
}

TEST_F(SharedReferenceDatabase, AFolderMountedSoThatItsFilesShowOrKeepNotTheirOwnerOrRightsIsNamedAsTheCause)
{
    const struct {
        const char* name;
        std::string options;
    } cases[] = {
        { "every file shown as one member's", "--force-user=" + m_team->first.name },
        { "every file shown open to all", "--perms=a+rw" },
        // The member sees every file as his own: nothing he makes shows another owner.
        { "every file shown as the caller's", "--mirror=" + m_team->second.name },
        { "every file shown as the caller's, to him alone", "--mirror-only=" + m_team->second.name },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
        const fs::path source = scratch.path() / "source";
        const fs::path folder = scratch.path() / "data";
        fs::copy(m_folder.path(), source);
        ASSERT_EQ(::chown(source.c_str(), 0, m_team->group), 0);
        ASSERT_EQ(::chmod(source.c_str(), 02775), 0);
        const std::vector<std::uint8_t> old = readWholeFile(source / "ZEV-Odkazy.mdb");
        test::FuseMount fuse(source, folder, c.options);
        if (!fuse.mounted())
            GTEST_SKIP() << fuse.reason();
        const ScopedDataLocation location { DataLocation { folder.string(), "ZEV-", "Excel 8.0" } };
        // Not the folder's rights nor a lock file to remove: the mount is the cause, and its options what to change.
        const std::string said = rebuildAs(m_team->second, false);
        EXPECT_EQ(said.rfind("failed|Souborový systém složky \"" + folder.string() + "\"", 0), 0u) << said;
        EXPECT_NE(said.find(c.options.substr(0, c.options.find('='))), std::string::npos) << said;
        EXPECT_EQ(readWholeFile(source / "ZEV-Odkazy.mdb"), old);
    }
}

TEST_F(SharedReferenceDatabase, InHisOwnFolderMirroredToHimAMemberLeavesAColleaguesDatabaseHis)
{
    TempFolder scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const fs::path source = scratch.path() / "source";
    const fs::path folder = scratch.path() / "data";
    fs::copy(m_folder.path(), source);
    // The folder is the second member's, shown as it is; the first member's database is shown as his too.
    ASSERT_EQ(::chown(source.c_str(), m_team->second.uid, m_team->group), 0);
    ASSERT_EQ(::chmod(source.c_str(), 02775), 0);
    const fs::path database = source / "ZEV-Odkazy.mdb";
    ASSERT_EQ(::chown(database.c_str(), m_team->first.uid, m_team->group), 0);
    ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
    const std::vector<std::uint8_t> old = readWholeFile(database);
    test::FuseMount fuse(source, folder, "--mirror=" + m_team->second.name);
    if (!fuse.mounted())
        GTEST_SKIP() << fuse.reason();
    const ScopedDataLocation location { DataLocation { folder.string(), "ZEV-", "Excel 8.0" } };

    const std::string said = rebuildAs(m_team->second, false);

    EXPECT_EQ(said.rfind("failed|Dočasnému souboru", 0), 0u) << said;
    EXPECT_NE(said.find("Soubor leží na připojení FUSE \"" + folder.string() + "\" (zdroj \"" + source.string() + "\")"),
        std::string::npos)
        << said;
    EXPECT_EQ(readWholeFile(database), old);
    EXPECT_EQ(statusOf(database.string()).st_uid, m_team->first.uid);
}

TEST_F(SharedReferenceDatabase, OnAMountThatGivesAMembersNewFilesToAColleagueHisOwnDatabaseStaysHis)
{
    TempFolder scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const fs::path source = scratch.path() / "source";
    const fs::path folder = scratch.path() / "data";
    fs::copy(m_folder.path(), source);
    ASSERT_EQ(::chown(source.c_str(), 0, m_team->group), 0);
    ASSERT_EQ(::chmod(source.c_str(), 02775), 0);
    const fs::path database = source / "ZEV-Odkazy.mdb";
    ASSERT_EQ(::chown(database.c_str(), m_team->second.uid, m_team->group), 0);
    ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
    const std::vector<std::uint8_t> old = readWholeFile(database);
    // The second member's files are shown as they are, and what he makes there is the first member's.
    test::FuseMount fuse(source, folder, "--map=" + m_team->first.name + "/" + m_team->second.name);
    if (!fuse.mounted())
        GTEST_SKIP() << fuse.reason();
    const ScopedDataLocation location { DataLocation { folder.string(), "ZEV-", "Excel 8.0" } };

    const std::string said = rebuildAs(m_team->second, false);

    EXPECT_NE(said.find("Soubor leží na připojení FUSE \"" + folder.string() + "\" (zdroj \"" + source.string() + "\")"),
        std::string::npos)
        << said;
    EXPECT_EQ(readWholeFile(database), old);
    EXPECT_EQ(statusOf(database.string()).st_uid, m_team->second.uid);
}

TEST_F(SharedReferenceDatabase, OnAFuseFolderTheTeamTakesTurnsWhateverAccessListItsSourceKeeps)
{
    TempFolder source;
    fs::copy(m_folder.path(), source.path());
    ASSERT_EQ(::chown(source.path().c_str(), 0, m_team->group), 0);
    ASSERT_EQ(::chmod(source.path().c_str(), 02775), 0);
    // The list names a user FUSE will not let in by it: the folder's writers are those its mode says.
    if (!test::giveAccessList(source.path(),
            { { 0x01, 7 }, { 0x02, 7, m_team->outsider.uid }, { 0x04, 7 }, { 0x10, 7 }, { 0x20, 5 } }))
        GTEST_SKIP() << "this file system keeps no access lists";
    // FUSE mounts only on an empty folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.path()))
        fs::remove_all(entry.path());
    test::FuseMount fuse(source.path(), m_folder.path());
    if (!fuse.mounted())
        GTEST_SKIP() << fuse.reason();
    EXPECT_EQ(rebuildAs(m_team->first, false), "done");
    EXPECT_EQ(rebuildAs(m_team->second, true), "done");
    EXPECT_EQ(rebuildAs(m_team->first, true), "done");
}

TEST_F(SharedReferenceDatabase, TheFolderOwnersDatabaseRebuiltByAMemberIsStillHisToReadAndWrite)
{
    // The folder's owner, outside the team, made the database.
    share(02775, m_team->outsider.uid, 0664);
    ASSERT_EQ(::chown(m_folder.path().c_str(), m_team->outsider.uid, m_team->group), 0);
    const auto mayOpen = [this](const test::LocalUser& user) {
        return test::ChildWork(
            [&] {
                const int fd = ::open(target().c_str(), O_RDWR);
                return std::string(fd >= 0 && ::close(fd) == 0 ? "rw" : std::strerror(errno));
            },
            user)
            .answer();
    };
    EXPECT_EQ(rebuildAs(m_team->first, false), "done");
    EXPECT_EQ(mayOpen(m_team->outsider), "rw");
    EXPECT_EQ(mayOpen(m_team->second), "rw");
    EXPECT_EQ(statusOf(target()).st_mode & 07707, 0604u) << "others gain nothing";
    EXPECT_EQ(rebuildAs(m_team->outsider, true), "done");
    EXPECT_EQ(rebuildAs(m_team->second, true), "done");
    EXPECT_EQ(mayOpen(m_team->outsider), "rw");
}

TEST_F(SharedReferenceDatabase, ARebuildGivingTheTeamItsRightsBackGivesANamedUserNoRightHisListMaskedOut)
{
    // The team's rights and a named user's, all masked out of the list (as a chmod 0604 of a file with a list does).
    share(02775, m_team->first.uid, 0604);
    if (!test::giveAccessList(
            target(), { { 0x01, 6 }, { 0x02, 6, m_team->outsider.uid }, { 0x04, 6 }, { 0x10, 0 }, { 0x20, 4 } }))
        GTEST_SKIP() << "this file system keeps no access lists";
    // An empty mask keeps the system from reading the list: the named user reads as others do, and writes not.
    ASSERT_EQ(mayOpen(m_team->outsider, O_RDONLY), "opened");
    ASSERT_NE(mayOpen(m_team->outsider, O_WRONLY), "opened");
    EXPECT_EQ(rebuildAs(m_team->second, false), "done");
    EXPECT_EQ(mayOpen(m_team->outsider, O_RDONLY), "opened");
    EXPECT_NE(mayOpen(m_team->outsider, O_WRONLY), "opened");
    EXPECT_EQ(rebuildAs(m_team->first, true), "done");
    EXPECT_EQ(rebuildAs(m_team->second, true), "done");
}

TEST_F(SharedReferenceDatabase, ARebuildGivesTheTeamNoRightTheMaskTookFromIt)
{
    // The team's entry gives read and write, the mask (as a chmod of a file with a list sets it) less.
    const struct {
        const char* name;
        std::uint16_t mask;
    } cases[] = { { "a mask of read alone", 4 }, { "an empty mask: the team has the others' rights", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        share(02775, m_team->first.uid, 0664);
        if (!test::giveAccessList(target(), { { 0x01, 6 }, { 0x04, 6 }, { 0x10, c.mask }, { 0x20, 4 } }))
            GTEST_SKIP() << "this file system keeps no access lists";
        ASSERT_NE(mayOpen(m_team->second, O_WRONLY), "opened");
        EXPECT_EQ(rebuildAs(m_team->first, false), "done");
        EXPECT_EQ(mayOpen(m_team->second, O_RDONLY), "opened");
        EXPECT_NE(mayOpen(m_team->second, O_WRONLY), "opened");
        EXPECT_EQ(rebuildAs(m_team->second, true), "done");
    }
}

TEST(MakerWorkbooks, OnlyNumberedWorkbooksAreMakers)
{
    TempFolder folder;
    const struct {
        const char* name;
        long number; // 0: not a maker
    } cases[] = {
        { "ZEV-1001.xls", 1001 },
        { "ZEV-0015.xls", 15 },
        { "ZEV-0000.xls", 0 },
        { "ZEV-N12464-1.xls", 0 },
        { "ZEV-SKUPINY.xls", 0 },
        { "ZEV-Odkazy.mdb", 0 },
        { "ZEV-2000.txt", 0 },
        { "OTHER-1003.xls", 0 },
    };
    for (const auto& c : cases)
        std::ofstream(folder.path() / c.name) << "x";
    ScopedDataLocation location { DataLocation { folder.path().string(), "ZEV-", "Excel 8.0" } };

    std::vector<long> expected;
    for (const auto& c : cases) {
        if (c.number > 0)
            expected.push_back(c.number);
    }
    std::sort(expected.begin(), expected.end());
    std::vector<long> found;
    for (const MakerWorkbook& workbook : findMakerWorkbooks())
        found.push_back(workbook.number);
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace kzev::test
