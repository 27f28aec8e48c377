/*
 * Checks CLuminaire loading against workbooks the tests write: a "Luminaires$" catalogue sheet
 * from LuminaireRow records and an intensity sheet that intensitySheet fills from a model I(C,
 * gamma). LuminaireFixture writes each workbook at makerWorkbookPath in a temporary folder that
 * the data location points to, with FakeServices catching message boxes and log lines. The row's
 * table name must match the intensity sheet's name without its "$", and the symmetry code decides
 * which C planes the sheet stores. The tests then compare GetIntensity, at(), ComputeFlux,
 * luminances and messages with values worked out from the model.
 */
#include "model/CLuminaire.h"

#include "platform/DataLocation.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "support/FakeServices.h"
#include "support/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>

namespace kzev {
namespace {

using test::SheetFixture;

// Pi written out, used for degree conversion and for the 4π of a uniform sphere.
constexpr double kPiExact = 3.14159265358979323846;

double rad(double degrees)
{
    return degrees * kPiExact / 180.0;
}

/** A luminaire row of "Luminaires$"; the fields a test does not set keep these values. */
struct LuminaireRow {
    long record = 1;
    std::string type = "A";
    std::string name = "B";
    DataValue protection = std::int64_t { 54 };
    // Matches intensitySheet(1, 30.0, 5.0, ...), whose sheet is "Tab1_300_50$": code, C step × 10
    // and gamma step × 10.
    std::string table = "Tab1_300_50";
    int symmetry = 1;
    // Dimensions in millimetres, separated by ";", for the outline and the luminous area.
    std::string overall = "600;600;80";
    std::string luminous = "500;500;0";
    // Empty by default; a factor of 0 loads the intensities unscaled and 0.5 halves them.
    DataValue factor = {};
    // An empty string here is written as an empty cell, not as an empty text.
    std::string luminanceC0;
    std::string luminanceC90;
    std::string shielding = "30";
    long catalogueId = 1000;
};

std::vector<DataValue> toCells(const LuminaireRow& r)
{
    // Cells follow the column order of luminairesSheet; the fixed 36 W, 2 lamps and 65 are what
    // "2x36W,65%" in the description prints, and the block is "SV" followed by the record.
    return { std::int64_t { r.record }, r.type, r.name, r.protection, "SV" + std::to_string(r.record),
        std::int64_t { r.catalogueId }, std::int64_t { 36 }, "T8", std::int64_t { 2 }, std::int64_t { 5 },
        std::int64_t { 65 }, "pic.jpg", r.factor, r.overall, r.luminous, std::int64_t { r.symmetry },
        std::int64_t { 3 }, r.shielding, r.table, r.luminanceC0.empty() ? DataValue {} : DataValue(r.luminanceC0),
        r.luminanceC90.empty() ? DataValue {} : DataValue(r.luminanceC90) };
}

SheetFixture luminairesSheet(const std::vector<LuminaireRow>& rows)
{
    SheetFixture sheet { "Luminaires$", {}, {} };
    for (const char* name : { "Věta", "Typ", "Název", "Krytí", "Blok", "Divez", "Výkon", "Zdroj", "Zdrojů",
             "PodskupinaZdroje", "Účinnost", "Picture", "Prepocet", "RozmCelkové", "RozmSvítící", "Symetrie",
             "KatÚdržby", "ÚhlyClonění", "Table", "J0_45_85", "J9_45_85" })
        sheet.columns.push_back({ name, kDataTypeGeneral });
    for (const auto& row : rows)
        sheet.rows.push_back(toCells(row));
    return sheet;
}

/** The cell of one plane: the model's values from gamma 0 to 180 at the step, rounded, each followed by ";". */
std::string planeCell(const std::function<double(double, double)>& model, double c, double step)
{
    std::string cell;
    // With a 5-degree step j runs 0 to 36, giving 37 values; the 1e-9 keeps gamma 180 when j ×
    // step lands a hair above it. std::lround rounds halves away from zero.
    for (int j = 0; j * step <= 180.0 + 1e-9; ++j)
        cell += formatC("%ld;", std::lround(model(c, j * step)));
    return cell;
}

/** An intensity sheet laid out the way the photometric import writes one, for the symmetry code. */
SheetFixture intensitySheet(int symmetry, double cStep, double gammaStep,
    const std::function<double(double, double)>& model, long record = 1)
{
    const int n360 = static_cast<int>(360.0 / cStep);
    std::vector<double> angles;
    // Planes past C0: the full circle for code 0, none for code 1, a quarter for code 4 and a half
    // for codes 2 and 3; a 15-degree step gives 24, 0, 6 and 12, plus the i = 0 plane that <=
    // adds.
    const int count = symmetry == 0 ? n360 : symmetry == 1 ? 0 : symmetry == 4 ? n360 / 4 : n360 / 2;
    for (int i = 0; i <= count; ++i) {
        double c = i * cStep;
        // Code 3 starts at C 270 and wraps past 360, so a 15-degree step stores 270 to 360, then
        // 0, then 15 to 90; the bound of 361 keeps 360 itself unwrapped.
        if (symmetry == 3) {
            c += 270.0;
            if (c > 361.0)
                c -= 360.0;
        }
        angles.push_back(c);
        if (symmetry == 3 && std::fabs(c - 360.0) < 1e-5)
            angles.push_back(0.0);
    }
    // One row keyed by the record; each plane adds a text column such as "I90_0_180_10": C angle,
    // gamma range and gamma step.
    SheetFixture sheet { formatC("Tab%d_%1.0lf_%1.0lf$", symmetry, cStep * 10, gammaStep * 10),
        { { "Věta", kDataTypeLong } }, { { std::int64_t { record } } } };
    for (double c : angles) {
        sheet.columns.push_back({ formatC("I%1.0lf_0_180_%1.0lf", c, gammaStep), kDataTypeText });
        sheet.rows[0].push_back(planeCell(model, c, gammaStep));
    }
    return sheet;
}

/** Makes the data folder, points the data location at it and silences message boxes. */
class LuminaireFixture : public ::testing::Test {
protected:
    void write(long database, const std::vector<SheetFixture>& sheets)
    {
        std::string failure;
        ASSERT_TRUE(test::writeWorkbook(makerWorkbookPath(database), sheets, &failure)) << failure;
    }

    // Declared before location, which reads its path; members are built in declaration order.
    test::TempFolder folder;
    ScopedDataLocation location { DataLocation { folder.path().string(), "ZEV-", "Excel 8.0" } };
    test::FakeServices fakes;
};

struct SymmetryCase {
    const char* name;
    int code;
    std::function<double(double, double)> model; // I(C, gamma), C and gamma in degrees
};

double falloff(double gamma)
{
    return (180.0 - gamma) / 180.0;
}

TEST_F(LuminaireFixture, EverySymmetryCodeGivesThePublicMeaningOfItsStoredPlanes)
{
    // Each model has the symmetry of its code: code 2 uses only cosines of C, so it is even about
    // C0-C180; code 3 uses sin C and cos 2C, unchanged under C → 180 − C; code 4 uses cos 2C,
    // which is both. The load must rebuild the unstored planes by mirroring.
    const std::vector<SymmetryCase> cases = {
        { "0 none", 0,
            [](double c, double g) { return (300 + 120 * std::cos(rad(c)) + 70 * std::sin(rad(c))) * falloff(g); } },
        { "1 rotational", 1, [](double, double g) { return 250 * falloff(g); } },
        { "2 about C0-C180", 2,
            [](double c, double g) { return (300 + 120 * std::cos(rad(c)) + 40 * std::cos(rad(2 * c))) * falloff(g); } },
        { "3 about C90-C270", 3,
            [](double c, double g) { return (300 + 120 * std::sin(rad(c)) + 40 * std::cos(rad(2 * c))) * falloff(g); } },
        { "4 about both", 4,
            [](double c, double g) { return (300 + 90 * std::cos(rad(2 * c))) * falloff(g); } },
    };
    const double cStep = 15.0;
    const double gammaStep = 10.0;
    for (const auto& sc : cases) {
        SCOPED_TRACE(sc.name);
        LuminaireRow row;
        row.symmetry = sc.code;
        row.table = formatC("Tab%d_%1.0lf_%1.0lf", sc.code, cStep * 10, gammaStep * 10);
        // Each code gets a workbook of its own, database 20 + code.
        write(20 + sc.code, { luminairesSheet({ row }), intensitySheet(sc.code, cStep, gammaStep, sc.model) });

        CLuminaire lum;
        ASSERT_EQ(lum.LoadFromDataFile(20 + sc.code, 1, 1), 1);
        // Gammas 0 and 30 are stored at the 10-degree step, and 35 lies midway between two stored
        // gammas; the tolerance of 1 covers planeCell's rounding to whole numbers.
        for (double gamma : { 0.0, 30.0, 35.0 }) {
            // The whole planes at the stored or mirrored C angles.
            for (double c : { 0.0, 90.0, 180.0, 270.0 }) {
                const double expected = sc.model(c, gamma);
                EXPECT_NEAR(lum.GetIntensity(c, gamma), expected, 1.0) << "C " << c << " gamma " << gamma;
            }
            // Oblique planes, one per quadrant, interpolated between the neighbouring 15-degree planes.
            for (double c : { 37.0, 143.0, 217.0, 323.0 }) {
                // For C 37 the neighbours are 30 and 45 and the weight is 7/15; the expected value
                // lies on that straight line, not on the model at 37.
                const double c0 = std::floor(c / cStep) * cStep;
                const double c1 = c0 + cStep;
                const double expected = sc.model(c0, gamma) + (sc.model(c1, gamma) - sc.model(c0, gamma)) * (c - c0) / cStep;
                EXPECT_NEAR(lum.GetIntensity(c, gamma), expected, 1.5) << "C " << c << " gamma " << gamma;
            }
        }
        // The 360 plane equals the 0 plane for every code.
        EXPECT_EQ(lum.at(360, 0), lum.at(0, 0));
    }
}

TEST_F(LuminaireFixture, IsotropicTableIntegratesToItsFlux)
{
    LuminaireRow row;
    write(1, { luminairesSheet({ row }), intensitySheet(1, 30.0, 5.0, [](double, double) { return 80.0; }) });
    CLuminaire lum;
    ASSERT_EQ(lum.LoadFromDataFile(1, 1, 1), 1);
    // 80 cd/klm in every direction is 4 pi x 80 lm per 1000 lm of lamp flux.
    const double expected = 4.0 * kPiExact * 80.0 / 10.0;
    // The tolerance is 0.5 % of the expected value of about 100.5, which allows for the 30 by 5
    // degree sampling.
    EXPECT_NEAR(lum.ComputeFlux(), expected, expected * 0.005);
}

TEST_F(LuminaireFixture, CatalogueFieldsAreReadAndDescribed)
{
    LuminaireRow row;
    // A single overall figure gives shape 2 and both plan dimensions 1.2 m; the luminous width of
    // 0 stands for a round area.
    row.overall = "1200";
    row.luminous = "1000;0;0";
    row.factor = 0.0;
    row.luminanceC0 = "1;2;3";
    row.catalogueId = 4321;
    write(15, { luminairesSheet({ row }), intensitySheet(1, 30.0, 5.0, [](double, double g) { return 200 - g; }) });
    CLuminaire lum;
    lum.m_legendName = "kept";
    ASSERT_EQ(lum.LoadFromDataFile(15, 1, 1), 1);
    EXPECT_EQ(lum.GetDescription(), "A,B,IP54,2x36W,65%");
    EXPECT_EQ(lum.m_block, "SV1");
    EXPECT_EQ(lum.m_catalogueId, 4321);
    EXPECT_EQ(lum.m_databaseNumber, 15);
    EXPECT_EQ(lum.m_recordNumber, 1);
    EXPECT_DOUBLE_EQ(lum.m_intensityFactor, 1.0) << "a factor of 0 loads the intensities unscaled";
    EXPECT_EQ(lum.at(0, 0), 200);
    EXPECT_EQ(lum.m_shape, 2);
    EXPECT_DOUBLE_EQ(lum.m_overallDimensions[1], 1.2);
    EXPECT_DOUBLE_EQ(lum.m_overallDimensions[2], 1.2);
    // A single shielding angle serves both planes.
    EXPECT_EQ(lum.m_shieldingAngles, (std::array<std::int32_t, 2> { 30, 30 }));
    // The legend name is not part of the record and survives the load.
    EXPECT_EQ(lum.m_legendName, "kept");

    // Luminances 45, 55, 65 degrees read; 75 and 85 computed over the round area of 1 m
    // diameter and 0.1 mm height that a width of 0 stands for.
    EXPECT_EQ(lum.m_luminance[0], 1);
    EXPECT_EQ(lum.m_luminance[2], 3);
    EXPECT_EQ(lum.m_luminancesComputed, 1);
    EXPECT_EQ(lum.m_luminousDimensions[1], 0.0) << "the round shape is kept as loaded";
    for (int k : { 3, 4 }) {
        const double a = 45.0 + 10.0 * k;
        // Projected area at angle a: the disc π/4 × 1² seen at cos a plus the 1 m by 0.1 mm side
        // seen at sin a; at gamma a the model gives 200 − a.
        const double area = kPiExact / 4.0 * std::cos(rad(a)) + 1.0 * 0.0001 * std::sin(rad(a));
        EXPECT_NEAR(lum.m_luminance[static_cast<std::size_t>(k)], (200 - a) / area, 1.0) << a;
    }
    // The row's catalogue id 4321 finds record 1.
    EXPECT_EQ(CLuminaire::GetRecordNumber(15, 4321), 1);
}

TEST_F(LuminaireFixture, IntensityFactorScalesAndIntensitiesInterpolate)
{
    LuminaireRow row;
    row.factor = 0.5;
    write(3, { luminairesSheet({ row }), intensitySheet(1, 30.0, 5.0, [](double, double g) { return g < 3 ? 300 : 100; }) });
    CLuminaire lum;
    ASSERT_EQ(lum.LoadFromDataFile(3, 1, 1), 1);
    // A factor of 0.5 halves the stored 300 and 100 to 150 and 50.
    EXPECT_EQ(lum.at(77, 0), 150);
    EXPECT_EQ(lum.at(77, 5), 50);
    EXPECT_EQ(lum.at(77, 2), 110) << "150 + (50 - 150) x 2/5";
    EXPECT_EQ(lum.m_maxIntensity, 150);
    // C 360 reads the same as a C just below it, so the circle closes without a jump.
    EXPECT_DOUBLE_EQ(lum.GetIntensity(360.0, 2.0), lum.GetIntensity(359.9999, 2.0));
    // A fraction of a thousandth above a whole degree reads that degree.
    EXPECT_DOUBLE_EQ(lum.GetIntensity(10.0005, 2.0005), lum.at(10, 2));
    // A hair below a whole degree reads that degree too, not a trace of the one before.
    EXPECT_DOUBLE_EQ(lum.GetIntensity(10.0, 2.9995), lum.at(10, 3));
    EXPECT_DOUBLE_EQ(lum.GetIntensity(10.0, 179.9995), lum.at(10, 180));
    // at(10, 2) is 110 and at(10, 3) is 150 + (50 − 150) × 3/5 = 90, so gamma 2.5 gives their
    // midpoint, 100.
    EXPECT_NEAR(lum.GetIntensity(10.0, 2.5), 100.0, 1e-9);
}

TEST_F(LuminaireFixture, TableNameWithoutStepsMeansThirtyAndFiveDegrees)
{
    LuminaireRow row;
    row.table = "Tab1";
    SheetFixture sheet = intensitySheet(1, 30.0, 5.0, [](double, double g) { return 180 - g; });
    sheet.name = "Tab1$";
    write(8, { luminairesSheet({ row }), sheet });
    CLuminaire lum;
    ASSERT_EQ(lum.LoadFromDataFile(8, 1, 1), 1);
    // Without steps in the name the table is read at 30 and 5 degrees; at C 123 and gamma 42 the
    // rotational 180 − g model gives 138.
    EXPECT_DOUBLE_EQ(lum.m_cPlaneSpacing, 30.0);
    EXPECT_DOUBLE_EQ(lum.m_gammaSpacing, 5.0);
    EXPECT_EQ(lum.at(123, 42), 138);
}

struct MalformedCase {
    const char* name;
    std::function<void(LuminaireRow&, SheetFixture&)> spoil;
    int messageId; // 0: the record loads
};

TEST_F(LuminaireFixture, MalformedSheetsAreRefusedAndLoadNothing)
{
    const auto renameColumn = [](const char* name) {
        // Renames the first intensity column, index 1 after the record column.
        return [name](LuminaireRow&, SheetFixture& sheet) { sheet.columns[1].name = name; };
    };
    // Each case spoils one thing and names the message id it expects, or 0 if the record still
    // loads; 10000000 is accepted, while 3000000000, nan or a factor of 1e300 is refused.
    const std::vector<MalformedCase> cases = {
        { "sound sheet", [](LuminaireRow&, SheetFixture&) {}, 0 },
        { "gamma step 0", [](LuminaireRow& r, SheetFixture& s) { r.table = "Tab1_300_0"; s.name = "Tab1_300_0$"; },
            64610 },
        { "C step 0 of an asymmetric luminaire",
            [](LuminaireRow& r, SheetFixture& s) { r.table = "Tab0_0_50"; r.symmetry = 0; s.name = "Tab0_0_50$"; },
            64610 },
        { "C above 360", renameColumn("I400_0_180_5"), 64611 },
        { "negative C", renameColumn("I-15_0_180_5"), 64611 },
        { "gamma above 180", renameColumn("I0_0_190_5"), 64611 },
        { "gammas reversed", renameColumn("I0_90_0_5"), 64611 },
        { "missing gamma", renameColumn("I0__180"), 61470 },
        { "no C at all", renameColumn("I_0_180_5"), 61470 },
        // Without an outline to stand for it.
        { "luminous length 0",
            [](LuminaireRow& r, SheetFixture&) {
                // A luminous length of 0 with a width of 100 and no outline is refused, unlike the
                // all-zero point source below.
                r.luminous = "0;100;0";
                r.overall = "0;0;0";
            },
            64612 },
        { "no intensity column", [](LuminaireRow&, SheetFixture& s) { s.columns.resize(1); s.rows[0].resize(1); },
            64613 },
        { "record missing from the intensity sheet",
            [](LuminaireRow&, SheetFixture& s) { s.rows[0][0] = std::int64_t { 7 }; }, 61467 },
        { "intensity sheet missing", [](LuminaireRow&, SheetFixture& s) { s.name = "Other$"; }, 61447 },
        { "no table name", [](LuminaireRow& r, SheetFixture&) { r.table.clear(); }, 61468 },
        { "empty intensity cell", [](LuminaireRow&, SheetFixture& s) { s.rows[0][1] = DataValue {}; }, 61469 },
        { "intensity beyond any luminaire",
            [](LuminaireRow&, SheetFixture& s) { s.rows[0][1] = std::string("100;3000000000;100;"); }, 64616 },
        { "intensity that is no number", [](LuminaireRow&, SheetFixture& s) { s.rows[0][1] = std::string("100;nan;"); },
            64616 },
        { "factor that makes the intensities too large",
            [](LuminaireRow& r, SheetFixture&) { r.factor = 1.0e300; }, 64616 },
        { "largest intensity allowed", [](LuminaireRow&, SheetFixture& s) { s.rows[0][1] = std::string("10000000;"); },
            0 },
    };
    // Each case writes its own database, from 101 on.
    long database = 100;
    for (const auto& mc : cases) {
        SCOPED_TRACE(mc.name);
        LuminaireRow row;
        SheetFixture sheet = intensitySheet(1, 30.0, 5.0, [](double, double) { return 100.0; });
        mc.spoil(row, sheet);
        ++database;
        write(database, { luminairesSheet({ row }), sheet });
        // With messages on and off alike, a refused load returns 0 and leaves the luminaire
        // untouched; only with messages on does exactly one message appear.
        for (int showMessages : { 1, 0 }) {
            fakes.messageBox.shown.clear();
            CLuminaire lum;
            lum.m_type = "untouched";
            const int loaded = lum.LoadFromDataFile(database, 1, showMessages);
            EXPECT_EQ(loaded, mc.messageId == 0 ? 1 : 0);
            if (mc.messageId == 0)
                continue;
            EXPECT_EQ(lum.m_type, "untouched");
            if (showMessages == 0) {
                EXPECT_TRUE(fakes.messageBox.shown.empty());
                continue;
            }
            ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
            const std::string format = loadString(mc.messageId);
            // Only the message's fixed start, up to its first %, is compared, since the rest
            // depends on the arguments.
            const std::string head = format.substr(0, format.find('%'));
            EXPECT_EQ(fakes.messageBox.shown[0].text.substr(0, head.size()), head);
        }
    }
}

TEST_F(LuminaireFixture, MissingWorkbookSheetOrRecordIsReported)
{
    write(5, { luminairesSheet({ LuminaireRow {} }), intensitySheet(1, 30.0, 5.0, [](double, double) { return 1.0; }) });
    write(6, { intensitySheet(1, 30.0, 5.0, [](double, double) { return 1.0; }) });
    CLuminaire lum;
    // Database 4 has no workbook, 6 has no catalogue sheet and 5 has no record 9; each message
    // names what is missing and the workbook path.
    EXPECT_EQ(lum.LoadFromDataFile(4, 1, 1), 0);
    EXPECT_EQ(lum.LoadFromDataFile(6, 1, 1), 0);
    EXPECT_EQ(lum.LoadFromDataFile(5, 9, 1), 0);
    ASSERT_EQ(fakes.messageBox.shown.size(), 3u);
    EXPECT_EQ(fakes.messageBox.shown[0].text, formatC(loadString(61446).c_str(), makerWorkbookPath(4).c_str()));
    EXPECT_EQ(fakes.messageBox.shown[1].text,
        formatC(loadString(61447).c_str(), "Luminaires$", makerWorkbookPath(6).c_str()));
    EXPECT_EQ(fakes.messageBox.shown[2].text, formatC(loadString(61467).c_str(), 9L, makerWorkbookPath(5).c_str()));
    // An unknown catalogue id gives record 0.
    EXPECT_EQ(CLuminaire::GetRecordNumber(5, 999), 0);
}

TEST_F(LuminaireFixture, APointSourceLoadsWithASmallSquareLuminousAreaSaidInTheLog)
{
    LuminaireRow row;
    row.overall = "0;0;0";
    row.luminous = "0;0;0";
    write(9, { luminairesSheet({ row }), intensitySheet(1, 30.0, 5.0, [](double, double) { return 100.0; }) });
    CLuminaire lum;
    ASSERT_EQ(lum.LoadFromDataFile(9, 1, 1), 1);
    EXPECT_TRUE(fakes.messageBox.shown.empty());
    // A luminous area of all zeros with no outline becomes 10 × 10 mm and 0.1 mm high, without a
    // message box.
    EXPECT_EQ(lum.m_luminousDimensions, (std::array { 0.01, 0.01, 0.0001 }));
    EXPECT_EQ(lum.at(90, 60), 100);
    // C0 at 45 degrees: 100 / (0.01 × (0.01 cos 45° + 0.0001 sin 45°)), truncated.
    EXPECT_EQ(lum.m_luminance[0], static_cast<std::int32_t>(100.0 / (0.01 * (0.01 + 0.0001) * std::cos(rad(45.0)))));
    // The substitution is written once to the log, naming the record and the workbook.
    ASSERT_EQ(fakes.log.calls.size(), 1u);
    EXPECT_EQ(fakes.log.calls[0], "line:Svítidlo 1 v souboru " + makerWorkbookPath(9)
            + " nemá zadány svítící rozměry: počítá se jako bodový zdroj se svítící plochou 10 × 10 mm.");
}

// A record without a luminous area computes over the luminaire's outline, and keeps the area it gives
// (none) for what passes it on as the record holds it.
TEST_F(LuminaireFixture, ALuminousAreaTheRecordLeavesOutIsTheOutlineInTheCalculation)
{
    // With an outline of 600 × 300 × 80 mm, a zero luminous length and width are taken from the
    // outline and a zero height becomes 0.1 mm in use, while the catalogue copy keeps the record's
    // zeros.
    const struct {
        const char* luminous;
        std::array<double, 3> used;
        std::array<double, 3> kept;
    } cases[] = {
        { "0;0;25", { 0.6, 0.3, 0.025 }, { 0.0, 0.0, 0.025 } },
        { "0;0;0", { 0.6, 0.3, 0.0001 }, { 0.0, 0.0, 0.0 } },
        { "580;0;0", { 0.58, 0.0, 0.0001 }, { 0.58, 0.0, 0.0 } }, // a round luminous area stays round
    };
    long database = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.luminous);
        LuminaireRow row;
        row.overall = "600;300;80";
        row.luminous = c.luminous;
        ++database;
        write(database, { luminairesSheet({ row }), intensitySheet(1, 30.0, 5.0, [](double, double) { return 100.0; }) });
        CLuminaire lum;
        ASSERT_EQ(lum.LoadFromDataFile(database, 1, 1), 1);
        EXPECT_TRUE(fakes.messageBox.shown.empty());
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(lum.m_luminousDimensions[k], c.used[k], 1e-12) << k;
            EXPECT_NEAR(lum.m_catalogueLuminousDimensions[k], c.kept[k], 1e-12) << k;
        }
    }
}

TEST_F(LuminaireFixture, AWorkbookThatCrashesItsLibraryIsReportedDamaged)
{
    // A damaged workbook is copied to where database 43 is looked for.
    std::filesystem::copy_file(std::string(KZEV_SOURCE_DIR) + "/tests/fixtures/ZEV-0042-damaged.xls",
        makerWorkbookPath(43));
    CLuminaire lum;
    EXPECT_EQ(lum.LoadFromDataFile(43, 1, 1), 0);
    // The load returns 0, and one message names the workbook path.
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(fakes.messageBox.shown[0].text, "Sešit " + makerWorkbookPath(43) + " je poškozený, nelze jej přečíst !");
}

TEST(LuminaireExcel, GenuineWorkbookLoadsLikeADatabase)
{
    test::FakeServices fakes;
    ScopedDataLocation location { DataLocation { std::string(KZEV_SOURCE_DIR) + "/tests/fixtures", "ZEV-", "Excel 8.0" } };
    CLuminaire lum;
    // Record 1 of the checked-in workbook 42 matches the isotropic flux of 80 within 0.5; the
    // streamed message helps when the load fails.
    ASSERT_EQ(lum.LoadFromDataFile(42, 1, 1), 1) << (fakes.messageBox.shown.empty() ? "" : fakes.messageBox.shown[0].text);
    EXPECT_EQ(lum.GetDescription(), "KZ-100,Koule,IP20,1x60W,100%");
    EXPECT_NEAR(lum.ComputeFlux(), 4.0 * kPiExact * 80.0 / 10.0, 0.5);
    CLuminaire halved;
    ASSERT_EQ(halved.LoadFromDataFile(42, 3, 1), 1);
    // Record 3 has its own table and description in the same workbook.
    EXPECT_EQ(halved.at(200, 0), 150);
    EXPECT_EQ(halved.GetDescription(), "ČÍSLO-3,Reflektor,IP65,1x150W,70%");
}

} // namespace
} // namespace kzev
