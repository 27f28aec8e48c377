#include "catalogue/EulumdatReader.h"
#include "catalogue/EulumdatWriter.h"
#include "catalogue/IesReader.h"
#include "catalogue/PhotometryError.h"
#include "catalogue/PhotometryFileText.h"
#include "catalogue/PhotometryImporter.h"
#include "PhotometryFixtures.h"
#include "PhotometryTestFiles.h"
#include "PhotometryWorkbookFixture.h"
#include "model/CLuminaire.h"
#include "platform/Codepage1250.h"
#include "platform/DataLocation.h"
#include "platform/FileIo.h"
#include "platform/TextUtil.h"
#include "support/FakeServices.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace kzev;

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos)
            break;
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

/** A table of 361 x 181 values given by a function of whole degrees. */
std::vector<double> table(double (*intensity)(int, int))
{
    std::vector<double> values;
    for (int c = 0; c <= 360; ++c)
        for (int g = 0; g <= 180; ++g)
            values.push_back(static_cast<double>(static_cast<std::int32_t>(intensity(c, g))));
    return values;
}

using Row = std::vector<std::pair<std::string, std::string>>;

/** What one import leaves in the workbook, and the file its luminaire exports to. */
struct Imported {
    Row luminaire;
    Row lamp;
    Row intensities;
    std::filesystem::path exported;
};

/** Imports a EULUMDAT file, loads the new luminaire with its own lamp and exports it. */
Imported importAndExport(const std::string& workbook, const std::filesystem::path& file,
    const std::filesystem::path& exported, PhotometryImporter::Format format = PhotometryImporter::Format::Eulumdat)
{
    CData data;
    const long record = PhotometryImporter::importFile(data, workbook, format, file);
    Imported imported;
    imported.luminaire = test::lastRow(workbook, "Luminaires$");
    imported.lamp = test::lastRow(workbook, "Lamps$");
    imported.intensities = test::lastRow(workbook, test::cell(imported.luminaire, "Table") + "$");
    CLuminaire luminaire;
    EXPECT_EQ(luminaire.LoadFromDataFile(15, record, 0), 1) << file;
    imported.exported = exported;
    EulumdatWriter::write(exported, EulumdatWriter::exportOf(luminaire, "Maker"));
    return imported;
}

/** The cells of the photometry and the lamp, which an import of the export must store again unchanged. */
Row photometryCells(const Imported& imported)
{
    Row cells;
    for (const char* column : { "Typ", "Název", "Výkon", "Zdrojů", "Symetrie", "Účinnost", "RozmCelkové",
             "RozmSvítící", "Table" })
        cells.emplace_back(column, test::cell(imported.luminaire, column));
    for (const char* column : { "Výkon", "SvTok" })
        cells.emplace_back(std::string("lamp ") + column, test::cell(imported.lamp, column));
    for (const auto& cell : imported.intensities)
        if (cell.first != "Věta")
            cells.push_back(cell);
    return cells;
}

/** Imports the export again: the workbook stores what the first import stored. */
void expectNoDrift(const std::string& workbook, const Imported& first)
{
    const Imported again = importAndExport(workbook, first.exported, first.exported.parent_path() / "again.ldt");
    EXPECT_EQ(photometryCells(again), photometryCells(first));
}

/** A value with one decimal, as makers' files give them. */
double tenths(double value)
{
    return std::round(value * 10.0) / 10.0;
}

/**
 * An exported file read by the format's line layout, apart from the program's reader: its text
 * lines, its header and angles, and the stored planes' intensities by their C angle.
 */
struct WrittenFile {
    std::vector<std::string> lines;
    int symmetry = 0;
    std::vector<double> cAngles;
    std::vector<double> gammas;
    std::map<double, std::vector<double>> planes;
};

WrittenFile readWritten(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    WrittenFile file;
    file.lines = lines(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    const auto& l = file.lines;
    if (l.size() < 26) {
        ADD_FAILURE() << "a file of " << l.size() << " lines";
        return file;
    }
    file.symmetry = std::stoi(l[2]);
    const int mc = std::stoi(l[3]);
    const int ng = std::stoi(l[5]);
    std::size_t at = 26 + 6 * static_cast<std::size_t>(std::stoi(l[25])) + 10;
    const int stored[] = { mc, 1, mc / 2 + 1, mc / 2 + 1, mc / 4 + 1 };
    const int planes = stored[file.symmetry];
    if (l.size() != at + mc + ng + static_cast<std::size_t>(planes * ng)) {
        ADD_FAILURE() << "a file of " << l.size() << " lines for " << mc << " planes and " << ng << " gammas";
        return file;
    }
    for (int i = 0; i < mc; ++i)
        file.cAngles.push_back(std::stod(l[at++]));
    for (int j = 0; j < ng; ++j)
        file.gammas.push_back(std::stod(l[at++]));
    for (int k = 0; k < planes; ++k) {
        const double c = file.symmetry == 1 ? 0.0
            : file.symmetry == 3 ? file.cAngles[static_cast<std::size_t>((3 * mc / 4 + k) % mc)]
                                 : file.cAngles[static_cast<std::size_t>(k)];
        auto& values = file.planes[c];
        for (int j = 0; j < ng; ++j)
            values.push_back(std::stod(l[at++]));
    }
    return file;
}

/** An IES file of 30 input watts; by default relative, of one 1000 lm lamp, so that its candelas are its cd/klm. */
std::string iesText(const std::vector<double>& horizontal, const std::vector<double>& vertical,
    const std::function<double(double, double)>& candela, const std::string& keywords = "[LUMINAIRE] Uneven\r\n",
    const char* lumens = "1000", int lamps = 1)
{
    std::string text = "IESNA:LM-63-2002\r\n[MANUFAC] Maker\r\n" + keywords + "TILT=NONE\r\n";
    text += formatC("%d %s 1 %zu %zu 1 2 0.3 0.6 0.05\r\n1 1 30\r\n", lamps, lumens, vertical.size(),
        horizontal.size());
    for (double g : vertical)
        text += formatC("%g ", g);
    text += "\r\n";
    for (double h : horizontal)
        text += formatC("%g ", h);
    text += "\r\n";
    for (double h : horizontal) {
        for (double g : vertical)
            text += formatC("%.1f ", candela(h, g));
        text += "\r\n";
    }
    return text;
}

} // namespace

TEST(EulumdatWriterTest, WritesTheLineTable)
{
    const auto values = table([](int c, int g) { return g < 90 ? 300.0 - 3 * g + (c % 360) : 0.0; });
    EulumdatExport luminaire;
    luminaire.makerName = "Výrobce";
    luminaire.luminaireName = "Panel";
    luminaire.luminaireNumber = "P-1";
    luminaire.length = 0.6;
    luminaire.width = 0.3;
    luminaire.height = 0.05;
    luminaire.luminousLength = 0.58;
    luminaire.luminousWidth = 0.28;
    luminaire.luminousHeight = 0.0;
    luminaire.symmetry = 2;
    luminaire.cStep = 15.0;
    luminaire.gammaStep = 5.0;
    luminaire.lampCount = 2;
    luminaire.efficiency = 71;
    luminaire.table = values;

    const auto l = lines(EulumdatWriter::toText(luminaire));
    EXPECT_EQ(l[0], "Výrobce");
    EXPECT_EQ(l[1], "3");
    EXPECT_EQ(l[2], "2");
    EXPECT_EQ(l[3], "24");
    EXPECT_EQ(l[4], "15.0");
    EXPECT_EQ(l[5], "37");
    EXPECT_EQ(l[6], "5.0");
    EXPECT_EQ(l[8], "Panel");
    EXPECT_EQ(l[9], "P-1");
    EXPECT_EQ(l[11], "Borva");
    EXPECT_EQ(std::vector<std::string>(l.begin() + 12, l.begin() + 21),
        (std::vector<std::string> {"600", "300", "50", "580", "280", "0", "0", "0", "0"}));
    EXPECT_EQ(l[21], "100"); // all of the flux goes below the horizontal
    EXPECT_EQ(l[22], "71");
    EXPECT_EQ(l[25], "1");
    EXPECT_EQ(l[26], "2");
    // The lamp was not found: an empty lamp line, 2000 lm and 0 W.
    EXPECT_EQ(l[27], "");
    EXPECT_EQ(l[28], "2000");
    EXPECT_EQ(l[31], "0");
    EXPECT_EQ(l[42], "0.0");
    EXPECT_EQ(l[43], "15.0");
    EXPECT_EQ(l[42 + 24], "0.0"); // first gamma
    // 13 planes C0..C180 of 37 gammas follow.
    ASSERT_EQ(l.size(), 42u + 24u + 37u + 13u * 37u);
    EXPECT_EQ(l[42 + 24 + 37 + 37 + 2], "285"); // C15, gamma 10
}

TEST(EulumdatWriterTest, RoundLuminaireHasNoWidthAndStepsBetweenWholeDegreesAreInterpolated)
{
    const auto values = table([](int, int g) { return 1000.0 - g; });
    EulumdatExport luminaire;
    luminaire.length = 0.2;
    luminaire.width = 0.2;
    luminaire.luminousLength = 0.18;
    luminaire.luminousWidth = 0.18;
    luminaire.shape = 1;
    luminaire.symmetry = 1;
    luminaire.cStep = 360.0;
    luminaire.gammaStep = 2.5;
    luminaire.lampFound = true;
    luminaire.lampCount = 2;
    luminaire.lampName = "T5";
    luminaire.lampPower = 28;
    luminaire.lampFlux = 2600.0;
    luminaire.table = values;
    const auto l = lines(EulumdatWriter::toText(luminaire));
    EXPECT_EQ(l[3], "1");
    EXPECT_EQ(l[13], "0");
    EXPECT_EQ(l[16], "0");
    EXPECT_EQ(l[27], "T5"); // the lamp as named; its watts are those of line 26f
    EXPECT_EQ(l[28], "5200");
    EXPECT_EQ(l[31], "56");
    // Gamma 2.5 lies between the table's rows 2 and 3: 997.5, written with its decimal.
    EXPECT_EQ(l[42 + 1 + 73 + 1], "997.5");
}

// A luminaire stored at a step that misses C90 and C270 (4°): the planes a symmetric file stores by
// index must lie on the written grid, or the file reads back as angles out of order; the grid still
// holds every stored plane (2° holds 4°).
TEST(EulumdatWriterTest, ASymmetricLuminaireWhoseStepMissesTheQuarterPlanesIsWrittenOnAGridThatMeetsThem)
{
    const auto values = table([](int c, int g) { return g < 90 ? 500.0 - 4 * g + (c % 360) / 10.0 : 0.0; });
    struct Case {
        int symmetry;
        double step;
        const char* writtenStep;
    };
    for (const Case c : { Case { 3, 4.0, "2.0" }, Case { 2, 4.0, "2.0" }, Case { 4, 7.0, "1.0" }, Case { 3, 5.0, "5.0" } }) {
        EulumdatExport luminaire;
        luminaire.symmetry = c.symmetry;
        luminaire.cStep = c.step;
        luminaire.gammaStep = 5.0;
        luminaire.table = values;
        const std::string text = EulumdatWriter::toText(luminaire);
        EXPECT_EQ(lines(text)[4], c.writtenStep) << c.symmetry << " " << c.step;
        const std::filesystem::path path = std::filesystem::temp_directory_path()
            / ("kzev-quarter-planes-" + std::to_string(::getpid()) + ".ldt");
        {
            std::ofstream out(path, std::ios::binary);
            out << text;
        }
        try {
            const PhotometricData back = EulumdatReader::read(path);
            // The quarter planes carry the table's values there: C90 at gamma 10 is 500 - 40 + 9.
            const auto at = std::find_if(back.planeAngles.begin(), back.planeAngles.end(),
                [](double a) { return std::fabs(std::fmod(a, 360.0) - 90.0) < 1e-6; });
            ASSERT_NE(at, back.planeAngles.end()) << c.symmetry << " " << c.step;
            const auto plane = static_cast<std::size_t>(at - back.planeAngles.begin());
            EXPECT_NEAR(back.intensities[plane * back.gammaAngles.size() + 2], 469.0, 1e-9);
        } catch (const PhotometryError& error) {
            ADD_FAILURE() << c.symmetry << " " << c.step << ": " << error.what();
        }
        std::filesystem::remove(path);
    }
}

TEST(EulumdatWriterTest, ProposesFileNames)
{
    EXPECT_EQ(EulumdatWriter::proposedName("A/B.1", 4, false), "A-B_1");
    EXPECT_EQ(EulumdatWriter::proposedName("A\\B", 4, true), "A-B_ldt_4");
}

TEST(EulumdatWriterTest, FileThatCannotBeCreatedIsReported)
{
    test::TempFolder folder;
    const auto path = folder.path() / "missing" / "out.ldt";
    try {
        EulumdatWriter::write(path, EulumdatExport {});
        FAIL() << "written";
    } catch (const PhotometryError& error) {
        EXPECT_EQ(std::string(error.what()), "Nelze otevřít soubor " + path.string() + " ! (existuje ?)");
    }
}

// A disk that fills during the export: the error names the file and why, and an older file of the name stays whole.
TEST(EulumdatWriterTest, AnExportOntoAFullDiskLeavesTheOlderFileWhole)
{
    test::TempFolder folder;
    const test::SmallDisk disk(folder.path());
    if (!disk.mounted() && disk.error() == EPERM)
        GTEST_SKIP() << "no right to mount a small disk here";
    ASSERT_TRUE(disk.mounted()) << std::strerror(disk.error());
    const auto path = folder.path() / "P-1.ldt";
    EulumdatExport luminaire;
    luminaire.luminaireName = "Panel";
    luminaire.cStep = 15.0;
    luminaire.gammaStep = 5.0;
    const auto values = table([](int, int g) { return g < 90 ? 300.0 - 3 * g : 0.0; });
    luminaire.table = values;
    (void)EulumdatWriter::write(path, luminaire);
    const std::string before = readWholeText(path);
    disk.fill();

    luminaire.luminaireName = "Panel 2";
    try {
        (void)EulumdatWriter::write(path, luminaire);
        FAIL() << "written";
    } catch (const PhotometryError& error) {
        EXPECT_EQ(std::string(error.what()), "Soubor " + path.string() + ": Na disku není dost volného místa.");
    }
    EXPECT_EQ(readWholeText(path), before);
}

TEST(EulumdatWriterTest, ImportLoadAndExportGiveBackTheIntensitiesOfTheFile)
{
    test::TempFolder folder;
    const std::string workbook = test::makerWorkbook(folder);
    ScopedDataLocation location({folder.path().string(), "ZEV-", "Excel 8.0"});
    for (const char* name : {"pv_no_symmetry.ldt", "pv_symmetry_about_vertical_axis.ldt", "pv_symmetry_to_c0c180.ldt",
             "pv_symmetry_to_c90c270.ldt", "rs_road_luminaire.ldt", "ugr_sample_01.ldt", "ugr_sample_11.ldt"}) {
        SCOPED_TRACE(name);
        const auto path = test::photometryDir() / "ldt" / name;
        const PhotometricData original = EulumdatReader::read(path);
        CData data;
        const long record = PhotometryImporter::importFile(data, workbook, PhotometryImporter::Format::Eulumdat, path);
        test::setLastRowCell(workbook, "Luminaires$", "Zdroj", "15-3");
        CLuminaire luminaire;
        ASSERT_EQ(luminaire.LoadFromDataFile(15, record, 0), 1);

        const auto out = folder.path() / "out.ldt";
        EulumdatWriter::write(out, EulumdatWriter::exportOf(luminaire, "Maker"));
        const PhotometricData back = EulumdatReader::read(out);
        EXPECT_EQ(back.symmetry, original.symmetry);
        EXPECT_EQ(back.luminaireName, original.luminaireName);
        EXPECT_EQ(back.lampType, "T5 28W/840");
        EXPECT_DOUBLE_EQ(back.lampFlux, 2600.0 * original.lampCount);
        EXPECT_NEAR(back.length, original.length, 0.5);
        // The catalogue's table holds whole degrees: there the values come back within
        // their rounding (a gamma of 2.5 is only what the rows 2 and 3 around it give).
        for (double stored : original.planeAngles) {
            for (double g : original.gammaAngles) {
                if (std::fabs(g - std::round(g)) > 1e-9)
                    continue;
                ASSERT_NEAR(back.intensityAt(stored, g), original.intensityAt(stored, g), 1.0)
                    << "C " << stored << " gamma " << g;
            }
        }
    }
}

// A file that gives no height (or no width) is exported with none: the length the loaded
// luminaire draws in their place is no dimension of the luminaire.
TEST(EulumdatWriterTest, DimensionsComeBackAsTheImportedFileGaveThem)
{
    test::TempFolder folder;
    const std::string workbook = test::makerWorkbook(folder);
    ScopedDataLocation location({folder.path().string(), "ZEV-", "Excel 8.0"});
    const struct {
        const char* folder;
        const char* name;
        PhotometryImporter::Format format;
        double length, width, height;
    } cases[] = {
        // A rectangular opening of 0.16 x 0.21 m without height.
        { "ies", "rab_3.ies", PhotometryImporter::Format::Ies, 160.0, 210.0, 0.0 },
        // A round opening of 0.453125 ft (138 mm) without height.
        { "ies", "rab_7.ies", PhotometryImporter::Format::Ies, 138.0, 0.0, 0.0 },
        { "ldt", "ugr_sample_07.ldt", PhotometryImporter::Format::Eulumdat, -1.0, -1.0, -1.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = test::photometryDir() / c.folder / c.name;
        const PhotometricData original
            = c.format == PhotometryImporter::Format::Ies ? IesReader::read(path) : EulumdatReader::read(path);
        CData data;
        const long record = PhotometryImporter::importFile(data, workbook, c.format, path);
        CLuminaire luminaire;
        ASSERT_EQ(luminaire.LoadFromDataFile(15, record, 0), 1);
        const auto out = folder.path() / "out.ldt";
        EulumdatWriter::write(out, EulumdatWriter::exportOf(luminaire, "Maker"));
        const PhotometricData back = EulumdatReader::read(out);
        EXPECT_NEAR(back.length, original.length, 0.5);
        EXPECT_NEAR(back.width, original.width, 0.5);
        EXPECT_NEAR(back.height, original.height, 0.5);
        if (c.length >= 0.0) {
            EXPECT_NEAR(back.length, c.length, 0.5);
            EXPECT_NEAR(back.width, c.width, 0.5);
            EXPECT_EQ(back.height, c.height);
        }
    }
}

// The lamps' flux and watts are shared among the lamps in the workbook; the export adds them up
// again to what the file gave, each within its field (12 characters for the flux, 8 for the watts).
TEST(EulumdatWriterTest, TheLampsFluxAndWattsComeBackAsTheFileGaveThem)
{
    const struct {
        int lamps;
        double flux;
        double watts;
        const char* fluxLine;
        const char* wattsLine;
    } cases[] = {
        { 3, 500.0, 10.0, "500", "10" },
        { 3, 1234.5, 12.34, "1234.5", "12.34" },
        { 7, 33200.0, 276.5, "33200", "276.5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluxLine);
        test::TempFolder folder;
        const std::string workbook = test::makerWorkbook(folder);
        ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
        test::LdtFixture ldt;
        ldt.lamps = c.lamps;
        ldt.flux = c.flux;
        ldt.watts = c.watts;
        const Imported imported
            = importAndExport(workbook, test::writeFile(folder, "lamps.ldt", ldt.text()), folder.path() / "out.ldt");

        std::ifstream in(imported.exported, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto written = lines(text);
        ASSERT_GT(written.size(), 31u);
        EXPECT_EQ(written[26], std::to_string(c.lamps));
        EXPECT_EQ(written[28], c.fluxLine);
        EXPECT_EQ(written[31], c.wattsLine);
        EXPECT_LE(written[28].size(), 12u);
        EXPECT_LE(written[31].size(), 8u);
        // The lamp's line is the file's lamp type; the watts are those of line 26f.
        EXPECT_EQ(written[27], "LED");

        const PhotometricData back = EulumdatReader::read(imported.exported);
        EXPECT_EQ(back.lampCount, c.lamps);
        EXPECT_DOUBLE_EQ(back.lampFlux, c.flux);
        EXPECT_DOUBLE_EQ(back.totalWattage, c.watts);
        expectNoDrift(workbook, imported);
    }
}

// The workbook keeps the file's own values at its own angles; the export writes those, not the
// 1-degree table sampled at the file's steps (which moves a value at 2.5 degrees by up to 10 %).
TEST(EulumdatWriterTest, TheFilesOwnIntensitiesComeBackAtItsOwnAngles)
{
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    auto angles = [](double first, double last, double step) {
        std::vector<double> list;
        for (double a = first; a <= last + 1e-9; a += step)
            list.push_back(a);
        return list;
    };
    struct Case {
        const char* name;
        int symmetry;
        std::vector<double> cAngles;
        std::vector<double> planes; // the stored planes, in the file's order
        std::vector<double> gammas;
        double (*intensity)(double c, double gamma);
    };
    std::vector<double> code3Planes = angles(270.0, 345.0, 15.0);
    for (double c : angles(0.0, 90.0, 15.0))
        code3Planes.push_back(c);
    const Case cases[] = {
        // A narrow beam down to 90 degrees: 2000.2 at the axis, 100.6 and 20 further out.
        { "rotational, 2.5 degree gammas to 90", 1, { 0.0 }, { 0.0 }, angles(0.0, 90.0, 2.5),
            [](double, double g) {
                return g == 45.0 ? 100.6 : g == 90.0 ? 20.0 : tenths(2000.2 * std::pow(std::cos(g * kRad), 8.0) + 20.0);
            } },
        // Planes 2.5 degrees apart too, the whole sphere.
        { "about C0-C180, 2.5 degree planes", 2, angles(0.0, 357.5, 2.5), angles(0.0, 180.0, 2.5),
            angles(0.0, 180.0, 2.5),
            [](double c, double g) {
                return tenths((900.3 + 400.7 * std::cos(c * kRad)) * std::pow(std::cos(g * kRad / 2.0), 3.0));
            } },
        { "about C90-C270", 3, angles(0.0, 345.0, 15.0), code3Planes, angles(0.0, 180.0, 5.0),
            [](double c, double g) {
                return tenths((500.5 + 100.3 * std::sin(c * kRad)) * std::pow(std::cos(g * kRad / 2.0), 4.0));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string workbook = test::makerWorkbook(folder);
        ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
        test::LdtFixture ldt;
        ldt.symmetry = c.symmetry;
        ldt.cAngles = c.cAngles;
        ldt.gammas = c.gammas;
        ldt.values = test::planeValues(c.planes, c.gammas, c.intensity);
        const std::string file = test::writeFile(folder, "own.ldt", ldt.text());
        const PhotometricData original = EulumdatReader::read(file);
        const Imported imported = importAndExport(workbook, file, folder.path() / "out.ldt");

        const PhotometricData back = EulumdatReader::read(imported.exported);
        EXPECT_EQ(back.symmetry, c.symmetry);
        EXPECT_EQ(back.planeAngles, original.planeAngles);
        EXPECT_EQ(back.gammaAngles, c.gammas);
        EXPECT_EQ(back.intensities, ldt.values);
        expectNoDrift(workbook, imported);
    }
}

// Makers' files come back as the workbook holds them: their angles, their values to the
// workbook's four decimals, their lamps; and a second import of the export stores the same.
TEST(EulumdatWriterTest, RealFilesComeBackFromTheirExport)
{
    for (const auto& path : test::photometryFiles("ldt")) {
        SCOPED_TRACE(path.filename().string());
        test::TempFolder folder;
        const std::string workbook = test::makerWorkbook(folder);
        ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
        PhotometricData original = EulumdatReader::read(path);
        original.HalveCPlanes();
        const Imported imported = importAndExport(workbook, path, folder.path() / "out.ldt");

        const PhotometricData back = EulumdatReader::read(imported.exported);
        EXPECT_EQ(back.symmetry, original.symmetry);
        EXPECT_EQ(back.lampCount, original.lampCount);
        EXPECT_DOUBLE_EQ(back.lampFlux, original.lampFlux);
        EXPECT_DOUBLE_EQ(back.totalWattage, original.totalWattage);
        ASSERT_EQ(back.planeAngles.size(), original.planeAngles.size());
        for (std::size_t i = 0; i < back.planeAngles.size(); ++i)
            EXPECT_NEAR(back.planeAngles[i], original.planeAngles[i], 1e-9);
        ASSERT_EQ(back.gammaAngles.size(), original.gammaAngles.size());
        for (std::size_t j = 0; j < back.gammaAngles.size(); ++j)
            EXPECT_NEAR(back.gammaAngles[j], original.gammaAngles[j], 1e-9);
        ASSERT_EQ(back.intensities.size(), original.intensities.size());
        for (std::size_t i = 0; i < back.intensities.size(); ++i)
            ASSERT_NEAR(back.intensities[i], original.intensities[i], 0.5e-4 + 1e-9) << "value " << i;
        expectNoDrift(workbook, imported);
    }
}

// A file whose horizontal angles are uneven (41° and 45°, smallest step 4°) is laid on a step that
// holds every plane it gives, and its export has its own intensities at its own angles.
TEST(EulumdatWriterTest, AFileOfUnevenHorizontalAnglesComesBackWithItsIntensitiesAtItsOwnAngles)
{
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const auto candela = [](double h, double g) {
        return std::round((500.5 + 100.3 * std::cos(h * kRad)) * std::pow(std::cos(g * kRad / 2.0), 4.0) * 10.0) / 10.0;
    };
    const std::vector<double> gammas { 0.0, 10.0, 20.0, 35.0, 50.0, 65.0, 80.0, 90.0 };
    struct Case {
        const char* name;
        std::vector<double> horizontal;
        int symmetry;
        PhotometryImporter::Format format = PhotometryImporter::Format::Ies;
    };
    const Case cases[] = {
        { "about C0-C180", { 0.0, 41.0, 45.0, 90.0, 135.0, 180.0 }, 2 },
        { "about both planes", { 0.0, 41.0, 45.0, 90.0 }, 4 },
        { "about C90-C270", { 90.0, 131.0, 135.0, 180.0, 270.0 }, 3 },
        { "none", { 0.0, 41.0, 45.0, 90.0, 180.0, 270.0 }, 0 },
        // Laid on whole degrees, a full circle is not halved as one measured at every degree is.
        { "EULUMDAT, none", { 0.0, 41.0, 45.0, 90.0, 180.0, 270.0 }, 0, PhotometryImporter::Format::Eulumdat },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string workbook = test::makerWorkbook(folder);
        ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
        std::string file;
        if (c.format == PhotometryImporter::Format::Ies) {
            file = test::writeFile(folder, "uneven.ies", iesText(c.horizontal, gammas, candela));
        } else {
            test::LdtFixture ldt;
            ldt.symmetry = c.symmetry;
            ldt.cAngles = c.horizontal;
            ldt.gammas = gammas;
            ldt.values = test::planeValues(c.horizontal, gammas, candela);
            file = test::writeFile(folder, "uneven.ldt", ldt.text());
        }
        const Imported imported = importAndExport(workbook, file, folder.path() / "out.ldt", c.format);

        const WrittenFile written = readWritten(imported.exported);
        EXPECT_EQ(written.symmetry, c.symmetry);
        for (double h : c.horizontal) {
            // Code 3 keeps the half about C0: the plane at h is given by its mirror image 540 - h.
            const double at = c.symmetry == 3 ? std::fmod(540.0 - h, 360.0) : h;
            const auto plane = written.planes.find(at);
            ASSERT_NE(plane, written.planes.end()) << "no plane at C " << at;
            for (std::size_t j = 0; j < gammas.size(); ++j) {
                const auto gamma = std::find(written.gammas.begin(), written.gammas.end(), gammas[j]);
                ASSERT_NE(gamma, written.gammas.end()) << "no gamma " << gammas[j];
                EXPECT_NEAR(plane->second[static_cast<std::size_t>(gamma - written.gammas.begin())],
                    candela(h, gammas[j]), 1e-9) << "C " << at << " gamma " << gammas[j];
            }
        }
    }
}

// Every text of the export keeps within its field of the format (characters: maker, luminaire name and
// number 78, file name 8, lamp type 40); the workbook keeps them whole and the export names what it cut.
TEST(EulumdatWriterTest, ExportedTextsKeepWithinTheirFieldsAndTheWorkbookKeepsThemWhole)
{
    test::TempFolder folder;
    const std::string workbook = test::makerWorkbook(folder);
    ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
    test::LdtFixture ldt;
    ldt.name = "Svítidlo řady Ž " + std::string(84, 'n'); // 100 characters
    ldt.number = std::string(90, '7');
    ldt.fileName = "dlouhy_nazev.ldt";
    ldt.lampType = "LED " + std::string(46, 'L');
    const std::string file = test::writeFile(folder, "long.ldt", utf8ToCp1250(ldt.text()));
    CData data;
    const long record = PhotometryImporter::importFile(data, workbook, PhotometryImporter::Format::Eulumdat, file);
    const auto row = test::lastRow(workbook, "Luminaires$");
    EXPECT_EQ(test::cell(row, "Název"), ldt.name);
    EXPECT_EQ(test::cell(row, "Typ"), ldt.number);
    EXPECT_EQ(test::cell(row, "Datum"), ldt.fileName);
    EXPECT_EQ(test::cell(test::lastRow(workbook, "Lamps$"), "Název"), ldt.lampType);

    CLuminaire luminaire;
    ASSERT_EQ(luminaire.LoadFromDataFile(15, record, 0), 1);
    const std::string maker = "Výrobce " + std::string(80, 'm');
    const EulumdatExport exported = EulumdatWriter::exportOf(luminaire, maker);
    const auto out = folder.path() / "out.ldt";
    const std::vector<CutText> cuts = EulumdatWriter::write(out, exported);
    const WrittenFile written = readWritten(out);
    ASSERT_GT(written.lines.size(), 27u);
    // The file is in code page 1250, a byte a character: "í" is 0xED.
    EXPECT_EQ(written.lines[8].size(), 78u);
    EXPECT_EQ(written.lines[8].substr(0, 3), "Sv\xED");
    EXPECT_EQ(written.lines[8].substr(16), std::string(62, 'n'));
    EXPECT_EQ(written.lines[0].size(), 78u);
    EXPECT_EQ(written.lines[9], std::string(78, '7'));
    EXPECT_EQ(written.lines[10], "dlouhy_n");
    EXPECT_EQ(written.lines[27], "LED " + std::string(36, 'L'));
    for (int i : { 7, 11 })
        EXPECT_LE(written.lines[static_cast<std::size_t>(i)].size(), 78u) << i;

    std::vector<std::pair<std::string, std::size_t>> cut;
    for (const CutText& text : cuts) {
        cut.emplace_back(text.field, text.width);
        EXPECT_EQ(text.whole.rfind(text.written, 0), 0u) << text.field;
    }
    EXPECT_EQ(cut, (std::vector<std::pair<std::string, std::size_t>> { { "výrobce", 78 }, { "název svítidla", 78 },
                       { "číslo svítidla", 78 }, { "název souboru", 8 }, { "typ zdrojů", 40 } }));

    // An IES file's name of 300 characters is kept whole too.
    const std::string longName(300, 'i');
    const std::string ies = test::writeFile(folder, "long.ies",
        iesText({ 0.0 }, { 0.0, 90.0 }, [](double, double g) { return 100.0 - g; }, "[LUMINAIRE] " + longName + "\r\n"));
    CData iesData;
    (void)PhotometryImporter::importFile(iesData, workbook, PhotometryImporter::Format::Ies, ies);
    EXPECT_EQ(test::cell(test::lastRow(workbook, "Luminaires$"), "Název"), longName);
}

// Names made of a file's fields begin and end in no blank of any kind: an IES file's number beginning with a
// no-break space names the export without it, and a lamp type cut to its field at a blank ends before the blank,
// so that the export imported and exported again is the same file.
TEST(EulumdatWriterTest, NamesMadeOfAFilesFieldsBeginAndEndInNoBlank)
{
    test::TempFolder folder;
    const std::string workbook = test::makerWorkbook(folder);
    ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
    // The lamp type's 40th character is a blank.
    const std::string lampType = "LED " + std::string(35, 'L') + " 4000K";
    // In UTF-8, marked so: code page 1250 has no en space.
    const std::string ies = test::writeFile(folder, "nbsp.ies",
        std::string(kUtf8Mark)
            + iesText({ 0.0 }, { 0.0, 90.0 }, [](double, double g) { return 100.0 - g; },
                "[LUMCAT] \u00A0\u2002X-7\u3000 \r\n[LUMINAIRE] \u00A0Box\u00A0\r\n[LAMP] " + lampType + "\r\n"));
    const auto exported = [&](const std::string& file, PhotometryImporter::Format format, const char* name) {
        CData data;
        const long record = PhotometryImporter::importFile(data, workbook, format, file);
        CLuminaire luminaire;
        EXPECT_EQ(luminaire.LoadFromDataFile(15, record, 0), 1);
        const EulumdatExport out = EulumdatWriter::exportOf(luminaire, "Maker");
        const auto path = folder.path() / name;
        (void)EulumdatWriter::write(path, out);
        return std::pair { out, path };
    };
    const auto [first, firstFile] = exported(ies, PhotometryImporter::Format::Ies, "first.ldt");
    EXPECT_EQ(EulumdatWriter::proposedName(first.luminaireNumber, 3, false), "X-7");
    EXPECT_EQ(EulumdatWriter::proposedName(first.luminaireNumber, 3, true), "X-7_ldt_3");
    EXPECT_EQ(first.luminaireName, "Box");
    const WrittenFile written = readWritten(firstFile);
    ASSERT_GT(written.lines.size(), 27u);
    EXPECT_EQ(written.lines[9], "X-7");
    EXPECT_EQ(written.lines[27], "LED " + std::string(35, 'L'));

    const auto [second, secondFile] = exported(firstFile.string(), PhotometryImporter::Format::Eulumdat, "second.ldt");
    EXPECT_EQ(readWritten(secondFile).lines, written.lines);
    // A number the workbook holds with its blanks still names the file without them.
    EXPECT_EQ(EulumdatWriter::proposedName("\u00A0X-7\u202F", 3, false), "X-7");
}

// A workbook's cell holding a line break: the export keeps each text on its own line, so the file reads back.
TEST(EulumdatWriterTest, ALineBreakInAWorkbooksTextKeepsTheFilesLinesInPlace)
{
    test::TempFolder folder;
    const auto values = table([](int, int g) { return g < 90 ? 300.0 - 3 * g : 0.0; });
    EulumdatExport luminaire;
    luminaire.luminaireName = "Svítidlo\nřady A";
    luminaire.luminaireNumber = "SV\r\n7";
    luminaire.lampFound = true;
    luminaire.lampName = "Zářivka\r36";
    luminaire.lampPower = 36;
    luminaire.lampFlux = 3350;
    luminaire.cStep = 15.0;
    luminaire.gammaStep = 5.0;
    luminaire.table = values;
    const auto path = folder.path() / "SV-7.ldt";
    EXPECT_TRUE(EulumdatWriter::write(path, luminaire).empty());
    const PhotometricData read = EulumdatReader::read(path);
    EXPECT_EQ(read.luminaireName, "Svítidlo řady A");
    EXPECT_EQ(read.luminaireNumber, "SV  7");
    EXPECT_EQ(read.lampType, "Zářivka 36");
}

// A file in UTF-8, begun with its byte order mark, whose name, number and lamp type hold Cyrillic and Greek letters,
// which code page 1250 lacks, is exported with every letter, marked so again; imported again it gives the same texts,
// and a name that begins and ends with NEL is taken without it. Czech letters go out in 1250, as makers' tools write
// and read them, and come back as written though their bytes may form UTF-8 too ("ÝŠ" is DD 8A in 1250, a letter
// in UTF-8).
TEST(EulumdatWriterTest, ACodePage1250FileAndLettersOutside1250ComeBackFromAnExport)
{
    const struct {
        const char* name;
        const char* number;
        const char* lampType;
        bool utf8;
    } cases[] = {
        { "\u0085Светильник Σ-λ 2×36\u0085", "\u0085СВ-Ω/7\u0085", "Лампа ΦΩ 36W", true },
        { "Svítidlo řady Ž", "SV-ř/7", "Zářivka 36W", false },
        { "VÝŠKA 3M", "ÚŽ 1ŘŠ", "LED ÍŤ Éž Óť Úľ", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        test::TempFolder folder;
        const std::string workbook = test::makerWorkbook(folder);
        ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
        test::LdtFixture ldt;
        ldt.name = c.name;
        ldt.number = c.number;
        ldt.lampType = c.lampType;
        const auto exportOnce = [&](const std::string& file, const char* name) {
            CData data;
            const long record = PhotometryImporter::importFile(data, workbook, PhotometryImporter::Format::Eulumdat, file);
            CLuminaire luminaire;
            EXPECT_EQ(luminaire.LoadFromDataFile(15, record, 0), 1);
            const auto path = folder.path() / name;
            EXPECT_TRUE(EulumdatWriter::write(path, EulumdatWriter::exportOf(luminaire, "Maker")).empty());
            return path;
        };
        const std::string given = c.utf8 ? std::string(kUtf8Mark) + ldt.text() : utf8ToCp1250(ldt.text());
        const auto first = exportOnce(test::writeFile(folder, "in.ldt", given), "first.ldt");
        const PhotometricData read = EulumdatReader::read(first);
        EXPECT_EQ(read.luminaireName, trimmedBlanks(c.name));
        EXPECT_EQ(read.luminaireNumber, trimmedBlanks(c.number));
        EXPECT_EQ(read.lampType, c.lampType);
        const WrittenFile written = readWritten(first);
        ASSERT_GT(written.lines.size(), 27u);
        // Code page 1250 where its letters do ("ř" is 0xF8), else UTF-8 after the mark.
        EXPECT_EQ(written.lines[0], c.utf8 ? std::string(kUtf8Mark) + "Maker" : std::string("Maker"));
        EXPECT_EQ(written.lines[9], c.utf8 ? std::string(trimmedBlanks(c.number)) : utf8ToCp1250(c.number));
        // Imported and exported again, the file is the same.
        EXPECT_EQ(readWritten(exportOnce(first.string(), "second.ldt")).lines, written.lines);
    }
}

// The lamp type, the file name, a luminous area the file leaves out and absolute photometry's negative
// lamp count come back from an export; the calculation still works over the luminaire's outline.
TEST(EulumdatWriterTest, LampTypeFileNameLuminousAreaAndTheLampCountsSignComeBack)
{
    const struct {
        const char* name;
        PhotometryImporter::Format format;
        int lamps;
        const char* lampType;
        std::vector<std::string> dimensions; // lines 13 to 21, or none for an IES file
        const char* fileName;
        const char* lampLine;
        std::vector<std::string> luminousLines; // lines 16 and 17
        std::array<double, 2> usedLuminous;     // what the calculation works with, metres
    } cases[] = {
        { "relative, no luminous area", PhotometryImporter::Format::Eulumdat, 2, "T16 28W/840",
            { "600", "300", "80", "0", "0", "0", "0", "0", "0" }, "l1.ldt", "2", { "0", "0" }, { 0.6, 0.3 } },
        { "absolute, its own luminous area", PhotometryImporter::Format::Eulumdat, -2, "LED Module",
            { "600", "300", "80", "580", "280", "0", "0", "0", "0" }, "abs.ldt", "-2", { "580", "280" },
            { 0.58, 0.28 } },
        { "absolute IES", PhotometryImporter::Format::Ies, -1, "LED 4000K", {}, "a.ies", "-1", { "600", "300" },
            { 0.6, 0.3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string workbook = test::makerWorkbook(folder);
        ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
        std::string file;
        if (c.format == PhotometryImporter::Format::Eulumdat) {
            test::LdtFixture ldt;
            ldt.lamps = c.lamps;
            ldt.lampType = c.lampType;
            ldt.dimensions = c.dimensions;
            ldt.fileName = c.fileName;
            file = test::writeFile(folder, "in.ldt", ldt.text());
        } else {
            file = test::writeFile(folder, c.fileName,
                iesText({ 0.0 }, { 0.0, 45.0, 90.0 }, [](double, double g) { return 900.0 - 10.0 * g; },
                    std::string("[LAMP] ") + c.lampType + "\r\n", "-1"));
        }
        CData data;
        const long record = PhotometryImporter::importFile(data, workbook, c.format, file);
        CLuminaire luminaire;
        ASSERT_EQ(luminaire.LoadFromDataFile(15, record, 0), 1);
        EXPECT_NEAR(luminaire.m_luminousDimensions[0], c.usedLuminous[0], 1e-12);
        EXPECT_NEAR(luminaire.m_luminousDimensions[1], c.usedLuminous[1], 1e-12);
        const auto out = folder.path() / "out.ldt";
        EulumdatWriter::write(out, EulumdatWriter::exportOf(luminaire, "Maker"));

        const WrittenFile written = readWritten(out);
        ASSERT_GT(written.lines.size(), 27u);
        EXPECT_EQ(written.lines[10], c.fileName);
        EXPECT_EQ(std::vector<std::string>(written.lines.begin() + 15, written.lines.begin() + 17), c.luminousLines);
        EXPECT_EQ(written.lines[26], c.lampLine);
        EXPECT_EQ(written.lines[27], c.lampType);
    }
}

// An IES file of four lamps with absolute photometry keeps its four lamps; the luminaire's flux and the file's
// watts are shared among them and come back as totals from an export, which marks the photometry absolute.
TEST(EulumdatWriterTest, AnAbsoluteIesFileOfFourLampsKeepsItsLampsAndTotals)
{
    test::TempFolder folder;
    test::FakeServices fakes;
    const std::string workbook = test::makerWorkbook(folder);
    ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
    // 100 cd in every direction: 400 pi lm, 1000 / (4 pi) cd/klm.
    const double flux = 400.0 * std::numbers::pi;
    const std::string file = test::writeFile(folder, "four.ies",
        iesText({ 0.0 }, { 0.0, 90.0, 180.0 }, [](double, double) { return 100.0; }, "[LUMINAIRE] Four\r\n", "-1", 4));
    const PhotometricData read = IesReader::read(file);
    EXPECT_TRUE(read.absolute);
    EXPECT_EQ(read.lampCount, 4);
    EXPECT_NEAR(read.lampFlux, flux, 1e-9);
    EXPECT_DOUBLE_EQ(read.totalWattage, 30.0);

    const Imported imported
        = importAndExport(workbook, file, folder.path() / "out.ldt", PhotometryImporter::Format::Ies);
    EXPECT_EQ(test::cell(imported.luminaire, "Zdrojů"), "4");
    EXPECT_EQ(test::cell(imported.luminaire, "Výkon"), "7.5");
    const WrittenFile written = readWritten(imported.exported);
    ASSERT_GT(written.lines.size(), 31u);
    EXPECT_EQ(written.lines[26], "-4");
    EXPECT_NEAR(std::stod(written.lines[28]), flux, 1e-4);
    EXPECT_EQ(written.lines[31], "30");
    const PhotometricData back = EulumdatReader::read(imported.exported);
    EXPECT_TRUE(back.absolute);
    EXPECT_EQ(back.lampCount, 4);
    EXPECT_NEAR(back.value(0, 0), 1000.0 / (4.0 * std::numbers::pi), 1e-4);
}

// A workbook without the column that marks absolute photometry cannot keep the lamp count's sign: the
// import says so.
TEST(EulumdatWriterTest, AWorkbookThatCannotKeepAbsolutePhotometrySaysSo)
{
    test::TempFolder folder;
    test::FakeServices fakes;
    const std::string workbook = test::makerWorkbook(folder, true, false);
    ScopedDataLocation location({ folder.path().string(), "ZEV-", "Excel 8.0" });
    test::LdtFixture ldt;
    ldt.lamps = -1;
    CData data;
    (void)PhotometryImporter::importFile(
        data, workbook, PhotometryImporter::Format::Eulumdat, test::writeFile(folder, "abs.ldt", ldt.text()));
    ASSERT_FALSE(fakes.log.calls.empty());
    EXPECT_EQ(fakes.log.calls.back(),
        "line:Sešit " + workbook + " nemá sloupec „Absolutní“: svítidlo L-1 s absolutní fotometrií se do souboru "
            "EULUMDAT vyveze s kladným počtem zdrojů.");
}

// A light output ratio worked out to fifteen digits (an IES file's flux) is written within the six characters of
// its field, to a hundredth as makers give it, and every other figure of the header keeps within its field too.
TEST(EulumdatWriterTest, EveryHeaderFigureKeepsWithinItsFieldAndARatioWithDecimalsComesBackToItsHundredth)
{
    // The format's field widths of lines 2 to 26f, in characters (the texts are tested on their own).
    const std::map<std::size_t, std::size_t> widths { { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 5 }, { 5, 2 }, { 6, 5 },
        { 12, 4 }, { 13, 4 }, { 14, 4 }, { 15, 4 }, { 16, 4 }, { 17, 4 }, { 18, 4 }, { 19, 4 }, { 20, 4 },
        { 21, 4 }, { 22, 6 }, { 23, 6 }, { 24, 6 }, { 25, 4 }, { 26, 4 }, { 28, 12 }, { 29, 16 }, { 30, 6 },
        { 31, 8 } };
    const struct {
        double ratio;
        const char* written;
    } cases[] = {
        { 79.9491795564768, "79.95" },
        { 64.97, "64.97" },
        { 99.999, "100" },
        { 100.1, "100.1" },
        { 7.0, "7" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        EulumdatExport luminaire;
        luminaire.symmetry = 1;
        luminaire.cStep = 15.0;
        luminaire.gammaStep = 5.0;
        luminaire.lampCount = 1;
        luminaire.length = 0.6;
        luminaire.efficiency = c.ratio;
        luminaire.table = table([](int, int g) { return g < 90 ? 250.0 - 2 * g : 0.0; });
        test::TempFolder folder;
        const auto out = folder.path() / "ratio.ldt";
        (void)EulumdatWriter::write(out, luminaire);
        const WrittenFile written = readWritten(out);
        ASSERT_GT(written.lines.size(), 32u);
        EXPECT_EQ(written.lines[22], c.written);
        for (const auto& [line, width] : widths)
            EXPECT_LE(written.lines[line].size(), width) << "line " << line + 1 << ": " << written.lines[line];
        // The angles of lines 28 and 29 have six characters each.
        for (std::size_t i = 42; i < 42 + written.cAngles.size() + written.gammas.size(); ++i)
            EXPECT_LE(written.lines[i].size(), 6u) << "line " << i + 1;

        const PhotometricData back = EulumdatReader::read(out);
        EXPECT_NEAR(back.lightOutputRatio, c.ratio, 0.005);
    }
}
