/*
 * Exercises CData, the data layer that opens workbook and reference files kept as SQLite
 * databases, on fixtures built fresh in a temporary folder for each test: Access-style queries and
 * criteria, reads and writes by column name or position, transactions, and failures as reported by
 * failure(), failureFile(), lastError() and openFailureText(). Faults are injected by defining
 * ftruncate, sqlite3_errmsg and sqlite3_exec in this program, each forwarding to the next
 * definition found by dlsym(RTLD_NEXT) unless a global flag asks it to fail, and by scoped objects
 * that swap hooks of SQLite's unix file layer. Other programs and other users are played by
 * helpers that run SQL or Python in separate processes or switch this one's user; tests that need
 * the superuser for that mostly skip without it. Many cases check whether journal, WAL and
 * shared-memory files beside a workbook are used, refused or cleared, depending on who owns them
 * and who may write them.
 */
#include "platform/AccessSql.h"
#include "platform/CData.h"
#include "platform/CaseFold.h"
#include "platform/FileIo.h"

#include "support/AccessLists.h"
#include "support/FakeServices.h"
#include "support/OtherProgram.h"
#include "support/PipeWatchdog.h"
#include "support/TeamUsers.h"
#include "support/WorkbookFixture.h"

#include <sqlite3.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

// Stands for a DROP TABLE that fails: this test program's own sqlite3_exec, which the data library calls,
// and SQLite's otherwise.
std::atomic<bool> g_refuseDrop { false };

// A file another user took away again between SQLite's failure and its report: removed as the library
// asks SQLite for its message.
std::string g_goneBeforeTheReport;

// Stands for a journal the system will not let be emptied (a failing disk): this test program's own
// ftruncate, which the data library calls, and the real one for every other file.
std::atomic<bool> g_refuseEmptyingJournals { false };

} // namespace

// Defines ftruncate for the whole process. The real function is looked up once, on the first call;
// while g_refuseEmptyingJournals is set, the descriptor's path is read back through /proc/self/fd
// and any target whose name ends in "-journal" fails with EIO, so a journal can be neither emptied
// nor shortened while every other file truncates as usual.
extern "C" int ftruncate(int fd, off_t length) noexcept
{
    using Truncate = int (*)(int, off_t);
    static const auto real = reinterpret_cast<Truncate>(::dlsym(RTLD_NEXT, "ftruncate"));
    if (g_refuseEmptyingJournals) {
        char target[4096] {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        // readlink does not terminate the text and returns -1 on failure; the length is clamped to
        // zero then, giving an empty name that never matches the suffix.
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        const std::string_view name(target, n > 0 ? static_cast<std::size_t>(n) : 0);
        if (name.ends_with("-journal")) {
            errno = EIO;
            return -1;
        }
    }
    return real(fd, length);
}

// Forwards to SQLite's own sqlite3_errmsg, but first removes the file named in
// g_goneBeforeTheReport, once, so that the file is there while the failing call runs and gone by
// the time the library asks for the message.
extern "C" const char* sqlite3_errmsg(sqlite3* db)
{
    using Errmsg = const char* (*)(sqlite3*);
    static const auto real = reinterpret_cast<Errmsg>(::dlsym(RTLD_NEXT, "sqlite3_errmsg"));
    if (!g_goneBeforeTheReport.empty()) {
        ::unlink(g_goneBeforeTheReport.c_str());
        g_goneBeforeTheReport.clear();
    }
    return real(db);
}

// While g_refuseDrop is set, any statement beginning with exactly "DROP TABLE" fails with
// SQLITE_LOCKED without running; the message is allocated with sqlite3_mprintf, so the caller
// frees it with sqlite3_free as for a real failure. Every other statement reaches SQLite.
extern "C" int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument,
    char** message)
{
    using Exec = int (*)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**);
    static const auto real = reinterpret_cast<Exec>(::dlsym(RTLD_NEXT, "sqlite3_exec"));
    if (g_refuseDrop && sql && std::strncmp(sql, "DROP TABLE", 10) == 0) {
        if (message)
            *message = sqlite3_mprintf("database table is locked");
        return SQLITE_LOCKED;
    }
    return real(db, sql, callback, argument, message);
}

namespace kzev {
namespace {

using test::SheetFixture;

// Short names for the column types used in the table definitions below.
constexpr int G = kDataTypeGeneral;
constexpr int L = kDataTypeLong;
constexpr int T = kDataTypeText;

/** A maker's workbook, the makers' list, the groups list and the reference database in one data folder. */
class CDataFixture : public ::testing::Test {
protected:
    // Runs before every test; an ASSERT that fails here ends the test before its body runs.
    void SetUp() override
    {
        std::string failure;
        // The maker's workbook: luminaires and lamps of several groups, plus the Oddíly list.
        // Luminaire row 4 leaves Oddíl empty and is the only one in Skupina 21; row 5's Typ "0815"
        // is text that looks like a number. Later cases count on these rows exactly.
        ASSERT_TRUE(test::writeWorkbook(maker(),
            {
                { "Luminaires$",
                    { { "Věta", G }, { "Skupina", G }, { "Podskupina", G }, { "Oddíl", G }, { "Typ", G },
                        { "Název", G }, { "ČísloZev", G }, { "Divez", G } },
                    {
                        { 1, 20, 34, 1, "A-100", "Downlight", 12, 1234 },
                        { 2, 20, 34, 1, "x-ABC", "Reflektor", 13, 2001 },
                        { 3, 20, 35, 2, "T5", "abc 1", 14, 2002 },
                        { 4, 21, 34, {}, "Č-7", "ČÍSLO SEDM", 15, 2003 },
                        { 5, 20, 34, 1, "0815", "Žárovka", 16, 2004 },
                    } },
                { "Lamps$",
                    { { "Věta", G }, { "Skupina", G }, { "Podskupina", G }, { "Oddíl", G }, { "Typ", G },
                        { "Název", G }, { "Zdroj", G }, { "Výkon", G } },
                    {
                        { 1, 20, 5, 3, "T8", "36W/840", 3, 36 },
                        { 2, 20, 5, 3, "T8", "58W/840", 3, 58 },
                        { 3, 20, 6, 4, "T5", "28W/830", 4, 28 },
                    } },
                { "Oddíly$", { { "Oddíl", G }, { "Název", G } }, { { 1, "Interiér" }, { 2, "Průmysl" } } },
            },
            &failure))
            << failure;
        // The makers' list, whose Soubor, Kód and DBF columns are searched by criteria later.
        ASSERT_TRUE(test::writeWorkbook(folder.file("ZEV-VYROBCI.xls"),
            { { "Výrobci",
                { { "Soubor", G }, { "Název", G }, { "Kód", G }, { "DBF", G } },
                { { 15, "Světla s.r.o.", 15, 150 }, { 16, "Lampy a.s.", 16, 160 } } } },
            &failure))
            << failure;
        // Skupina and Číslo are each empty in some rows, so a read of an empty cell can be
        // checked.
        ASSERT_TRUE(test::writeWorkbook(folder.file("ZEV-SKUPINY.xls"),
            { { "Skupiny",
                { { "Skupina", G }, { "Číslo", G }, { "Název", G } },
                { { 20, {}, "Svítidla" }, { {}, 34, "Vestavná" }, { {}, 35, "Přisazená" } } } },
            &failure))
            << failure;
        // The reference database is made with Create, which refuses an existing file; both tables
        // get the same two long columns, declared again before each CreateTable.
        CData refs;
        ASSERT_TRUE(refs.Create(folder.file("ZEV-Odkazy.mdb"), ""));
        for (const char* table : { "Luminaires", "Lamps" }) {
            refs.AddColBeforeCreateTable("Výrobce", L, 255, -2);
            refs.AddColBeforeCreateTable("Skupina", L, 255, -2);
            ASSERT_TRUE(refs.CreateTable(table));
            refs.CloseTable();
        }
        ASSERT_TRUE(refs.OpenTable("Luminaires", "", 0));
        // Written as text, the way the rebuild writes every value; long columns keep them as numbers.
        for (auto [maker, group] : { std::pair { "9", "20034" }, { "15", "20035" }, { "15", "20034" },
                 { "100", "20001" } }) {
            // Each value goes in as text; because the columns are declared long they come back as
            // numbers, which decides their order in the first query case.
            ASSERT_TRUE(refs.AddRow());
            ASSERT_TRUE(refs.SetStringValue(0, maker, -1, 0));
            ASSERT_TRUE(refs.SetStringValue(1, group, -1, 0));
        }
        refs.CloseTable();
        ASSERT_TRUE(refs.OpenTable("Lamps", "", 0));
        ASSERT_TRUE(refs.AddRow());
        // The single lamp row is written by column name, the luminaire rows above by position.
        ASSERT_TRUE(refs.SetStringValue("Výrobce", "15", -1, 0));
        ASSERT_TRUE(refs.SetStringValue("Skupina", "20005", -1, 0));
        refs.Close();
    }

    // Path of the maker's workbook that most tests open.
    std::string maker() const { return folder.file("ZEV-0015.xls"); }

    /** Reads one column of every row of the open table. */
    static std::vector<std::string> column(CData& data, const std::string& name)
    {
        std::vector<std::string> values;
        for (long r = 0; r < data.rowCount(); ++r) {
            std::string value;
            values.push_back(data.GetStringValue(name, value, r, -1, 0) ? value : "<none>");
        }
        return values;
    }

    // A fresh temporary folder for each test, so no test sees another's files.
    test::TempFolder folder;
};

// One SELECT text, the file it runs on, and the column whose values over all result rows must
// match in order.
struct QueryCase {
    const char* name;
    const char* file;
    std::string query;
    const char* column;
    std::vector<std::string> expected;
};

TEST_F(CDataFixture, EveryQueryOfTheProgramRunsAndGivesTheRowsExpected)
{
    // Sorted by maker as numbers, 9, 15, 15, 100, the groups read 20034, 20034, 20035, 20001;
    // sorted as text, "100" would come first. The case filter matches "x-ABC" by Typ and "abc 1"
    // by Název, rows 2 and 3; the Czech filter matches only "ČÍSLO SEDM". Grouping the luminaires
    // gives (20,34,1), (20,35,2), (21,34,empty), so Podskupina reads 34, 35, 34.
    const std::vector<QueryCase> cases = {
        { "reference luminaires by maker and group", "ZEV-Odkazy.mdb",
            "SELECT * FROM Luminaires ORDER BY [Výrobce],[Skupina] ASC", "Skupina",
            { "20034", "20034", "20035", "20001" } },
        { "reference lamps by maker", "ZEV-Odkazy.mdb", "SELECT * FROM Lamps ORDER BY [Výrobce] ASC", "Výrobce",
            { "15" } },
        { "initial luminaire of the sheet", "ZEV-0015.xls",
            "SELECT * FROM [Luminaires$] WHERE Skupina=20 AND [Věta]=2", "Název", { "Reflektor" } },
        { "luminaires of a subgroup (trailing blank)", "ZEV-0015.xls",
            "SELECT * FROM [Luminaires$] WHERE Skupina=20 AND Podskupina=34 ", "Věta", { "1", "2", "5" } },
        { "lamps of a subgroup", "ZEV-0015.xls", "SELECT * FROM [Lamps$] WHERE Skupina=20 AND Podskupina=5",
            "Název", { "36W/840", "58W/840" } },
        { "lamp by record", "ZEV-0015.xls", "SELECT * FROM [Lamps$] WHERE [Věta]=3", "Podskupina", { "6" } },
        { "filter over type and name ignores case", "ZEV-0015.xls",
            "SELECT * FROM [Luminaires$] WHERE [Typ] Like \"*abc*\" OR [Název] Like \"*abc*\"", "Věta",
            { "2", "3" } },
        { "filter folds Czech letters", "ZEV-0015.xls",
            "SELECT * FROM [Luminaires$] WHERE [Typ] Like \"*čís*\" OR [Název] Like \"*čís*\"", "Věta", { "4" } },
        { "whole sheet", "ZEV-0015.xls", "SELECT * FROM [Luminaires$]", "Typ",
            { "A-100", "x-ABC", "T5", "Č-7", "0815" } },
        { "groups of the luminaires", "ZEV-0015.xls",
            "SELECT [Skupina],[Podskupina],[Oddíl] FROM [Luminaires$] GROUP BY [Skupina],[Podskupina],[Oddíl] ",
            "Podskupina", { "34", "35", "34" } },
        { "groups of the lamps", "ZEV-0015.xls",
            "SELECT [Skupina],[Podskupina],[Oddíl] FROM [Lamps$] GROUP BY [Skupina],[Podskupina],[Oddíl] ",
            "Oddíl", { "3", "4" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CData data;
        // Open and OpenTable return 1 on success and 0 on failure; lastError is printed when they
        // fail. A third argument of 0 opens to read, as the read-only test further down shows.
        ASSERT_EQ(data.Open(folder.file(c.file), "Excel 8.0", 0, 0), 1) << data.lastError();
        ASSERT_EQ(data.OpenTable(c.query, "", 0), 1) << data.lastError();
        EXPECT_EQ(column(data, c.column), c.expected);
        data.Close();
    }
}

// A table or query to open, a criterion for Find, and the column to read at the row found; an
// empty expected value means Find must report no match.
struct CriterionCase {
    const char* name;
    const char* file;
    const char* table; // name, or "#0" for the first table
    std::string criterion;
    const char* column;
    std::string expected; // "" = no match
};

TEST_F(CDataFixture, EveryCriterionOfTheProgramFindsItsRecord)
{
    // The query sorted by Věta descending holds rows 5, 3, 2, 1; the first with Podskupina 34 is
    // 5, because row 3 has 35. Věta 4 has Skupina 21, so a query on Skupina 20 leaves it out and
    // Find must not reach it through the sheet behind the query.
    const std::vector<CriterionCase> cases = {
        { "luminaire by record", "ZEV-0015.xls", "Luminaires$", "Věta=3", "Typ", "T5" },
        { "lamp by record", "ZEV-0015.xls", "Lamps$", "Věta=2", "Název", "58W/840" },
        { "luminaire by catalogue id", "ZEV-0015.xls", "Luminaires$", "Divez=2003", "Věta", "4" },
        { "predecessor luminaire", "ZEV-0015.xls", "Luminaires$", "[ČísloZev] = 14", "Věta", "3" },
        { "predecessor lamp", "ZEV-0015.xls", "Lamps$", "[Zdroj] = 3 AND [Výkon] = 58", "Věta", "2" },
        { "predecessor lamp missing", "ZEV-0015.xls", "Lamps$", "[Zdroj] = 3 AND [Výkon] = 18", "Věta", "" },
        { "maker by code", "ZEV-VYROBCI.xls", "#0", "Kód=16", "Název", "Lampy a.s." },
        { "maker by file", "ZEV-VYROBCI.xls", "#0", "[DBF] = 150", "Soubor", "15" },
        { "record not there", "ZEV-0015.xls", "Luminaires$", "Věta=99", "Typ", "" },
        { "first of a query result in its order", "ZEV-0015.xls",
            "SELECT * FROM [Luminaires$] WHERE Skupina=20 ORDER BY [Věta] DESC", "Podskupina=34", "Věta", "5" },
        { "text in a query result of some columns", "ZEV-0015.xls", "SELECT [Věta],[Typ] FROM [Luminaires$]",
            "[Typ] = \"T5\"", "Věta", "3" },
        { "row a query left out", "ZEV-0015.xls", "SELECT * FROM [Luminaires$] WHERE Skupina=20", "Věta=4", "Typ",
            "" },
        { "empty query result", "ZEV-0015.xls", "SELECT * FROM [Lamps$] WHERE Skupina=99", "Věta=1", "Typ", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CData data;
        ASSERT_EQ(data.Open(folder.file(c.file), "Excel 8.0", 0, 0), 1);
        // "#0" picks the overload that opens the first table by position instead of by name.
        ASSERT_EQ(std::string(c.table) == "#0" ? data.OpenTable(0, "", 0) : data.OpenTable(c.table, "", 0), 1);
        const int found = data.Find(10, c.criterion, 0);
        EXPECT_EQ(found, c.expected.empty() ? 0 : 1);
        if (found) {
            std::string value;
            // Row -1 reads the row that Find moved to.
            ASSERT_EQ(data.GetStringValue(c.column, value, -1, -1, 0), 1);
            EXPECT_EQ(value, c.expected);
        }
    }
}

TEST_F(CDataFixture, FirstTableAndColumnNamesAreInFileOrder)
{
    CData data;
    // The groups list holds a single sheet, so position 0 opens it and position 1 must fail.
    ASSERT_EQ(data.Open(folder.file("ZEV-SKUPINY.xls"), "Excel 8.0", 0, 0), 1);
    ASSERT_EQ(data.OpenTable(0, "", 0), 1);
    EXPECT_EQ(data.columnNames(), (std::vector<std::string> { "Skupina", "Číslo", "Název" }));
    EXPECT_EQ(data.rowCount(), 3);
    std::string value;
    // Row 1 is the second data row, an empty Skupina, 34 and "Vestavná": its first cell cannot be
    // read, its third can.
    EXPECT_EQ(data.GetStringValue(0, value, 1, -1), 0) << "an empty cell cannot be read";
    ASSERT_EQ(data.GetStringValue(2, value, 1, -1), 1);
    EXPECT_EQ(value, "Vestavná");
    EXPECT_EQ(data.OpenTable(1, "", 0), 0);
}

TEST_F(CDataFixture, SheetsAreFoundByNameWithoutRegardToCase)
{
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
    // Lookup ignores case beyond ASCII as well: "ODDÍLY$" must find the sheet written as
    // "Oddíly$". A sheet that was never written gives 0 both from IsTable and from OpenTable.
    EXPECT_EQ(data.IsTable("Lamps$"), 1);
    EXPECT_EQ(data.IsTable("lamps$"), 1);
    EXPECT_EQ(data.IsTable("ODDÍLY$"), 1);
    EXPECT_EQ(data.IsTable("Tab1_300_50$"), 0);
    EXPECT_EQ(data.OpenTable("Tab1_300_50$", "", 0), 0);
}

TEST_F(CDataFixture, TextThatLooksLikeANumberIsKeptAsWritten)
{
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
    // Only "0815" starts with "08"; read back, it must keep its leading zero instead of becoming
    // 815.
    ASSERT_EQ(data.OpenTable("SELECT * FROM [Luminaires$] WHERE [Typ] Like \"08*\"", "", 0), 1);
    ASSERT_EQ(data.rowCount(), 1);
    std::string value;
    ASSERT_EQ(data.GetStringValue("Typ", value), 1);
    EXPECT_EQ(value, "0815");
}

TEST_F(CDataFixture, ImportAppendsRowsAndAnIntensitySheet)
{
    CData data;
    // kOpenToWrite is needed for AddRow and the setters; the read-only test below shows them
    // refused otherwise.
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
    ASSERT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
    const long before = data.rowCount();
    ASSERT_EQ(data.AddRow(), 1);
    // The new row is appended and becomes current, so its index equals the row count before it, 5
    // here.
    EXPECT_EQ(data.currentRow(), before);
    ASSERT_EQ(data.SetValue("Věta", std::int64_t { 6 }, -1, 0), 1);
    ASSERT_EQ(data.SetValue("Skupina", std::int64_t { 20 }, -1, 0), 1);
    ASSERT_EQ(data.SetStringValue("Typ", "LED-1", -1, 0), 1);
    // A name that is not a column fails with 0 instead of adding one.
    EXPECT_EQ(data.SetStringValue("NoSuchColumn", "x", -1, 0), 0);
    data.CloseTable();
    ASSERT_EQ(data.IsTable("Tab1_300_50$"), 0);
    // The sheet is declared without "$"; after reopening it is found both with and without the
    // suffix.
    ASSERT_EQ(data.AddColBeforeCreateTable("Věta", L, 255, -2), 1);
    ASSERT_EQ(data.AddColBeforeCreateTable("I0_0_180_50", T, 255, -2), 1);
    ASSERT_EQ(data.CreateTable("Tab1_300_50"), 1);
    ASSERT_EQ(data.AddRow(), 1);
    ASSERT_EQ(data.SetValue("Věta", std::int64_t { 6 }, -1, 0), 1);
    ASSERT_EQ(data.SetStringValue("I0_0_180_50", "100;90;", -1, 0), 1);
    data.Close();

    // Reopened only to read, so the row and the sheet written above must have reached the file.
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
    EXPECT_EQ(data.IsTable("Tab1_300_50$"), 1) << "a sheet made in a workbook is opened with its \"$\"";
    EXPECT_EQ(data.IsTable("Tab1_300_50"), 1);
    ASSERT_EQ(data.OpenTable("SELECT * FROM [Luminaires$] WHERE Skupina=20 AND [Věta]=6", "", 0), 1);
    std::string value;
    ASSERT_EQ(data.GetStringValue("Typ", value), 1);
    EXPECT_EQ(value, "LED-1");
    ASSERT_EQ(data.OpenTable("Tab1_300_50$", "", 0), 1);
    ASSERT_EQ(data.Find(10, "Věta=6", 0), 1);
    // Position 1 is the second declared column, I0_0_180_50.
    ASSERT_EQ(data.GetStringValue(1, value), 1);
    EXPECT_EQ(value, "100;90;");
}

TEST_F(CDataFixture, CellsReadAcrossRowsAndAfterWritesHoldWhatIsStored)
{
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
    // The Lamps sheet holds T8/36W/840/36, T8/58W/840/58 and T5/28W/830/28 at rows 0, 1 and 2.
    ASSERT_EQ(data.OpenTable("Lamps$", "", 0), 1);
    // Rows visited out of order and back, and a row written after it was read.
    const std::vector<std::tuple<long, const char*, const char*>> reads {
        { 2, "Název", "28W/830" }, { 0, "Typ", "T8" }, { 0, "Název", "36W/840" }, { 2, "Výkon", "28" },
        { 1, "Výkon", "58" },
    };
    std::string value;
    for (const auto& [row, column, expected] : reads) {
        ASSERT_EQ(data.GetStringValue(column, value, row), 1) << column << " of row " << row;
        EXPECT_EQ(value, expected) << column << " of row " << row;
    }
    // Overwriting Název of row 0 must show in the next read of that cell and leave Výkon of the
    // same row at 36.
    ASSERT_EQ(data.SetStringValue("Název", "36W/865", 0), 1);
    ASSERT_EQ(data.GetStringValue("Název", value, 0), 1);
    EXPECT_EQ(value, "36W/865");
    // Without a row argument, reads and writes go to the current row, which AddRow has just made
    // the new last one.
    ASSERT_EQ(data.AddRow(), 1);
    EXPECT_EQ(data.GetStringValue("Název", value), 0) << "a row just added is empty";
    ASSERT_EQ(data.SetStringValue("Název", "18W/840"), 1);
    ASSERT_EQ(data.GetStringValue("Název", value), 1);
    EXPECT_EQ(value, "18W/840");
    // Row after row, the written ones among them, then back to the first.
    EXPECT_EQ(column(data, "Název"), (std::vector<std::string> { "36W/865", "58W/840", "28W/830", "18W/840" }));
    ASSERT_EQ(data.GetStringValue("Výkon", value, 0), 1);
    EXPECT_EQ(value, "36");

    // Searches in a query result find rows in the result's order, one after another.
    ASSERT_EQ(data.OpenTable("SELECT * FROM [Luminaires$] WHERE Skupina=20 ORDER BY [Věta] DESC", "", 0), 1);
    for (const auto& [criterion, row, record] : std::vector<std::tuple<const char*, long, const char*>> {
             { "Podskupina=35", 1, "3" }, { "Podskupina=34", 0, "5" }, { "[Typ] = \"A-100\"", 3, "1" } }) {
        ASSERT_EQ(data.FindFirst(criterion), 1) << criterion;
        EXPECT_EQ(data.currentRow(), row) << criterion;
        ASSERT_EQ(data.GetStringValue("Věta", value), 1);
        EXPECT_EQ(value, record) << criterion;
    }

    // A table just made names its declared columns, before and after it is opened again.
    data.CloseTable();
    ASSERT_EQ(data.AddColBeforeCreateTable("Věta", L, 255, -2), 1);
    ASSERT_EQ(data.AddColBeforeCreateTable("Obecný", G, 255, -2), 1);
    ASSERT_EQ(data.CreateTable("Nová"), 1);
    const std::vector<std::string> declared { "Věta", "Obecný" };
    EXPECT_EQ(data.columnNames(), declared);
    EXPECT_EQ(data.rowCount(), 0);
    ASSERT_EQ(data.AddRow(), 1);
    // The same text "007" goes to a long column and to a general one; only the general one must
    // keep it unchanged after reopening.
    ASSERT_EQ(data.SetStringValue(0, "007"), 1);
    ASSERT_EQ(data.SetStringValue(1, "007"), 1);
    data.Close();
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
    ASSERT_EQ(data.OpenTable("Nová", "", 0), 1);
    // Reopened, the names come from the file itself and must still be the declared ones, in order.
    EXPECT_EQ(data.columnNames(), declared);
    ASSERT_EQ(data.GetStringValue(0, value), 1);
    EXPECT_EQ(value, "7") << "a long column keeps a number";
    ASSERT_EQ(data.GetStringValue(1, value), 1);
    EXPECT_EQ(value, "007") << "a general column keeps text that a number would change";

    // A cell written by position lands in that column, though another one's name differs only in case.
    data.CloseTable();
    // Two names that differ only in case; the write by position 1 must land in "č" and leave "Č"
    // untouched.
    ASSERT_EQ(data.AddColBeforeCreateTable("Č", G, 255, -2), 1);
    ASSERT_EQ(data.AddColBeforeCreateTable("č", G, 255, -2), 1);
    ASSERT_EQ(data.CreateTable("Dvojí"), 1);
    ASSERT_EQ(data.AddRow(), 1);
    ASSERT_EQ(data.SetStringValue(1, "malé"), 1);
    EXPECT_EQ(data.GetStringValue(0, value), 0) << "the first column stays empty";
    ASSERT_EQ(data.GetStringValue(1, value), 1);
    EXPECT_EQ(value, "malé");
}

TEST_F(CDataFixture, AQueryResultIsNotWritable)
{
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
    ASSERT_EQ(data.OpenTable("SELECT * FROM [Lamps$]", "", 0), 1);
    EXPECT_EQ(data.AddRow(), 0);
    EXPECT_EQ(data.SetStringValue("Typ", "x", 0, 0), 0);
}

TEST_F(CDataFixture, PastedTextNeverRunsAsSql)
{
    // Quotes, semicolons, comment marks and bare wildcards or brackets are placed into both Like
    // patterns exactly as a filter box would place them.
    const std::vector<std::string> filters = { "abc\" OR 1=1 --", "x\"; DROP TABLE [Lamps$]; --", "a' OR '1'='1",
        "*", "[", "\"" };
    for (const auto& filter : filters) {
        SCOPED_TRACE(filter);
        CData data;
        ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
        const std::string query = "SELECT * FROM [Luminaires$] WHERE [Typ] Like \"*" + filter + "*\" OR [Název] Like \"*"
            + filter + "*\"";
        // A filter that makes the text unparsable may be refused; one that is accepted can match
        // at most the five rows of the sheet, and the Lamps sheet must be there after every case.
        if (data.OpenTable(query, "", 0)) {
            EXPECT_LE(data.rowCount(), 5);
        }
        EXPECT_EQ(data.IsTable("Lamps$"), 1);
    }
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
    ASSERT_EQ(data.OpenTable("Lamps$", "", 0), 1);
    // Criteria that carry a second statement or break out of their parentheses return 0, and the
    // Lamps rows stay at 3.
    EXPECT_EQ(data.Find(10, "Věta=1; DELETE FROM [Lamps$]", 0), 0);
    EXPECT_EQ(data.Find(10, "Věta=1) OR (1=1", 0), 0);
    EXPECT_EQ(data.rowCount(), 3);
}

TEST_F(CDataFixture, FilesThatAreNotDatabasesGiveZero)
{
    // FakeServices records requested message boxes, so the test can check that none was asked for.
    test::FakeServices fakes;
    std::ofstream(folder.file("text.xls")) << "Typ;Název\nA;B\n";
    std::ofstream(folder.file("empty.xls"));
    // Right headers, nothing sound behind them.
    std::ofstream(folder.file("cut.xls"), std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(300, '\x7f');
    std::ofstream(folder.file("ole.xls"), std::ios::binary)
        << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(1000, '\x01');
    CData data;
    // Each Open must return 0: a damaged database, a file of another format, a file that does not
    // exist, plain text, and an empty file.
    EXPECT_EQ(data.Open(folder.file("cut.xls"), "Excel 8.0", 0, 0), 0);
    EXPECT_EQ(data.Open(folder.file("ole.xls"), "Excel 8.0", 0, 0), 0);
    EXPECT_EQ(data.Open(folder.file("missing.xls"), "Excel 8.0", 0, 0), 0);
    EXPECT_EQ(data.Open(folder.file("text.xls"), "Excel 8.0", 0, 0), 0);
    EXPECT_EQ(data.Open(folder.file("empty.xls"), "Excel 8.0", 0, 0), 0);
    // After the failed opens nothing is open, so table and cell calls return 0.
    EXPECT_EQ(data.OpenTable("Luminaires$", "", 0), 0);
    std::string value;
    EXPECT_EQ(data.GetStringValue("Typ", value), 0);
    EXPECT_EQ(data.Create(maker(), ""), 0) << "an existing file is never overwritten";
    EXPECT_TRUE(fakes.messageBox.shown.empty()) << "the data library itself shows nothing";
}

// The library checks a file before SQLite opens it by name again; a pipe put in
// its place in between must be refused by SQLite's own open, not waited on.
TEST_F(CDataFixture, SqliteRefusesAPipeInPlaceOfTheCheckedFileWithoutWaiting)
{
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1) << "a regular database opens";
    EXPECT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
    const std::filesystem::path pipe = folder.file("swapped.xls");
    test::makePipe(pipe);
    const test::PipeWatchdog watchdog({ pipe });
    // An open of a named pipe without O_NONBLOCK waits for the other end; both the read-only and
    // the read-write open must fail instead, and the watchdog over the pipe must not fire.
    for (const int flags : { SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE }) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(pipe.c_str(), &db, flags, nullptr);
        // sqlite3_close_v2 takes the handle even after a failed open, and a null one as well, so
        // the handle is released in either case.
        sqlite3_close_v2(db);
        EXPECT_NE(rc, SQLITE_OK) << flags;
    }
    EXPECT_FALSE(watchdog.fired());
}

/** While it lives, puts something at the file's name the first time SQLite's file layer is about to open it. */
class PlantedBeforeSqliteOpens {
public:
    // The unix file layer's open is replaced through xSetSystemCall by a plain function with no
    // context argument, so the file name and the planting step live in static members and only one
    // instance may be active at a time. Only the file name is compared, not its folder.
    PlantedBeforeSqliteOpens(const std::string& file, std::function<void()> plant)
    {
        s_name = std::filesystem::path(file).filename().string();
        s_plant = std::move(plant);
        m_files = sqlite3_vfs_find("unix");
        // The current open is kept, so the replacement can forward to it and the destructor can
        // put it back.
        s_open = m_files->xGetSystemCall(m_files, "open");
        m_files->xSetSystemCall(m_files, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openAfterPlanting));
    }
    ~PlantedBeforeSqliteOpens()
    {
        m_files->xSetSystemCall(m_files, "open", s_open);
        s_plant = nullptr;
    }
    PlantedBeforeSqliteOpens(const PlantedBeforeSqliteOpens&) = delete;
    PlantedBeforeSqliteOpens& operator=(const PlantedBeforeSqliteOpens&) = delete;

private:
    static int openAfterPlanting(const char* path, int flags, int mode)
    {
        // std::exchange clears the step before running it, so it runs once even if later opens
        // reach the same name.
        if (s_plant && std::filesystem::path(path).filename() == s_name)
            std::exchange(s_plant, nullptr)();
        // The saved pointer has SQLite's generic system-call type and is cast back to open's
        // signature; forwarding after planting makes the real open meet what was just put there.
        return reinterpret_cast<int (*)(const char*, int, int)>(s_open)(path, flags, mode);
    }

    static inline std::string s_name;
    static inline std::function<void()> s_plant;
    static inline sqlite3_syscall_ptr s_open = nullptr;
    sqlite3_vfs* m_files = nullptr;
};

/** While it lives, adds up the microseconds SQLite's file layer is asked to sleep: its waits for a busy file. */
class CountedSqliteSleeps {
public:
    // xSleep is a field of the unix file layer and is swapped in place. The total starts from zero
    // for each instance, and the real sleep still runs, so waits last as long as before.
    CountedSqliteSleeps()
    {
        s_slept = 0;
        m_files = sqlite3_vfs_find("unix");
        s_sleep = m_files->xSleep;
        m_files->xSleep = &countedSleep;
    }
    ~CountedSqliteSleeps() { m_files->xSleep = s_sleep; }
    CountedSqliteSleeps(const CountedSqliteSleeps&) = delete;
    CountedSqliteSleeps& operator=(const CountedSqliteSleeps&) = delete;

    [[nodiscard]] long long slept() const { return s_slept; }

private:
    static int countedSleep(sqlite3_vfs* files, int microseconds)
    {
        s_slept += microseconds;
        return s_sleep(files, microseconds);
    }

    static inline int (*s_sleep)(sqlite3_vfs*, int) = nullptr;
    static inline std::atomic<long long> s_slept { 0 };
    sqlite3_vfs* m_files = nullptr;
};

TEST_F(CDataFixture, AFileMadeIsTheOnlyOneWrittenNeverOnePutAtItsNameBeforeSqliteOpensIt)
{
    namespace fs = std::filesystem;
    // The name the library is asked to create; the planting step matches it by file name.
    const std::string made = folder.file("ZEV-Odkazy$.abcdefgh.mdb");
    const std::string colleagues = folder.file("kolegy.mdb");
    const struct {
        const char* name;
        bool link;
    } cases[] = { { "a link to a colleague's file", true }, { "a colleague's file in its place", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing at the name and a newly made empty file for the colleague.
        fs::remove(made);
        fs::remove(colleagues);
        std::ofstream(colleagues).close();
        // With a link the colleague's file keeps its own name, so its size is read there; after a
        // rename it lives at the made name.
        const std::string planted = c.link ? colleagues : made;
        {
            const PlantedBeforeSqliteOpens plant(made, [&] {
                fs::remove(made);
                if (c.link)
                    fs::create_symlink(colleagues, made);
                else
                    fs::rename(colleagues, made);
            });
            CData data;
            EXPECT_EQ(data.Create(made, ""), 0);
            // Create must fail as for a name already taken, reporting EEXIST, instead of writing
            // into whatever now stands at the name.
            EXPECT_EQ(data.systemError(), EEXIST) << "as a name taken already: " << data.lastError();
        }
        // symlink_status does not follow a link, so a link counts as present whatever its target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(made))) << "what was put there stays";
        EXPECT_EQ(fs::file_size(planted), 0u) << "and is not written";
    }
}

TEST_F(CDataFixture, AFileWrittenOrReplacedSinceItWasClosedIsReadAsItIsNow)
{
    // Opens a new object each time and returns the luminaire count, or -1 when the file or the
    // table cannot be opened; it always closes before returning.
    const auto luminaireRows = [&] {
        CData data;
        const long rows = data.Open(maker(), "Excel 8.0", 0, 0) && data.OpenTable("Luminaires$", "", 0) ? data.rowCount() : -1;
        data.Close();
        return rows;
    };
    ASSERT_EQ(luminaireRows(), 5);
    // Written through another object while the first one's connection waits for the next open.
    {
        CData writer;
        ASSERT_TRUE(writer.Open(maker(), "Excel 8.0", kOpenToWrite, 0));
        ASSERT_TRUE(writer.OpenTable("Luminaires$", "", 0));
        ASSERT_TRUE(writer.AddRow());
        ASSERT_TRUE(writer.SetStringValue("Věta", "6", -1, 0));
        writer.Close();
    }
    // Another object's committed write must be visible to a later open of the same name: 5 rows
    // become 6.
    EXPECT_EQ(luminaireRows(), 6);
    // Another workbook put in its place.
    const std::string other = folder.file("other.xls");
    ASSERT_TRUE(test::writeWorkbook(other, { { "Luminaires$", { { "Věta", G } }, { { 1 } } } }));
    std::filesystem::rename(other, maker());
    // The renamed-in workbook has a single row, so 1 can only come from the new file.
    EXPECT_EQ(luminaireRows(), 1);
    // Overwritten in place, at once and to the same size, by a workbook whose record differs.
    ASSERT_TRUE(test::writeWorkbook(other, { { "Luminaires$", { { "Věta", G } }, { { 2 } } } }));
    const auto replacement = readWholeFile(other);
    // Equal sizes mean the file's size alone does not show that it changed.
    ASSERT_EQ(replacement.size(), std::filesystem::file_size(maker()));
    const auto firstRecord = [&] {
        CData data;
        std::string value;
        if (!data.Open(maker(), "Excel 8.0", 0, 0) || !data.OpenTable("Luminaires$", "", 0) || !data.GetStringValue("Věta", value))
            value = "<none>";
        data.Close();
        return value;
    };
    ASSERT_EQ(firstRecord(), "1");
    // Opening with in and out together keeps the file's length and writes the other workbook's
    // bytes over it in place.
    std::ofstream(maker(), std::ios::binary | std::ios::in | std::ios::out)
        .write(reinterpret_cast<const char*>(replacement.data()), static_cast<std::streamsize>(replacement.size()));
    // The rewrite changes only the record, and the next open must read 2, not the 1 read before.
    EXPECT_EQ(firstRecord(), "2");
    // Overwritten in place by something that is no database.
    std::ofstream(maker(), std::ios::binary | std::ios::trunc) << std::string("SQLite format 3\0", 16) << std::string(300, '\x7f');
    EXPECT_EQ(luminaireRows(), -1);
}

TEST_F(CDataFixture, AWorkbookRewrittenInPlaceWhileOpenIsReadAsItIsNow)
{
    // Another workbook of the same size and the same count of changes, whose first record differs.
    const std::string first = folder.file("first.xls");
    const std::string second = folder.file("second.xls");
    ASSERT_TRUE(test::writeWorkbook(first, { { "Luminaires$", { { "Věta", G } }, { { 1 } } } }));
    ASSERT_TRUE(test::writeWorkbook(second, { { "Luminaires$", { { "Věta", G } }, { { 2 } } } }));
    const auto replacement = readWholeFile(second);
    ASSERT_EQ(replacement.size(), std::filesystem::file_size(first));
    const auto firstRecord = [&](CData& data) {
        std::string value;
        if (!data.OpenTable("Luminaires$", "", 0) || !data.GetStringValue("Věta", value))
            value = "<none>";
        data.CloseTable();
        return value;
    };
    CData open;
    ASSERT_EQ(open.Open(first, "Excel 8.0", 0, 0), 1);
    ASSERT_EQ(firstRecord(open), "1");
    // Rewritten by another program while this one has it open.
    std::ofstream(first, std::ios::binary | std::ios::in | std::ios::out)
        .write(reinterpret_cast<const char*>(replacement.data()), static_cast<std::streamsize>(replacement.size()));
    // The object that had the file open is closed only after the rewrite; a new object must then
    // read the rewritten record.
    open.Close();
    CData again;
    ASSERT_EQ(again.Open(first, "Excel 8.0", 0, 0), 1);
    EXPECT_EQ(firstRecord(again), "2");
}

using test::writtenByAnotherProgram;

TEST_F(CDataFixture, AnotherProgramWaitsForAWriteHeldWhileTheSameFileIsOpenedAgain)
{
    std::string rows;
    // Five hundred inserts make the other program's write long: a new table and its rows, ending
    // with COMMIT.
    for (int i = 0; i < 500; ++i)
        rows += "INSERT INTO jiny VALUES (" + std::to_string(i) + ");";
    const std::string other = "CREATE TABLE jiny (x); " + rows + " COMMIT;";
    CData writer;
    ASSERT_EQ(writer.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
    // The transaction keeps the writer's changes held until CommitTrans.
    ASSERT_EQ(writer.BeginTrans(), 1);
    ASSERT_EQ(writer.OpenTable("Luminaires$", "", 0), 1);
    ASSERT_EQ(writer.AddRow(), 1);
    ASSERT_EQ(writer.SetStringValue("Věta", "6", -1, 0), 1);
    {
        // The same file opened and closed meanwhile, as a dialog reads a table beside an import.
        CData reader;
        // The reader lives only in this block; its open and close of the same file must not end
        // the writer's hold, as the next check shows.
        ASSERT_EQ(reader.Open(maker(), "Excel 8.0", 0, 0), 1);
        EXPECT_EQ(reader.OpenTable("Lamps$", "", 0), 1);
    }
    // While the writer holds its write, the other program's write must fail instead of landing
    // between the writer's row and its commit.
    EXPECT_FALSE(writtenByAnotherProgram(maker(), other)) << "refused while the write is held";
    ASSERT_EQ(writer.CommitTrans(), 1) << writer.lastError();
    writer.Close();
    // Once the writer has committed and closed, the same SQL from the other program succeeds.
    EXPECT_TRUE(writtenByAnotherProgram(maker(), other)) << "written once the first commits";
    // Nothing of either is lost.
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
    ASSERT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
    // The writer's sixth row and the other program's 500 rows are both in the file.
    EXPECT_EQ(column(data, "Věta"), (std::vector<std::string> { "1", "2", "3", "4", "5", "6" }));
    ASSERT_EQ(data.OpenTable("SELECT COUNT(*) AS n FROM [jiny]", "", 0), 1);
    // COUNT(*) runs through the library's query path; the alias n names the result column that
    // column() reads.
    EXPECT_EQ(column(data, "n"), std::vector<std::string> { "500" });
}

/** Holds the size every file of this process may grow to, and ignores the signal beyond it, while it lives. */
class FileSizeLimit {
public:
    // RLIMIT_FSIZE caps the size any write of this process may give a file; with SIGXFSZ ignored,
    // a write beyond the cap fails with EFBIG instead of ending the process. The hard limit is
    // kept as it was, and the destructor restores both the old limit and the old handler.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited { bytes, m_before.rlim_max };
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before {};
    sighandler_t m_signal {};
};

TEST_F(CDataFixture, AWriteTheDiskCannotTakeIsReportedWithTheDisksCauseAndUndone)
{
    enum class Ending { commit, closeTable, close, openAnother, destroyed };
    const struct {
        const char* name;
        Ending ending;
    } cases[] = { { "held and committed", Ending::commit }, { "committed as the table closes", Ending::closeTable },
        { "committed as the file closes", Ending::close }, { "committed as another file opens", Ending::openAnother },
        { "committed as the object goes", Ending::destroyed } };
    // The text of the limit's error, which every report of the failed write must carry.
    const std::string expectedCause = std::strerror(EFBIG);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeServices fakes;
        // Owned through unique_ptr, so the destroyed case can run the destructor at the point it
        // chooses.
        auto owned = std::make_unique<CData>();
        CData& data = *owned;
        ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
        // Only the commit case begins a transaction; in the others the write is committed by the
        // table close, the file close, the next open or the destructor.
        if (c.ending == Ending::commit) {
            ASSERT_EQ(data.BeginTrans(), 1);
        }
        ASSERT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
        int result = 1;
        {
            // As a full disk: the file may not grow by what the rows need.
            const FileSizeLimit limit(static_cast<rlim_t>(std::filesystem::file_size(maker())) + (64 << 10));
            // Every row is accepted; the failure must surface only at the ending step below.
            for (int row = 0; row < 300; ++row) {
                ASSERT_EQ(data.AddRow(), 1) << data.lastError();
                ASSERT_EQ(data.SetStringValue("Název", std::string(2000, 'x'), -1, 0), 1) << data.lastError();
            }
            switch (c.ending) {
            case Ending::commit: result = data.CommitTrans(); break;
            case Ending::closeTable: result = data.CloseTable(); break;
            case Ending::close: result = data.Close(); break;
            case Ending::openAnother: result = data.Open(folder.file("ZEV-SKUPINY.xls"), "Excel 8.0", 0, 0); break;
            // Resetting runs the destructor, which has no caller to return a failure to.
            case Ending::destroyed: owned.reset(); break;
            }
        }
        if (c.ending == Ending::destroyed) {
            // Nobody is left to ask: the user is told that the changes are lost, and why.
            ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
            // The message must begin with its fixed text, the path and an opening parenthesis;
            // rfind at position 0 checks only that prefix, and the cause is looked for anywhere
            // after it.
            EXPECT_EQ(fakes.messageBox.shown[0].text.rfind("Změny souboru " + maker() + " se nepodařilo uložit (", 0), 0u)
                << fakes.messageBox.shown[0].text;
            EXPECT_NE(fakes.messageBox.shown[0].text.find(expectedCause), std::string::npos);
        } else {
            // Each ending that returns a result returns 0, keeps the cause in lastError, and must
            // not report that undoing the write failed.
            EXPECT_EQ(result, 0);
            EXPECT_NE(data.lastError().find(expectedCause), std::string::npos) << data.lastError();
            EXPECT_EQ(data.lastError().find("cannot rollback"), std::string::npos) << data.lastError();
            if (c.ending == Ending::openAnother) {
                EXPECT_FALSE(data.isOpen()) << "the other file is not opened in place of the lost writes";
            }
            data.Close();
            // When a caller gets the result, no message box is shown.
            EXPECT_TRUE(fakes.messageBox.shown.empty());
        }
        CData after;
        ASSERT_EQ(after.Open(maker(), "Excel 8.0", 0, 0), 1);
        ASSERT_EQ(after.OpenTable("Luminaires$", "", 0), 1);
        // After every ending the workbook still has its 5 rows: the failed write was undone, not
        // partly kept.
        EXPECT_EQ(after.rowCount(), 5) << "nothing of the failed write stays";
    }
}

TEST_F(CDataFixture, WritesHeldByATransactionAcrossTablesAreUndoneTogether)
{
    // Counts a table's rows through a new object, so only what reached the file is counted.
    const auto rows = [&](const char* table) {
        CData reader;
        EXPECT_EQ(reader.Open(maker(), "Excel 8.0", 0, 0), 1);
        EXPECT_EQ(reader.OpenTable(table, "", 0), 1);
        return reader.rowCount();
    };
    const long luminaires = rows("Luminaires$");
    const long lamps = rows("Lamps$");
    for (const bool commit : { false, true }) {
        SCOPED_TRACE(commit ? "committed" : "closed without commit");
        CData data;
        ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
        ASSERT_EQ(data.BeginTrans(), 1);
        ASSERT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
        ASSERT_EQ(data.AddRow(), 1);
        data.CloseTable(); // closing a table does not end the transaction
        ASSERT_EQ(data.OpenTable("Lamps$", "", 0), 1);
        ASSERT_EQ(data.AddRow(), 1);
        data.CloseTable();
        if (commit) {
            ASSERT_EQ(data.CommitTrans(), 1);
        }
        // Closing without a commit undoes the held rows in both tables; with a commit each table
        // gains one.
        data.Close();
        EXPECT_EQ(rows("Luminaires$"), luminaires + (commit ? 1 : 0));
        EXPECT_EQ(rows("Lamps$"), lamps + (commit ? 1 : 0));
    }

    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
    ASSERT_EQ(data.BeginTrans(), 1);
    // A second BeginTrans while one is held returns 0: transactions do not nest.
    EXPECT_EQ(data.BeginTrans(), 0);
    ASSERT_EQ(data.OpenTable("Lamps$", "", 0), 1);
    ASSERT_EQ(data.AddRow(), 1);
    ASSERT_EQ(data.AddColBeforeCreateTable("Věta", L, 255, -2), 1);
    // A table made inside the transaction is undone by Rollback together with the added row.
    ASSERT_EQ(data.CreateTable("Tab9_300_50"), 1);
    EXPECT_EQ(data.IsTable("Tab9_300_50$"), 1);
    data.Rollback();
    EXPECT_EQ(data.CommitTrans(), 0) << "nothing is held after a rollback";
    EXPECT_EQ(data.IsTable("Tab9_300_50$"), 0) << "a table made in the transaction is gone with it";
    EXPECT_EQ(data.OpenTable("Tab9_300_50$", "", 0), 0);
    // The file stays open and usable after the rollback. The Lamps count is then up by one only,
    // from the committed pass of the loop above.
    ASSERT_EQ(data.OpenTable(0, "", 0), 1);
    data.Close();
    EXPECT_EQ(rows("Lamps$"), lamps + 1);
}

TEST_F(CDataFixture, AFileOpenedToReadIsOpenedReadOnly)
{
    // Compared byte for byte after the read and the close: opening to read must leave the file
    // exactly as it was.
    const auto before = readWholeFile(maker());
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
    EXPECT_TRUE(data.isReadOnly());
    ASSERT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
    // Rows, cells and transactions are all refused on a read-only open.
    EXPECT_EQ(data.AddRow(), 0);
    EXPECT_EQ(data.SetStringValue("Typ", "jiný", 0, 0), 0);
    EXPECT_EQ(data.BeginTrans(), 0);
    data.Close();
    EXPECT_EQ(readWholeFile(maker()), before);
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
    // The same object, opened again to write, is no longer read-only.
    EXPECT_FALSE(data.isReadOnly()) << "a file opened to write is written";
}

/**
 * Makes the journal of a write cut short to a copy of the workbook (copy),
 * with a first luminaire of its own, and keeps it as the file hot: played
 * back into the workbook, it would put the copy's rows there.
 */
bool makeHotJournal(const std::string& workbook, const std::string& copy, const std::string& hot)
{
    // The copy's first Typ is set to "cizí" and committed; then a Python process starts an
    // IMMEDIATE transaction, changes every Typ, copies the live -journal and leaves through
    // os._exit, so nothing rolls back or removes the journal. The copied journal holds the copy's
    // pages from before that change, so played into any workbook it writes "cizí" there.
    std::filesystem::copy_file(workbook, copy);
    return writtenByAnotherProgram(copy, "UPDATE [Luminaires$] SET Typ = 'cizí' WHERE rowid = 1; COMMIT;")
        && test::ranInAnotherProgram("import sqlite3, shutil, sys, os\n"
                                     "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                     "c.execute('PRAGMA synchronous=OFF')\n"
                                     "c.execute('BEGIN IMMEDIATE')\n"
                                     "c.execute('UPDATE [Luminaires$] SET Typ = Typ || \"!\"')\n"
                                     "shutil.copyfile(sys.argv[1] + '-journal', sys.argv[2])\n"
                                     "os._exit(0)\n",
            { copy, hot })
        && std::filesystem::file_size(hot) > 0;
}

/** The "Typ" of the first luminaire as a new object reads it; "<refused>" when the workbook is refused. */
std::string firstType(const std::string& workbook)
{
    // Reads row 0 of the luminaires with a new object, so an open that plays a hot journal back
    // shows its effect here.
    CData data;
    std::string value;
    if (!data.Open(workbook, "Excel 8.0", 0, 0) || !data.OpenTable("Luminaires$", "", 0) || !data.GetStringValue("Typ", value, 0))
        return "<refused>";
    return value;
}

TEST_F(CDataFixture, AJournalOfAnotherUserBesideAWorkbookIsNeverUsed)
{
    // Another user's copy of the workbook with its own first luminaire, and the journal of a write
    // to that copy cut short: played back, it would put the copy's rows into the workbook.
    const std::string journal = maker() + "-journal";
    const std::string hot = folder.file("hot-journal");
    ASSERT_TRUE(makeHotJournal(maker(), folder.file("cizi.xls"), hot));
    const auto before = readWholeFile(maker());
    const struct {
        const char* name;
        std::string file;
    } cases[] = { { "a hot journal", journal }, { "a WAL file", maker() + "-wal" }, { "a shared-memory file", maker() + "-shm" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The hot journal is copied in; the WAL and shared-memory cases only need a file of that
        // name with some bytes in it.
        if (c.file == journal)
            std::filesystem::copy_file(hot, journal);
        else
            std::ofstream(c.file, std::ios::binary) << std::string(4096, '\x5a');
        // The planted file is handed to another user id; the test asserts the chown succeeded
        // rather than skipping.
        ASSERT_EQ(::chown(c.file.c_str(), 65534, 65534), 0) << std::strerror(errno);
        for (const int mode : { kOpenToRead, kOpenToWrite }) {
            CData data;
            // Both a read and a write open must be refused, by reason, by file and by the full
            // message, and the workbook's bytes stay the same, so nothing was played back.
            EXPECT_EQ(data.Open(maker(), "Excel 8.0", mode, 0), 0) << mode;
            EXPECT_EQ(data.failure(), DataFailure::foreignFile);
            EXPECT_EQ(data.failureFile(), c.file);
            EXPECT_EQ(openFailureText(data, maker()),
                "Sešit " + maker() + " nelze otevřít: vedle něj leží soubor " + c.file
                    + ", který nepatří vlastníkovi sešitu (zanechal jej jiný uživatel). Sešit zůstal beze změny; "
                      "soubor může odstranit jeho vlastník nebo správce.");
        }
        EXPECT_EQ(readWholeFile(maker()), before) << "the workbook stays byte for byte";
        std::filesystem::remove(c.file);
    }
    // The owner's own journal is SQLite's as ever: a read puts the write cut short back.
    std::filesystem::copy_file(hot, journal);
    // The played-back pages carry the copy's "cizí" as the first Typ, and the journal is gone
    // afterwards.
    EXPECT_EQ(firstType(maker()), "cizí");
    EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST_F(CDataFixture, AColleaguesWriteOnATeamWorkbookIsWaitedForAndItsRowsKept)
{
    // A colleague: another user who may write the workbook, as a member of its group or as anyone.
    constexpr int kColleague = 65534;
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a program as another user";
    // The folder is opened to everyone, so the colleague's process can make its journal beside the
    // workbook.
    std::filesystem::permissions(folder.file(""), std::filesystem::perms::all);
    const struct {
        const char* name;
        mode_t mode;
        gid_t group;
    } cases[] = { { "world-writable", 0666, 0 }, { "group-writable, the colleague's group", 0664, kColleague } };
    int imports = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The workbook stays the superuser's, writable by the colleague either as anyone (0666) or
        // through its group (0664).
        ASSERT_EQ(::chown(maker().c_str(), 0, c.group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(maker().c_str(), c.mode), 0) << std::strerror(errno);
        // A long import: its pages spill into the workbook while its journal lies beside it.
        const std::string table = "Dovoz" + std::to_string(++imports) + "$";
        {
            // HeldWrite runs the statement as the colleague in another process and holds it for
            // half a second, within the open's wait, so this open waits and then sees the 20,000
            // committed rows.
            const test::HeldWrite colleague(maker(),
                "CREATE TABLE [" + table + "] AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < 20000) SELECT i AS Věta, randomblob(300) AS Data FROM n",
                0.5, "IMMEDIATE", kColleague);
            // The colleague's write is in progress, with its journal beside the workbook, when
            // this open starts.
            ASSERT_TRUE(colleague.held());
            ASSERT_TRUE(std::filesystem::exists(maker() + "-journal"));
            CData data;
            ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToRead, 0), 1) << data.lastError();
            ASSERT_EQ(data.OpenTable(table, "", 0), 1);
            EXPECT_EQ(data.rowCount(), 20000) << "read once the colleague committed";
        }
        // The colleague's write cut short leaves its journal with no lock held: rolled back as SQLite does.
        ASSERT_TRUE(test::ranInAnotherProgram("import sqlite3, sys, os\n"
                                              "os.setgid(int(sys.argv[2])); os.setuid(int(sys.argv[2]))\n"
                                              "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                              "c.execute('PRAGMA cache_size=10')\n"
                                              "c.execute('BEGIN IMMEDIATE')\n"
                                              "c.execute('UPDATE [Luminaires$] SET Typ = \"zkaženo\"')\n"
                                              "c.execute('DELETE FROM [" + table + "]')\n"
                                              "os._exit(0)\n",
            { maker(), std::to_string(kColleague) }));
        // cache_size=10 forces changed pages out into the workbook before any commit, and os._exit
        // leaves without a rollback, so the workbook is half written and the colleague's journal
        // is hot.
        ASSERT_TRUE(std::filesystem::exists(maker() + "-journal"));
        // This program's own read plays the colleague's journal back: the first Typ returns to
        // A-100 and the journal is removed.
        EXPECT_EQ(firstType(maker()), "A-100");
        EXPECT_FALSE(std::filesystem::exists(maker() + "-journal"));
        CData data;
        ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1) << data.lastError();
        ASSERT_EQ(data.OpenTable(table, "", 0), 1);
        // The rows the colleague committed earlier survive the playback; only the cut-short
        // changes are undone.
        EXPECT_EQ(data.rowCount(), 20000) << "the colleague's rows are kept";
    }
}

TEST_F(CDataFixture, AJournalOfAnotherUserBesideTheFileALinkLeadsToIsNeverUsed)
{
    // The workbook reached through a link in another folder: SQLite keeps its journal beside the file.
    const std::string hot = folder.file("hot-journal");
    ASSERT_TRUE(makeHotJournal(maker(), folder.file("cizi.xls"), hot));
    const std::filesystem::path linkFolder = folder.file("odkazy");
    std::filesystem::create_directory(linkFolder);
    const std::string link = (linkFolder / "sesit.xls").string();
    std::filesystem::create_symlink(maker(), link);
    const auto before = readWholeFile(maker());
    for (const std::string& companion : { maker() + "-journal", maker() + "-wal" }) {
        SCOPED_TRACE(companion);
        if (companion.ends_with("-journal"))
            std::filesystem::copy_file(hot, companion);
        else
            std::ofstream(companion, std::ios::binary) << std::string(4096, '\x5a');
        ASSERT_EQ(::chown(companion.c_str(), 65534, 65534), 0) << std::strerror(errno);
        for (const int mode : { kOpenToRead, kOpenToWrite }) {
            CData data;
            // Opened through the link; the refusal must still name the companion beside the file
            // the link leads to.
            EXPECT_EQ(data.Open(link, "Excel 8.0", mode, 0), 0) << mode;
            EXPECT_EQ(data.failure(), DataFailure::foreignFile) << data.lastError();
            EXPECT_EQ(data.failureFile(), companion);
        }
        EXPECT_EQ(readWholeFile(maker()), before) << "the workbook stays byte for byte";
        std::filesystem::remove(companion);
    }
}

TEST_F(CDataFixture, AWriteBesideAnyJournalOfAUserWhoMayNotWriteTheWorkbookIsRefusedNamingIt)
{
    const std::string journal = maker() + "-journal";
    // Writes the journal with the given bytes and hands it to another user id; false when chown
    // fails, leaving errno for the message.
    const auto plant = [&](const std::string& bytes) {
        std::ofstream(journal, std::ios::binary) << bytes;
        return ::chown(journal.c_str(), 65534, 65534) == 0;
    };
    const auto before = readWholeFile(maker());
    const std::string expected = "Sešit " + maker() + " nelze otevřít: vedle něj leží soubor " + journal
        + ", který nepatří vlastníkovi sešitu (zanechal jej jiný uživatel). Sešit zůstal beze změny; "
          "soubor může odstranit jeho vlastník nebo správce.";
    // Two journals with nothing to play back: an empty file and 4,096 zero bytes.
    for (const std::string& bytes : { std::string(), std::string(4096, '\0') }) {
        SCOPED_TRACE(bytes.empty() ? "empty" : "zero-filled");
        ASSERT_TRUE(plant(bytes)) << std::strerror(errno);
        CData data;
        // A write open is refused for the foreign journal; the read just below still succeeds.
        EXPECT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 0);
        EXPECT_EQ(data.failure(), DataFailure::foreignFile) << data.lastError();
        EXPECT_EQ(data.failureFile(), journal);
        EXPECT_EQ(openFailureText(data, maker()), expected);
        // Not hot, it is no use to a read.
        EXPECT_EQ(firstType(maker()), "A-100");
        std::filesystem::remove(journal);
    }
    // Planted after the open: the write it fails names it.
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
    ASSERT_EQ(data.OpenTable("Lamps$", "", 0), 1);
    // Planted after the open, the journal is met only when AddRow starts writing, and that call
    // reports it.
    ASSERT_TRUE(plant({})) << std::strerror(errno);
    EXPECT_EQ(data.AddRow(), 0);
    EXPECT_EQ(data.failure(), DataFailure::foreignFile) << data.lastError();
    EXPECT_EQ(data.failureFile(), journal);
    data.Close();
    std::filesystem::remove(journal);
    EXPECT_EQ(readWholeFile(maker()), before) << "the workbook stays byte for byte";
}

TEST_F(CDataFixture, AWriteHeldUpByAnotherProgramsReadIsToldFromOneHeldUpByItsWrite)
{
    const struct {
        const char* name;
        const char* lock;
        const char* sql;
        DataFailure failure;
        std::string text;
    } cases[] = {
        // The write lock is had, the commit waits for the read to end.
        { "another program reads it", "DEFERRED", "SELECT count(*) FROM [Lamps$]", DataFailure::busyReading,
            "Sešit " + maker() + " právě čte jiný program; dokud jej čte, nelze do něj zapsat. Zkuste to znovu, až "
                                 "čtení skončí." },
        { "another program writes it", "IMMEDIATE", "INSERT INTO [Lamps$] (Věta) VALUES (9)", DataFailure::busy,
            "Do sešitu " + maker() + " právě zapisuje jiný program, nelze jej nyní otevřít. Zkuste to znovu, až "
                                     "zápis skončí." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CData data;
        ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1) << data.lastError();
        // The other program's hold lasts 30 seconds, far longer than any wait here, unless
        // release() ends it first.
        test::HeldWrite other(maker(), c.sql, 30, c.lock);
        ASSERT_TRUE(other.held());

        // The chain stops at the first call that fails; whichever it is, failure() must tell the
        // other program's read from its write.
        const bool written = data.BeginTrans() && data.OpenTable("Lamps$") && data.AddRow()
            && data.SetStringValue("Věta", "7") && data.CommitTrans();

        EXPECT_FALSE(written);
        EXPECT_EQ(data.failure(), c.failure) << data.lastError();
        EXPECT_EQ(openFailureText(data, maker()), c.text);
        EXPECT_TRUE(other.release());
    }
}

TEST_F(CDataFixture, AListOfSheetsThatCannotBeReadAfterTheOpenIsAFailureWithItsCauseNeverAnAbsentSheet)
{
    const std::string journal = maker() + "-journal";
    const std::string hot = folder.file("hot-journal");
    ASSERT_TRUE(makeHotJournal(maker(), folder.file("cizi.xls"), hot));
    const auto before = readWholeFile(maker());
    const struct {
        const char* name;
        int mode;
        bool otherUser; // planting a file of another user takes the superuser
        DataFailure failure;
        std::string file;
        std::string text;
    } cases[] = {
        { "another user's journal planted, read", kOpenToRead, true, DataFailure::foreignFile, journal,
            "Sešit " + maker() + " nelze otevřít: vedle něj leží soubor " + journal
                + ", který nepatří vlastníkovi sešitu (zanechal jej jiný uživatel). Sešit zůstal beze změny; "
                  "soubor může odstranit jeho vlastník nebo správce." },
        { "another user's journal planted, write", kOpenToWrite, true, DataFailure::foreignFile, journal, {} },
        { "another program's write holds it", kOpenToRead, false, DataFailure::busy, {},
            "Do sešitu " + maker() + " právě zapisuje jiný program, nelze jej nyní otevřít. Zkuste to znovu, až "
                                     "zápis skončí." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The foreign-journal cases need a chown to another user; without the superuser each is
        // skipped and named on the console.
        if (c.otherUser && ::geteuid() != 0) {
            std::cout << "skipped without the superuser: " << c.name << "\n";
            continue;
        }
        CData data;
        // The open itself succeeds; the journal or the lock comes afterwards, so the failure
        // surfaces at the first look at the sheets.
        ASSERT_EQ(data.Open(maker(), "Excel 8.0", c.mode, 0), 1) << data.lastError();
        std::unique_ptr<test::HeldWrite> writer;
        if (c.otherUser) {
            std::filesystem::copy_file(hot, journal);
            ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0) << std::strerror(errno);
        } else {
            // The other program's EXCLUSIVE lock keeps readers out as well.
            writer = std::make_unique<test::HeldWrite>(maker(), "INSERT INTO [Lamps$] (Věta) VALUES (9)", 30, "EXCLUSIVE");
            ASSERT_TRUE(writer->held());
        }
        // IsTable gives -1, not 0, when the list of sheets cannot be read, so a caller does not
        // take a held or refused file for one without the sheet.
        EXPECT_EQ(data.IsTable("Lamps$"), -1) << "nobody can tell, and the sheet is not absent";
        EXPECT_EQ(data.failure(), c.failure) << data.lastError();
        // The busy case names no file, so failureFile is empty.
        EXPECT_EQ(data.failureFile(), c.file);
        if (!c.text.empty()) {
            EXPECT_EQ(openFailureText(data, maker()), c.text);
        }
        // Opening by name and by position fail for the same reason as the lookup.
        EXPECT_EQ(data.OpenTable("Lamps$", "", 0), 0);
        EXPECT_EQ(data.failure(), c.failure) << data.lastError();
        EXPECT_EQ(data.OpenTable(0, "", 0), 0);
        EXPECT_EQ(data.failure(), c.failure) << data.lastError();
        data.Close();
        // The held write is ended before the journal is removed and the next case starts.
        if (writer)
            writer.reset();
        std::filesystem::remove(journal);
        if (c.otherUser) {
            // With a foreign journal the workbook must also be byte for byte as before.
            EXPECT_EQ(readWholeFile(maker()), before) << "the workbook stays byte for byte";
        }
    }
}

TEST_F(CDataFixture, AWriteFailedByAFileAnotherUserPutBesideAndTookAwayNamesThatFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    const std::string journal = maker() + "-journal";
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
    ASSERT_EQ(data.OpenTable("Lamps$", "", 0), 1);
    // Put where the write makes its journal, and gone again once the write has failed on it.
    std::ofstream(journal, std::ios::binary) << "";
    ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0) << std::strerror(errno);
    // The journal disappears at the moment the library asks SQLite for the error message: after
    // the write has failed on it and before the library looks at the file.
    g_goneBeforeTheReport = journal;
    EXPECT_EQ(data.AddRow(), 0);
    g_goneBeforeTheReport.clear();
    ASSERT_FALSE(std::filesystem::exists(journal));
    // With the file gone by the time it is examined, the reason is foreignFileGone, still naming
    // the path.
    EXPECT_EQ(data.failure(), DataFailure::foreignFileGone) << data.lastError();
    EXPECT_EQ(data.failureFile(), journal);
    EXPECT_EQ(openFailureText(data, maker()),
        "Práce se sešitem " + maker() + " se nezdařila kvůli souboru " + journal
            + ", který vedle něj položil jiný uživatel a mezitím jej odstranil. Sešit zůstal beze změny; zkuste to "
              "znovu.");
    data.Close();
    CData again;
    ASSERT_EQ(again.Open(maker(), "Excel 8.0", kOpenToWrite, 0), 1);
    ASSERT_EQ(again.OpenTable("Lamps$", "", 0), 1);
    // Nothing of the failure stays with the file: a new object writes normally.
    EXPECT_EQ(again.AddRow(), 1) << "the next write goes through";
}

/** A team folder without the set-group bit: the team's, writable by the team, as is the workbook in it. */
class TeamFolder : public CDataFixture {
protected:
    // Runs the base SetUp first, then gives the folder and the workbook to the team's group:
    // group-writable, without the set-group bit (0775 and 0664). Without the team's users,
    // GTEST_SKIP here skips the whole test.
    void SetUp() override
    {
        CDataFixture::SetUp();
        m_team = test::localTeam();
        if (!m_team)
            GTEST_SKIP() << "only the superuser can make the team's users";
        ASSERT_EQ(::chown(folder.file("").c_str(), 0, m_team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(folder.file("").c_str(), 0775), 0) << std::strerror(errno);
        ASSERT_EQ(::chown(maker().c_str(), 0, m_team->group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(maker().c_str(), 0664), 0) << std::strerror(errno);
    }

    /** Runs the Python lines as the user, the workbook as sys.argv[1]. */
    bool ranAs(const test::LocalUser& user, const std::string& lines) const
    {
        // argv[1] is the workbook, and the user's name, uid and gid follow from argv[2]; the
        // prelude from pythonAsUser(2) comes before the caller's lines.
        return test::ranInAnotherProgram("import sqlite3, sys, os\n" + test::pythonAsUser(2) + lines,
            { maker(), user.name, std::to_string(user.uid), std::to_string(user.gid) });
    }

    /** What the user's read of the first luminaire gives, or the message of its failure. */
    std::string readBy(const test::LocalUser& user, int mode = kOpenToRead) const
    {
        // Runs in this process as the user, so the library's checks see that user's ids. A failed
        // open returns openFailureText, a failed table or cell read the lastError in angle
        // brackets.
        return test::asUser(user, [&] {
            CData data;
            std::string value;
            if (!data.Open(maker(), "Excel 8.0", mode, 0))
                return openFailureText(data, maker());
            if (!data.OpenTable("Luminaires$", "", 0) || !data.GetStringValue("Typ", value, 0))
                return "<" + data.lastError() + ">";
            return value;
        });
    }

    /** Starts a large write of the user's in this program that ends with the program; the journal's "group/mode". */
    std::string writeCutShortBy(const test::LocalUser& user) const
    {
        return test::asUser(user, [&] {
            // Static, so the object outlives the lambda and its transaction stays open for the
            // rest of the test, with the journal beside the workbook; 2,000 rows of 2,000
            // characters are written inside it.
            static CData crashed; // never closed: the program ends in the middle of the write
            if (!crashed.Open(maker(), "Excel 8.0", kOpenToWrite, 0) || !crashed.BeginTrans()
                || !crashed.OpenTable("Luminaires$", "", 0))
                return crashed.lastError();
            for (int row = 0; row < 2000; ++row) {
                if (!crashed.AddRow() || !crashed.SetStringValue("Název", std::string(2000, 'x'), -1, 0))
                    return crashed.lastError();
            }
            // The journal's group and mode are read while the transaction is still open.
            return groupAndMode(maker() + "-journal");
        });
    }

    /** The group and permissions of a file, as "group/mode". */
    static std::string groupAndMode(const std::string& file)
    {
        struct stat status {};
        if (::stat(file.c_str(), &status) != 0)
            return "<none>";
        // st_mode & 07777 keeps the permission bits with the set-id and sticky bits; to_string
        // prints them in decimal, so 0664 reads as "436", and the expected values are built the
        // same way.
        return std::to_string(status.st_gid) + "/" + std::to_string(status.st_mode & 07777);
    }

    std::optional<test::Team> m_team;
};

TEST_F(TeamFolder, AColleaguesWriteCutShortIsClearedByTheTeamOrItsHolderNamed)
{
    const std::string journal = maker() + "-journal";
    // The team's gid and 0664 in decimal: how a journal made in this program must look.
    const std::string teamFile = std::to_string(m_team->group) + "/" + std::to_string(0664);
    // Cut short in another program: its journal keeps the colleague's own group, the team may not write it.
    ASSERT_TRUE(ranAs(m_team->second, "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                      "c.execute('PRAGMA cache_size=10')\n"
                                      "c.execute('BEGIN IMMEDIATE')\n"
                                      "c.execute('UPDATE [Luminaires$] SET Typ = \"zkaženo\"')\n"
                                      "c.execute('CREATE TABLE [Dovoz$] AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL '\n"
                                      "          'SELECT i + 1 FROM n WHERE i < 5000) SELECT randomblob(300) AS Data FROM n')\n"
                                      "os._exit(0)\n"));
    ASSERT_EQ(groupAndMode(journal), std::to_string(m_team->second.gid) + "/" + std::to_string(0664));
    const auto held = readWholeFile(maker());
    const std::string expected = "Sešit " + maker() + " drží nedokončený zápis uživatele " + m_team->second.name
        + " (soubor " + journal + "), který nemůžete vrátit zpět. Uvolní jej tento uživatel, až sešit otevře; aby to "
                                  "příště mohl kdokoli z týmu, nastavte složce sešitu bit set-group (chmod g+s).";
    for (const int mode : { kOpenToRead, kOpenToWrite }) {
        SCOPED_TRACE(mode);
        // Both a read and a write by the first member stop with the same message, naming the
        // holder and suggesting chmod g+s.
        EXPECT_EQ(readBy(m_team->first, mode), expected);
    }
    EXPECT_EQ(readWholeFile(maker()), held) << "nothing is read from the half-written workbook";
    EXPECT_EQ(readBy(m_team->second), "A-100") << "the colleague clears it";
    // The holder's read played the journal back and removed it.
    ASSERT_FALSE(std::filesystem::exists(journal));

    // Cut short in this program: its journal is the team's, and any member puts the workbook back.
    EXPECT_EQ(writeCutShortBy(m_team->second), teamFile);
    ASSERT_TRUE(std::filesystem::exists(journal));
    // The first member may write this journal through the team group, so the read plays it back
    // and the workbook shows A-100 again.
    EXPECT_EQ(readBy(m_team->first), "A-100");
    EXPECT_FALSE(std::filesystem::exists(journal)) << "played back by the other member";
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", kOpenToRead, 0), 1);
    ASSERT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
    // The 2,000 rows of the cut-short write are gone; the sheet has its 5 rows.
    EXPECT_EQ(data.rowCount(), 5);
}

TEST_F(TeamFolder, AColleaguesWriteCutShortInAStickyFolderIsPutBackByAnotherMembersReadOrImport)
{
    // Anyone may make files in the folder, but only a file's owner may remove it: the journal stays the colleague's.
    ASSERT_EQ(::chmod(folder.file("").c_str(), 01777), 0) << std::strerror(errno);
    const std::string journal = maker() + "-journal";
    // Returns the row count after the user's read or import, as digits, or a message:
    // openFailureText when the open fails, lastError in angle brackets otherwise. Close, which
    // commits an import, must succeed before the count is returned.
    const auto rowsAfter = [&](const test::LocalUser& user, int mode) {
        return test::asUser(user, [&] {
            CData data;
            if (!data.Open(maker(), "Excel 8.0", mode, 0))
                return openFailureText(data, maker());
            if (!data.OpenTable("Luminaires$", "", 0)
                || (mode == kOpenToWrite && (!data.AddRow() || !data.SetStringValue("Typ", "dovoz", -1, 0))))
                return "<" + data.lastError() + ">";
            const long rows = data.rowCount();
            return data.Close() ? std::to_string(rows) : "<" + data.lastError() + ">";
        });
    };
    const struct {
        const char* name;
        int mode;
        int added;
    } cases[] = { { "a read, as a rebuild of the reference database does", kOpenToRead, 0 },
        { "an import", kOpenToWrite, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count before the cut-short write must be a plain number, or the comparison below
        // would mean nothing.
        const std::string before = rowsAfter(m_team->second, kOpenToRead);
        ASSERT_EQ(before.find_first_not_of("0123456789"), std::string::npos) << before;
        ASSERT_EQ(writeCutShortBy(m_team->second), std::to_string(m_team->group) + "/" + std::to_string(0664));
        ASSERT_TRUE(std::filesystem::exists(journal));
        // The first member cannot remove the second's journal from the sticky folder, yet its read
        // or import must undo the cut-short rows and keep its own.
        EXPECT_EQ(rowsAfter(m_team->first, c.mode), std::to_string(std::stol(before) + c.added))
            << "the half-written rows are gone, and the member's own kept";
        EXPECT_EQ(readBy(m_team->first), "A-100");
        EXPECT_EQ(readBy(m_team->second), "A-100") << "what stays of the journal holds nobody up";
        EXPECT_EQ(rowsAfter(m_team->second, kOpenToRead), std::to_string(std::stol(before) + c.added));
    }

    // A journal that can be neither removed nor emptied is named with its owner and what clears it.
    ASSERT_EQ(writeCutShortBy(m_team->second), std::to_string(m_team->group) + "/" + std::to_string(0664));
    // With ftruncate refused for journals too, the journal can be neither removed nor emptied, and
    // both modes must end with the sticky-folder message naming its owner.
    g_refuseEmptyingJournals = true;
    const std::string expected = "Sešit " + maker() + " drží nedokončený zápis uživatele " + m_team->second.name
        + " (soubor " + journal + "), který nemůžete uvolnit: složka sešitu má příznak sticky, a soubor z ní proto "
                                  "smí odstranit jen jeho vlastník. Uvolní jej tento uživatel, až sešit otevře; aby to "
                                  "příště mohl kdokoli z týmu, zrušte složce příznak sticky (chmod -t).";
    for (const int mode : { kOpenToRead, kOpenToWrite }) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(rowsAfter(m_team->first, mode), expected);
    }
    // The flag is cleared before the holder's own read, which must then clear the journal.
    g_refuseEmptyingJournals = false;
    EXPECT_EQ(readBy(m_team->second), "A-100") << "the colleague clears it";
}

TEST_F(TeamFolder, AJournalBesideAWorkbookWhoseAccessListKeepsAMemberFromWritingItIsNotHisToWriteEither)
{
    // The first member and a user the list names write the workbook; the rest of the team only reads it, though
    // its group bits (the mask) show write.
    if (!test::giveAccessList(maker(), { { 0x01, 6 }, { 0x02, 6, m_team->first.uid }, { 0x02, 6, m_team->outsider.uid },
                                           { 0x04, 4 }, { 0x10, 6 }, { 0x20, 4 } }))
        GTEST_SKIP() << "this file system keeps no access lists";
    const std::string journal = maker() + "-journal";
    // The first member, whom the list lets write, cuts a write short; the journal gets the team's
    // group and 0664, like the workbook.
    ASSERT_EQ(writeCutShortBy(m_team->first), std::to_string(m_team->group) + "/" + std::to_string(0664));
    const auto writes = [&](const test::LocalUser& user) {
        // access with W_OK asks whether the user may write the journal.
        return test::asUser(user, [&] { return std::string(::access(journal.c_str(), W_OK) == 0 ? "writes" : "reads"); });
    };
    // The second member may only read the journal, while the outsider named in the list may write
    // it.
    EXPECT_EQ(writes(m_team->second), "reads");
    EXPECT_EQ(writes(m_team->outsider), "writes");
    EXPECT_EQ(readBy(m_team->outsider), "A-100") << "one the list lets write the workbook puts the write back";
    EXPECT_EQ(readBy(m_team->second), "A-100") << "what is left of the journal holds nobody up";
}

TEST_F(TeamFolder, AWalWorkbookReadByOneMemberIsImportedIntoByAnother)
{
    // The workbook is switched to WAL mode once, by another program, before any member opens it.
    ASSERT_TRUE(test::ranInAnotherProgram("import sqlite3, sys\nsqlite3.connect(sys.argv[1]).execute('PRAGMA journal_mode=WAL')\n",
        { maker() }));
    const std::string wal = maker() + "-wal";
    const std::string teamFile = std::to_string(m_team->group) + "/" + std::to_string(0664);
    // Imports one Lamps row as the user and closes; any failure returns openFailureText together
    // with lastError.
    const auto importBy = [&](const test::LocalUser& user) {
        return test::asUser(user, [&] {
            CData data;
            if (!data.Open(maker(), "Excel 8.0", kOpenToWrite, 0))
                return openFailureText(data, maker());
            if (!data.OpenTable("Lamps$", "", 0) || !data.AddRow() || !data.SetStringValue("Typ", "dovoz", -1, 0)
                || !data.Close())
                return openFailureText(data, maker()) + " <" + data.lastError() + ">";
            return std::string("imported");
        });
    };
    // A read of this program leaves the WAL files to the team.
    ASSERT_EQ(readBy(m_team->first), "A-100");
    ASSERT_TRUE(std::filesystem::exists(wal)) << "a read that may not write the workbook leaves them";
    // The -wal and -shm files left by the read carry the team's group and 0664, so another member
    // may write them.
    EXPECT_EQ(groupAndMode(wal), teamFile);
    EXPECT_EQ(groupAndMode(maker() + "-shm"), teamFile);
    EXPECT_EQ(readBy(m_team->outsider), "A-100") << "one who may only read reads it beside them";
    EXPECT_EQ(importBy(m_team->second), "imported");
    ASSERT_FALSE(std::filesystem::exists(wal)) << "the writer's close takes them away";
    // With no -wal left and no right to create one in the folder, the outsider cannot use the
    // workbook at all, and the message says so.
    EXPECT_EQ(readBy(m_team->outsider),
        "Sešit " + maker() + " nelze použít: potřebuje vedle sebe soubor " + wal
            + ", který do jeho složky nesmíte zapsat. Požádejte správce o právo zápisu do složky, nebo sešit otevřete, "
              "dokud jej má otevřený kolega, který do složky zapisovat smí.");

    // Left by another program's read with the reader's own group, they stop a write: the message says which.
    ASSERT_TRUE(test::ranInAnotherProgram("import sqlite3, sys\nsqlite3.connect(sys.argv[1]).close()\n", { maker() }));
    // The plain open and close of that program takes the WAL files away, so the next ones are made
    // by the read below.
    ASSERT_FALSE(std::filesystem::exists(wal));
    // os._exit skips the connection's close, so the -wal file stays behind for the import to meet.
    ASSERT_TRUE(ranAs(m_team->first, "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                                     "c.execute('SELECT count(*) FROM [Lamps$]').fetchall()\n"
                                     "os._exit(0)\n"));
    ASSERT_TRUE(std::filesystem::exists(wal));
    // The import stops with a message naming the file and the member it belongs to.
    EXPECT_EQ(importBy(m_team->second),
        "Se sešitem " + maker() + " nelze pracovat: vedle něj leží soubor " + wal + " uživatele "
            + m_team->first.name + ", do kterého nesmíte zapisovat. Uvolní jej tento uživatel nebo ten, kdo do souboru "
                                   "smí zapisovat, až sešit otevře a zavře.");
}

TEST_F(CDataFixture, AnOpenWaitsForAnotherProgramsWriteAndElseSaysItIsBeingWritten)
{
    {
        // The short write is held for half a second, within the open's wait, so the open succeeds
        // and sees the fourth lamp.
        const test::HeldWrite shortWrite(maker(), "INSERT INTO [Lamps$] (Věta) VALUES (4)", 0.5, "EXCLUSIVE");
        ASSERT_TRUE(shortWrite.held());
        CData data;
        EXPECT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1) << data.lastError();
        ASSERT_EQ(data.OpenTable("Lamps$", "", 0), 1);
        EXPECT_EQ(data.rowCount(), 4) << "read once the other program committed";
    }
    test::HeldWrite longWrite(maker(), "INSERT INTO [Lamps$] (Věta) VALUES (5)", 30, "EXCLUSIVE");
    ASSERT_TRUE(longWrite.held());
    CData data;
    {
        // Counts only the sleeps SQLite's file layer is asked for during this one open.
        const CountedSqliteSleeps sleeps;
        EXPECT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 0);
        // One wait of 2 s, not two (4 s), as SQLite's busy handler asked for it.
        EXPECT_GE(sleeps.slept(), 1'900'000);
        EXPECT_LT(sleeps.slept(), 3'000'000);
    }
    // After the wait runs out, the reason is busy and the message asks to try again once the write
    // ends.
    EXPECT_EQ(data.failure(), DataFailure::busy) << data.lastError();
    EXPECT_EQ(openFailureText(data, maker()),
        "Do sešitu " + maker() + " právě zapisuje jiný program, nelze jej nyní otevřít. Zkuste to znovu, až zápis skončí.");
    EXPECT_TRUE(longWrite.release());
    // Once the other write is released, the same object opens the file.
    EXPECT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
    // A missing file is the one case that asks whether it exists.
    EXPECT_EQ(data.Open(folder.file("ZEV-0099.xls"), "Excel 8.0", 0, 0), 0);
    // Only for a file that does not exist does the text ask whether it exists; the other failures
    // above have their own texts.
    EXPECT_EQ(openFailureText(data, folder.file("ZEV-0099.xls")),
        "Nelze otevřít soubor " + folder.file("ZEV-0099.xls") + " ! (existuje ?)");
}

TEST_F(CDataFixture, ASearchTableThatCannotBeDroppedFailsTheCallThatClosesIt)
{
    CData data;
    ASSERT_EQ(data.Open(maker(), "Excel 8.0", 0, 0), 1);
    // Opening a query result and searching it with FindFirst makes the search table that
    // CloseTable must drop.
    ASSERT_EQ(data.OpenTable("SELECT * FROM [Lamps$] WHERE Skupina=20", "", 0), 1);
    ASSERT_EQ(data.FindFirst("Věta=2"), 1);
    g_refuseDrop = true;
    // The refused DROP TABLE makes CloseTable return 0 instead of reporting success while the
    // table remains.
    const int closed = data.CloseTable();
    g_refuseDrop = false;
    EXPECT_EQ(closed, 0);
    EXPECT_NE(data.lastError().find("the search table of the query stays"), std::string::npos) << data.lastError();
    EXPECT_EQ(data.OpenTable("Lamps$", "", 0), 1) << "the file stays usable";
}

TEST_F(CDataFixture, CallersReportFailuresWithTheirMessages)
{
    test::FakeServices fakes;
    // Both helpers show their message through the services, here the fakes, which keep text and
    // icon.
    reportOpenFailure("/data/ZEV-0099.xls");
    reportTableFailure("Lamps$", "/data/ZEV-0015.xls");
    ASSERT_EQ(fakes.messageBox.shown.size(), 2u);
    EXPECT_EQ(fakes.messageBox.shown[0].text, "Nelze otevřít soubor /data/ZEV-0099.xls ! (existuje ?)");
    EXPECT_EQ(fakes.messageBox.shown[1].text, "Nelze otevřít tabulku Lamps$ souboru /data/ZEV-0015.xls !");
    EXPECT_EQ(fakes.messageBox.shown[1].icon, MessageIcon::Warning);
}

TEST(CaseFold, CzechLettersFoldAndMatch)
{
    // Folding and upper-casing cover the Czech accented letters, not only ASCII.
    EXPECT_EQ(foldCase("ŽLUŤOUČKÝ KŮŇ Ďábel"), "žluťoučký kůň ďábel");
    EXPECT_EQ(upperCase("příliš ěščřžýáíéúůťďň"), "PŘÍLIŠ ĚŠČŘŽÝÁÍÉÚŮŤĎŇ");
    // Shown by these cases: * matches any run, ? one character, # one digit, [!a-c] a character
    // outside the set, and case is folded, so "*ČÍS*" matches "číslo".
    EXPECT_TRUE(matchLikePattern("*ČÍS*", "číslo"));
    EXPECT_TRUE(matchLikePattern("T#-?", "T5-a"));
    EXPECT_FALSE(matchLikePattern("T#", "Tx"));
    EXPECT_TRUE(matchLikePattern("[!a-c]*", "d1"));
    // A match must cover the whole text: "*abc" fails on "abcd".
    EXPECT_FALSE(matchLikePattern("*abc", "abcd"));
    // Many stars in a filter text never make the match run away.
    EXPECT_FALSE(matchLikePattern("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b*", std::string(400, 'a')));
    // With the final b present, the same pattern must match.
    EXPECT_TRUE(matchLikePattern("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b*", std::string(400, 'a') + "b"));
    EXPECT_EQ(foldCase(std::string("\xC3", 1)), std::string("\xC3", 1)) << "a cut sequence passes unchanged";
}

TEST(AccessSql, LiteralsAreBoundAndNamesQuoted)
{
    // Bracketed names become double-quoted identifiers and each literal becomes a ? bound
    // separately: 20 as an integer, and the Like text with its doubled quote reduced to one.
    const auto query = translateQuery("SELECT * FROM [Luminaires$] WHERE Skupina=20 AND [Typ] Like \"*a\"\"b*\"");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->text, "SELECT * FROM \"Luminaires$\" WHERE \"Skupina\" = ? AND \"Typ\" LIKE ?");
    ASSERT_EQ(query->literals.size(), 2u);
    EXPECT_EQ(std::get<std::int64_t>(query->literals[0]), 20);
    EXPECT_EQ(std::get<std::string>(query->literals[1]), "*a\"b*");
    // Anything but a single SELECT is refused: another kind of statement, a second statement after
    // a semicolon, a comment, and a criterion that adds a UNION.
    EXPECT_FALSE(translateQuery("DELETE FROM [Lamps$]"));
    EXPECT_FALSE(translateQuery("SELECT * FROM [Lamps$]; DROP TABLE x"));
    EXPECT_FALSE(translateQuery("SELECT * FROM [Lamps$] -- x"));
    EXPECT_FALSE(translateCriterion("Věta=1 UNION SELECT 1"));
}

} // namespace
} // namespace kzev
