/*
 * Tests the maintenance-factor calculation against a maintenance table written fresh into a
 * temporary folder for each test. Each test builds a MaintenanceScene (one luminaire, one lamp and
 * the room settings) and a DataFolder holding the table text, then runs calcMaintenanceFactor. It
 * compares the system's maintenance and uncertainty factors and the room's in-use reflectance
 * reduction with figures worked by hand from the table rows. Failure cases check three things: the
 * run returns false, the preset factor 0.77 is left alone, and FakeServices records exactly one
 * error message box. Outdoor cases read a fixed table keyed by protection code, cleanliness class
 * and months instead.
 */
#include "calc/MaintenanceFactor.h"
#include "calc/MaintenanceTable.h"
#include "support/CalcTestSupport.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace kzev::test {
namespace {

namespace fs = std::filesystem;

// A data folder of its own per test, holding a ZEV_Z.dat with the given text.
class DataFolder {
public:
    // The folder name joins gtest's random seed and the current test's name, so each test writes
    // to its own folder and never reads another test's table.
    explicit DataFolder(const std::string& table)
        : m_path(fs::temp_directory_path()
              / ("kzev_calc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_"
                  + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::create_directories(m_path);
        // The temporary ofstream is destroyed at the end of this statement, which flushes and
        // closes the file before any calculation opens it.
        std::ofstream(m_path / kMaintenanceTableFile) << table;
    }
    // Removes the whole folder with its table, so no run leaves files in the temp directory.
    ~DataFolder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Five TAU_S lines then five TAU_P lines, with comments and blank lines between.
const char* const kTable = "@ maintenance table\n"
                           "0.5,0.6,0.7,0.8,0.9,1.0\n"
                           "@ TAU_S\n"
                           "1,0.01,0.02,0.03,0.04,0.05,0.06\n"
                           "2,0.02,0.03,0.04,0.05,0.06,0.07\n"
                           "\n"
                           "3,0.03,0.04,0.05,0.06,0.07,0.08\n"
                           "4,0.04,0.05,0.06,0.07,0.08,0.09\n"
                           "5,0.05,0.06,0.07,0.08,0.09,0.10\n"
                           "@ TAU_P\n"
                           "1,0.9,12.0\n"
                           "2,0.8,24.0\n"
                           "3,0.7\n"
                           "4,0.6,36.0\n"
                           "5,0.5,48.0\n";

// Starts from category 6 and cleanliness class 2, so the interior runs read the sixth GAMA value
// and the sixth value of the TAU_S and TAU_P lines keyed 2.
struct MaintenanceScene {
    CalcScene scene { isotropic(100.0) };
    CLampSystem* system = nullptr;

    MaintenanceScene()
    {
        system = &scene.addLuminaire({ 0.0, 0.0, 3.0 });
        // A preset factor that every failing case expects to find unchanged afterwards.
        system->m_maintenanceFactor = 0.77;
        scene.luminaires[0].m_maintenanceCategory = 6;
        scene.luminaires[0].m_type = "K-600";
        scene.luminaires[0].m_name = "Mřížkové svítidlo";
        scene.luminaires[0].m_databaseNumber = 1001;
        scene.luminaires[0].m_recordNumber = 7;
        system->m_name = "Kancelář A";
        // The expected formulas below take this lamp as 12000 h life, residual 0.7 and time
        // constant 6000 h.
        scene.lamps[0] = makeLamp(1000.0, 12000, 0.7, 6000.0);
        scene.room.m_cleanlinessClass = 2;
        // Cleaning every 12 months feeds the luminaire term, and surface renewal every 36 months
        // feeds the reflectance term.
        scene.room.m_cleaningInterval = 12;
        scene.room.m_surfaceRenewalInterval = 36;
        scene.room.m_functionalReliability = 0.95;
        scene.room.m_uncertainty = 5.0;
    }
    bool run(const fs::path& folder, ProjectType type = ProjectType::Interior)
    {
        return calcMaintenanceFactor(scene.room, *system, scene.catalogue, folder, type);
    }
};

TEST(MaintenanceFactor, InteriorIndividualReplacementFromTheTableFile)
{
    FakeServices fakes;
    DataFolder folder(kTable);
    MaintenanceScene m;
    // Worked: f = 0.7 + 0.075·(1 − e⁻⁴) ≈ 0.7736, LMF = e^(−0.84) ≈ 0.4317, so the factor is about
    // 0.4317·0.95·0.7736 ≈ 0.3173.
    ASSERT_TRUE(m.run(folder.path()));
    // Lamp: mean lumen maintenance over the life, survival = functional reliability.
    const double f = 0.7 + 0.3 * 6000.0 * 0.5 / 12000.0 * (1.0 - std::exp(-2.0 * 12000.0 / 6000.0));
    // Luminaire category 6, class 2: A = 0.07, B = 1.0, 12 months.
    const double lmf = std::exp(-0.07 * 12.0);
    EXPECT_NEAR(m.system->m_maintenanceFactor, lmf * 0.95 * f, 1e-12);
    EXPECT_NEAR(m.system->m_uncertaintyFactor, 0.95, 1e-12);
    // The TAU_P line keyed 2 gives P 0.8 and T 24 months, so 0.8 + 0.2·e^(−1.5) ≈ 0.8446.
    EXPECT_NEAR(m.scene.room.m_reflectanceReductionInUse, 0.8 + 0.2 * std::exp(-36.0 / 24.0), 1e-12);
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

// With a 12000 h life, the intervals 8000, 12000 and 16000 h fall at two, three and four thirds of
// it, and the expected survival is 1, 0.5 and 0.
TEST(MaintenanceFactor, GroupReplacementSurvivalAtTheThirds)
{
    FakeServices fakes;
    DataFolder folder(kTable);
    struct Case {
        std::int32_t interval;
        double survival;
    };
    for (const Case& c : { Case { 8000, 1.0 }, Case { 12000, 0.5 }, Case { 16000, 0.0 } }) {
        MaintenanceScene m;
        m.scene.room.m_lampReplacement = 2;
        m.scene.room.m_lampReplacementInterval = c.interval;
        ASSERT_TRUE(m.run(folder.path()));
        // With group replacement the lamp term is taken at the interval itself, not averaged over
        // the life: at 12000 h it is 0.7 + 0.3·e⁻² ≈ 0.7406.
        const double f = 0.7 + 0.3 * std::exp(-c.interval / 6000.0);
        EXPECT_NEAR(m.system->m_maintenanceFactor, std::exp(-0.07 * 12.0) * c.survival * f, 1e-12) << c.interval;
    }
}

// The TAU_P line keyed 3 is "3,0.7" with no T, so T counts as one month and 0.7 + 0.3·e^(−36)
// stays within 1e-15 of 0.7.
TEST(MaintenanceFactor, TauPLineWithoutTimeConstantUsesOneMonth)
{
    FakeServices fakes;
    DataFolder folder(kTable);
    MaintenanceScene m;
    m.scene.room.m_cleanlinessClass = 3;
    ASSERT_TRUE(m.run(folder.path()));
    EXPECT_NEAR(m.scene.room.m_reflectanceReductionInUse, 0.7 + 0.3 * std::exp(-36.0), 1e-15);
}

TEST(MaintenanceFactor, TableFileWithWindowsLineEndsReadsAlike)
{
    std::string crlf;
    // Every "\n" becomes "\r\n", and the row keyed 4 must still parse to the same numbers, with
    // none of them picking up a trailing '\r'.
    for (const char* c = kTable; *c; ++c)
        crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    DataFolder folder(crlf);
    // The second argument picks the lines keyed 4: A comes from "4,0.04,…", B from the GAMA line,
    // and P and T from "4,0.6,36.0".
    const MaintenanceTableResult result = readMaintenanceTable(folder.path() / kMaintenanceTableFile, 4);
    ASSERT_EQ(result.error, MaintenanceTableError::None);
    EXPECT_EQ(result.row.exponentB[5], 1.0);
    EXPECT_EQ(result.row.coefficientA[0], 0.04);
    EXPECT_EQ(result.row.residualP, 0.6);
    EXPECT_EQ(result.row.timeConstantT, 36.0);
}

TEST(MaintenanceFactor, ValuesThatWouldGiveNaNStopWithAMessage)
{
    FakeServices fakes;
    DataFolder folder(kTable);
    MaintenanceScene m;
    // Category 1 takes the exponent 0.5, and a negative interval raised to it gives NaN. The run
    // must refuse this with an Error box rather than store the NaN.
    m.scene.luminaires[0].m_maintenanceCategory = 1; // exponent 0.5
    m.scene.room.m_cleaningInterval = -3;
    EXPECT_FALSE(m.run(folder.path()));
    EXPECT_EQ(m.system->m_maintenanceFactor, 0.77);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1U);
    EXPECT_EQ(fakes.messageBox.shown[0].icon, MessageIcon::Error);
}

// Mode 2 takes the entered factor and reflectance reduction as they stand, so a folder that does
// not exist still succeeds. The uncertainty factor is worked out all the same.
TEST(MaintenanceFactor, EnteredFactorNeedsNoTableFile)
{
    FakeServices fakes;
    MaintenanceScene m;
    m.scene.room.m_maintenanceFactorMode = 2;
    m.scene.room.m_enteredMaintenanceFactor = 0.67;
    m.scene.room.m_reflectanceReduction = 0.55;
    ASSERT_TRUE(m.run("/nonexistent/folder"));
    EXPECT_EQ(m.system->m_maintenanceFactor, 0.67);
    EXPECT_EQ(m.scene.room.m_reflectanceReductionInUse, 0.55);
    EXPECT_NEAR(m.system->m_uncertaintyFactor, 0.95, 1e-12);
}

// Each case spoils one value on the line that class 2 reads. The message prints it with a decimal
// comma, or "?" when it is NaN or infinite. P must lie in 0–1, while A and B must not be negative.
TEST(MaintenanceFactor, AValueTheRowCannotHoldIsRefusedNamingTheFileAndLine)
{
    // Class 2's rows of kTable: GAMA on line 2, TAU_S on line 5, TAU_P on line 12.
    const auto replaced = [](const std::string& from, const std::string& to) {
        // Only the first occurrence is replaced, and each search text chosen first occurs on the
        // intended line.
        std::string table = kTable;
        table.replace(table.find(from), from.size(), to);
        return table;
    };
    struct Case {
        std::string table;
        std::string where;
    };
    const Case cases[] = {
        { replaced("2,0.8,24.0", "2,5.90,24.0"), "řádek 12: hodnota 5,9 leží mimo přípustný rozsah (0 – 1) !" },
        { replaced("2,0.8,24.0", "2,-0.1,24.0"), "řádek 12: hodnota -0,1 leží mimo přípustný rozsah (0 – 1) !" },
        { replaced("2,0.8,24.0", "2,nan,24.0"), "řádek 12: hodnota ? leží mimo přípustný rozsah (0 – 1) !" },
        { replaced("2,0.02,0.03", "2,0.02,-0.03"), "řádek 5: hodnota -0,03 leží mimo přípustný rozsah (≥ 0) !" },
        { replaced("0.5,0.6", "0.5,-0.6"), "řádek 2: hodnota -0,6 leží mimo přípustný rozsah (≥ 0) !" },
        { replaced("0.5,0.6", "0.5,inf"), "řádek 2: hodnota ? leží mimo přípustný rozsah (≥ 0) !" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        FakeServices fakes;
        DataFolder folder(c.table);
        MaintenanceScene m;
        // A preset value, checked afterwards, shows that a refused table leaves the room untouched
        // too.
        m.scene.room.m_reflectanceReductionInUse = 0.5;
        EXPECT_FALSE(m.run(folder.path()));
        EXPECT_EQ(m.system->m_maintenanceFactor, 0.77);
        EXPECT_EQ(m.scene.room.m_reflectanceReductionInUse, 0.5);
        ASSERT_EQ(fakes.messageBox.shown.size(), 1U);
        EXPECT_EQ(fakes.messageBox.shown[0].text,
            "Soubor " + (folder.path() / kMaintenanceTableFile).string() + ", " + c.where);
        // reflectanceReduction reads the same table on its own and must refuse it as well,
        // returning no value.
        EXPECT_FALSE(reflectanceReduction(m.scene.room, folder.path()).value.has_value());
    }
}

TEST(MaintenanceFactor, BadDataStopsWithItsMessageAndKeepsTheFactor)
{
    struct Case {
        const char* name;
        std::string table;
        std::int32_t category;
        std::int32_t cleanliness;
        CLamp lamp;
        std::string message;
    };
    // The named lamp is the scene's own lamp, so only the case's own fault can cause the message.
    const CLamp goodLamp = makeLamp(1000.0, 12000, 0.7, 6000.0);
    // The user has to find the luminaire to mend: it is named with its workbook, record and lamp system.
    const std::string where = "\nSvítidlo K-600 Mřížkové svítidlo (databáze 1001, věta 7) v soustavě svítidel "
                              "Kancelář A. Zadejte mu ve sloupci „KatÚdržby“ databáze svítidel kategorii údržby 1 až 6.";
    // These tables carry no section headings: the first data line serves as GAMA, the first line
    // keyed by the class as TAU_S, and the next such line as TAU_P. "@" lines are skipped as
    // comments.
    const Case cases[] = {
        { "no GAMA line", "@ only a comment\n", 6, 2, goodLamp, "Chybné údaje GAMA v ZEV_Z !" },
        { "short GAMA line", "0.5,0.6\n1,1,1,1,1,1,1\n", 6, 2, goodLamp, "Chybné údaje GAMA v ZEV_Z !" },
        { "class not in TAU_S", kTable, 6, 7, goodLamp, "Chybné údaje TAU_S v ZEV_Z !" },
        { "short TAU_S line", "1,1,1,1,1,1\n2,0.1,0.2\n", 6, 2, goodLamp, "Chybné údaje TAU_S v ZEV_Z !" },
        { "no TAU_P line", "1,1,1,1,1,1\n2,1,1,1,1,1,1\n", 6, 2, goodLamp, "Chybné údaje TAU_P v ZEV_Z !" },
        { "zero lamp life", kTable, 6, 2, makeLamp(1000.0, 0, 0.7, 6000.0),
            "Neuplné údaje v datovem souboru světelných zdrojú o zdroji !" },
        { "category 0", kTable, 0, 2, goodLamp, "Chybná kategorie údržby svítidla 0 v databázi svítidel !" + where },
        { "category above the table", kTable, 7, 2, goodLamp,
            "Chybná kategorie údržby svítidla 7 v databázi svítidel !" + where },
        { "zero TAU_P time constant", "1,1,1,1,1,1\n2,1,1,1,1,1,1\n2,0.5,0\n", 6, 2, goodLamp,
            "Neuplné (nulové) údaje v souboru ZEV_Z.DAT !" },
    };
    for (const Case& c : cases) {
        FakeServices fakes;
        DataFolder folder(c.table);
        MaintenanceScene m;
        m.scene.luminaires[0].m_maintenanceCategory = c.category;
        m.scene.room.m_cleanlinessClass = c.cleanliness;
        m.scene.lamps[0] = c.lamp;
        // Only the category errors append `where`, which names the luminaire's type, name,
        // database, record and lamp system.
        EXPECT_FALSE(m.run(folder.path())) << c.name;
        EXPECT_EQ(m.system->m_maintenanceFactor, 0.77) << c.name;
        ASSERT_EQ(fakes.messageBox.shown.size(), 1U) << c.name;
        EXPECT_EQ(fakes.messageBox.shown[0].text, c.message) << c.name;
        EXPECT_EQ(fakes.messageBox.shown[0].icon, MessageIcon::Error) << c.name;
    }
}

TEST(MaintenanceFactor, MissingTableFileNamesTheFile)
{
    FakeServices fakes;
    MaintenanceScene m;
    // The folder is never created, so opening the table fails and the message names the file it
    // tried.
    const fs::path folder = fs::temp_directory_path() / "kzev_calc_no_such_folder";
    EXPECT_FALSE(m.run(folder));
    ASSERT_EQ(fakes.messageBox.shown.size(), 1U);
    EXPECT_EQ(fakes.messageBox.shown[0].text,
        "Nelze otevřít soubor " + (folder / "ZEV_Z.dat").string() + " ! (existuje ?)");
}

// lookupMaintenanceFactor takes no folder: the outdoor figures come from a fixed table. The group
// is chosen by the dust digit of the protection string, the row by the cleanliness class and the
// column by the months. A class the table lacks gives 0.
TEST(MaintenanceFactor, OutdoorTableByProtectionCleanlinessAndMonths)
{
    const Distribution table = isotropic(100.0);
    CalcScene scene(table);
    CLuminaire& luminaire = scene.luminaires[0];
    struct Case {
        const char* protection;
        std::int32_t cleanliness;
        std::int32_t months;
        double expected;
    };
    const Case cases[] = {
        { "IP65", 3, 24, 0.89 },
        { "IP65", 3, 21, 0.90 },
        { "IP65", 3, 6, 0.92 },
        { "IP65", 3, 48, 0.87 },
        { "IP54", 1, 30, 0.89 },
        { "IP44", 5, 36, 0.76 },
        { "IP23", 4, 18, 0.48 },
        { "kryt", 2, 12, 0.82 },  // no digits: the first group
        { "66", 2, 15, 0.925 },   // a bare number
        { "IP5X", 3, 24, 0.86 },  // the dust digit whatever follows it
        { "IP6X", 4, 30, 0.85 },
        { "IP 65", 1, 12, 0.93 },
        { "IPX4", 3, 24, 0.56 },  // no dust digit: the first group
        { "IPX8", 2, 12, 0.82 },
        { "IP65", 6, 24, 0.0 },   // no such class
    };
    for (const Case& c : cases) {
        luminaire.m_protection = c.protection;
        scene.room.m_cleanlinessClass = c.cleanliness;
        scene.room.m_cleaningInterval = c.months;
        EXPECT_NEAR(lookupMaintenanceFactor(scene.room, luminaire), c.expected, 1e-12)
            << c.protection << " class " << c.cleanliness << " " << c.months << " months";
    }
}

// Outdoors the category is not checked, so 0 passes. The luminaire term 0.89 comes from IP65,
// class 3 and 24 months, and the lamp term is the same as in the interior case.
TEST(MaintenanceFactor, OutdoorProjectUsesTheFixedTableForTheLuminaire)
{
    FakeServices fakes;
    DataFolder folder(kTable);
    MaintenanceScene m;
    m.scene.luminaires[0].m_protection = "IP65";
    m.scene.luminaires[0].m_maintenanceCategory = 0; // not needed outdoors
    m.scene.room.m_cleanlinessClass = 3;
    m.scene.room.m_cleaningInterval = 24;
    ASSERT_TRUE(m.run(folder.path(), ProjectType::Outdoor));
    const double f = 0.7 + 0.3 * 6000.0 * 0.5 / 12000.0 * (1.0 - std::exp(-2.0 * 12000.0 / 6000.0));
    EXPECT_NEAR(m.system->m_maintenanceFactor, 0.89 * 0.95 * f, 1e-12);
}

TEST(MaintenanceFactor, OutdoorDustDigitIsTheFirstAfterIPWhateverFollowsIt)
{
    FakeServices fakes;
    // The shipped data folder, and a luminaire cleaned yearly in a clean outdoor place.
    const fs::path data = fs::path(KZEV_SOURCE_DIR) / "data";
    struct Case {
        const char* protection;
        double luminaireFactor; // the 12-month column, low pollution, of its dust group
    };
    const Case cases[] = { { "IP5X", 0.92 }, { "IP6X", 0.93 }, { "IP54", 0.92 }, { "IP65", 0.93 }, { "IPX4", 0.82 } };
    for (const Case& c : cases) {
        MaintenanceScene m;
        m.scene.luminaires[0].m_protection = c.protection;
        m.scene.room.m_cleanlinessClass = 2;
        m.scene.room.m_cleaningInterval = 12;
        ASSERT_TRUE(m.run(data, ProjectType::Outdoor)) << c.protection;
        // Lamp 12000 h, residual 0.7, time constant 6000 h, replaced one by one: its mean lumen maintenance.
        const double lumen = 0.7 + 0.3 * 6000.0 * 0.5 / 12000.0 * (1.0 - std::exp(-2.0 * 12000.0 / 6000.0));
        EXPECT_NEAR(m.system->m_maintenanceFactor, c.luminaireFactor * 0.95 * lumen, 1e-12) << c.protection;
        // Class 2 of the shipped table: P 0.90, T 18 months, surfaces renewed every 36 months.
        EXPECT_NEAR(m.scene.room.m_reflectanceReductionInUse, 0.90 + 0.10 * std::exp(-36.0 / 18.0), 1e-12);
    }
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

} // namespace
} // namespace kzev::test
