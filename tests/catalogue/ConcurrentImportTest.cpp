// Imports into one workbook from several processes at once, and beside another program's write.

#include "catalogue/PhotometryError.h"
#include "catalogue/PhotometryImporter.h"
#include "PhotometryTestFiles.h"
#include "PhotometryWorkbookFixture.h"
#include "platform/CData.h"
#include "support/FakeServices.h"
#include "support/OtherProgram.h"
#include "support/TeamUsers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

using namespace kzev;

namespace {

using Format = PhotometryImporter::Format;

std::filesystem::path sampleFile()
{
    return test::photometryDir() / "ldt" / "ugr_sample_01.ldt";
}

/** Imports the file so many times in a process of its own; it writes each record number (-1 for a failure) to `results`. */
pid_t importingProcess(const std::string& workbook, const std::filesystem::path& file, int times, const std::string& results)
{
    // In the parent, fork returns the child's id (or -1), and that goes straight back for
    // reported() to wait on. Only the child, where fork returns 0, runs the imports below and
    // writes the results file.
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    std::ofstream out(results);
    for (int i = 0; i < times; ++i) {
        // Each attempt gets a fresh CData, so nothing from one import carries into the next.
        CData data;
        try {
            out << PhotometryImporter::importFile(data, workbook, Format::Eulumdat, file) << "\n";
        } catch (const std::exception& error) {
            // reported() tells a failure from a record number by this "-1 " prefix. The message
            // after it is kept so that a failing expectation can print it.
            out << "-1 " << error.what() << "\n";
        }
    }
    // The file is closed before _exit because _exit runs no destructors. Closing here flushes the
    // lines so they reach the file. _exit also keeps the child from going on into the rest of the
    // test program.
    out.close();
    ::_exit(0);
}

/** The record numbers a process reported, and the failures it met. */
struct Reported {
    std::vector<long> records;
    std::vector<std::string> failures;
};

// This waits for the child to end before reading, so the results file is complete when it is
// opened.
Reported reported(pid_t child, const std::string& results)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    Reported out;
    std::ifstream in(results);
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 is a prefix test: a line starting with "-1" is a failure, and any
        // other line is parsed as a record number.
        if (line.rfind("-1", 0) == 0)
            out.failures.push_back(line);
        else
            out.records.push_back(std::stol(line));
    }
    return out;
}

/** Every value of a column of a sheet, row by row. */
std::vector<std::string> columnValues(const std::string& workbook, const std::string& sheet, const std::string& column)
{
    CData data;
    std::vector<std::string> values;
    // If the workbook or sheet cannot be opened, the result is empty, the same as for a sheet with
    // no rows. The second test relies on that to see that a sheet is absent.
    if (!data.Open(workbook, "Excel 8.0", 0, 0) || !data.OpenTable(sheet, "", 0))
        return values;
    for (long row = 0; row < data.rowCount(); ++row) {
        std::string value;
        values.push_back(data.GetStringValue(column, value, row) ? value : "<none>");
    }
    return values;
}

// A multiset keeps duplicates, so count() shows a record that was written more than once.
std::multiset<std::string> counted(const std::vector<std::string>& values)
{
    return { values.begin(), values.end() };
}

} // namespace

TEST(ConcurrentImport, TwoProcessesImportingIntoOneWorkbookGiveEveryLuminaireARecordOfItsOwn)
{
    test::FakeServices fakes;
    test::TempFolder folder;
    const std::string workbook = test::makerWorkbook(folder);
    // These counts are taken before any import, so later checks can compare how much each sheet
    // grew.
    const long before = static_cast<long>(columnValues(workbook, "Luminaires$", "Věta").size());
    const long lampsBefore = static_cast<long>(columnValues(workbook, "Lamps$", "Věta").size());
    // Two processes each make 25 imports, so 50 imports race for record numbers.
    constexpr int kTimes = 25;
    const pid_t first = importingProcess(workbook, sampleFile(), kTimes, folder.file("first.txt"));
    const pid_t second = importingProcess(workbook, sampleFile(), kTimes, folder.file("second.txt"));
    const Reported a = reported(first, folder.file("first.txt"));
    const Reported b = reported(second, folder.file("second.txt"));
    // gtest evaluates the streamed message only when the expectation fails, so front() is called
    // only on a non-empty list.
    EXPECT_TRUE(a.failures.empty()) << a.failures.front();
    EXPECT_TRUE(b.failures.empty()) << b.failures.front();

    std::vector<long> all = a.records;
    all.insert(all.end(), b.records.begin(), b.records.end());
    const std::set<long> distinct(all.begin(), all.end());
    // The set is as large as the list only if no record number was given out twice, across both
    // processes.
    EXPECT_EQ(distinct.size(), all.size()) << "no two successes share a record number";

    // Each record stands once in the catalogue and once in the intensity sheet; each lamp once.
    const auto luminaires = counted(columnValues(workbook, "Luminaires$", "Věta"));
    const auto intensities = counted(columnValues(workbook, "Tab4_150_50$", "Věta"));
    for (const long record : all) {
        EXPECT_EQ(luminaires.count(std::to_string(record)), 1u) << record;
        EXPECT_EQ(intensities.count(std::to_string(record)), 1u) << record;
    }
    // The sheet must grow by exactly the number of successful imports, so no stray or doubled rows
    // are left.
    EXPECT_EQ(static_cast<long>(luminaires.size()), before + static_cast<long>(all.size()));
    const auto lamps = columnValues(workbook, "Lamps$", "Věta");
    EXPECT_EQ(static_cast<long>(lamps.size()), lampsBefore + static_cast<long>(all.size()));
    EXPECT_EQ(std::set<std::string>(lamps.begin(), lamps.end()).size(), lamps.size()) << "every lamp has its own record";
    const auto references = columnValues(workbook, "Luminaires$", "Zdroj");
    // This takes the last all.size() references, which are the rows the imports appended. If they
    // are all distinct, each new luminaire points at a lamp of its own.
    const std::set<std::string> distinctReferences(references.end() - static_cast<long>(all.size()), references.end());
    EXPECT_EQ(distinctReferences.size(), all.size()) << "every luminaire refers to its own lamp";
}

TEST(ConcurrentImport, TwoImportsThatBothNeedANewIntensitySheetBothSucceed)
{
    test::FakeServices fakes;
    test::TempFolder folder;
    const std::string workbook = test::makerWorkbook(folder);
    ASSERT_TRUE(columnValues(workbook, "Tab4_150_50$", "Věta").empty()) << "the sheet is new to the workbook";
    // Both open the workbook while another program writes it, and find the sheet missing.
    test::HeldWrite other(workbook, "CREATE TABLE jiny (x)", 0.5);
    // The other program holds its write for 0.5 s before the two processes fork. Both imports
    // therefore start while it lasts and see the sheet missing.
    ASSERT_TRUE(other.held());
    const pid_t first = importingProcess(workbook, sampleFile(), 1, folder.file("first.txt"));
    const pid_t second = importingProcess(workbook, sampleFile(), 1, folder.file("second.txt"));
    const Reported a = reported(first, folder.file("first.txt"));
    const Reported b = reported(second, folder.file("second.txt"));
    EXPECT_TRUE(other.release());
    EXPECT_TRUE(a.failures.empty()) << a.failures.front();
    EXPECT_TRUE(b.failures.empty()) << b.failures.front();
    // Two rows means both imports got the sheet, whichever of them created it, and neither lost
    // its row.
    EXPECT_EQ(columnValues(workbook, "Tab4_150_50$", "Věta").size(), 2u);
}

TEST(ConcurrentImport, AnImportWaitsForAnotherProgramsWriteAndElseSaysItIsBeingWritten)
{
    test::FakeServices fakes;
    test::TempFolder folder;
    const std::string workbook = test::makerWorkbook(folder);
    {
        CData data;
        // On the fixture workbook the first import gets record 8, so the imports after it are
        // expected to get 9.
        ASSERT_EQ(PhotometryImporter::importFile(data, workbook, Format::Eulumdat, sampleFile()), 8);
    }
    {
        // Held for a second: the import waits its turn.
        test::HeldWrite other(workbook, "CREATE TABLE jiny (x)", 1.0);
        ASSERT_TRUE(other.held());
        CData data;
        // The import waits out the 1 s hold, which is shorter than the 2 s the error message
        // names, and then takes record 9.
        EXPECT_EQ(PhotometryImporter::importFile(data, workbook, Format::Eulumdat, sampleFile()), 9);
        EXPECT_TRUE(other.release());
    }
    // Held beyond the time an import waits: it fails, says why, and writes nothing.
    test::HeldWrite other(workbook, "CREATE TABLE jiny2 (x)", 30.0);
    // The 30 s hold is far beyond the 2 s an import waits, so this import has to fail.
    ASSERT_TRUE(other.held());
    CData data;
    try {
        PhotometryImporter::importFile(data, workbook, Format::Eulumdat, sampleFile());
        // This line is reached only if the import returned instead of throwing.
        ADD_FAILURE() << "imported while another program writes";
    } catch (const PhotometryError& error) {
        EXPECT_EQ(error.reason(),
            "Do sešitu " + workbook + " právě zapisuje jiný program a nepřestal ani za 2 s; import nic nezapsal. "
                "Zkuste to znovu, až zápis skončí.");
    }
    EXPECT_TRUE(other.release());
    // The last record is still 9, which proves the failed import wrote nothing.
    EXPECT_EQ(columnValues(workbook, "Luminaires$", "Věta").back(), "9");
}

TEST(ConcurrentImport, AnImportBesideAnotherProgramsReadSaysItIsReadNotWritten)
{
    test::FakeServices fakes;
    test::TempFolder folder;
    const std::string workbook = test::makerWorkbook(folder);
    {
        CData data;
        ASSERT_EQ(PhotometryImporter::importFile(data, workbook, Format::Eulumdat, sampleFile()), 8);
    }
    // A read held beyond the time an import waits, by a user outside the team where the machine has one: the
    // import cannot commit while it lasts, and nobody writes.
    const std::optional<test::Team> team = test::localTeam();
    // A DEFERRED transaction that only reads holds the workbook without writing. It runs as the
    // team's outsider where localTeam() finds a team, and with -1 otherwise.
    test::HeldWrite reader(workbook, "SELECT count(*) FROM sqlite_master", 30.0, "DEFERRED",
        team ? static_cast<int>(team->outsider.uid) : -1);
    ASSERT_TRUE(reader.held());
    CData data;
    try {
        PhotometryImporter::importFile(data, workbook, Format::Eulumdat, sampleFile());
        ADD_FAILURE() << "imported while another program reads";
    } catch (const PhotometryError& error) {
        EXPECT_EQ(error.reason(),
            "Sešit " + workbook + " právě čte jiný program a nepřestal ani za 2 s; dokud jej čte, nelze do něj "
                "zapsat, a tak import nic nezapsal. Zkuste to znovu, až čtení skončí.");
    }
    EXPECT_TRUE(reader.release());
    // The last record stays 8: the import could not commit while the read lasted.
    EXPECT_EQ(columnValues(workbook, "Luminaires$", "Věta").back(), "8");
}
