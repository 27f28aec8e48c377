/*
 * Tests the IES reader against the shared photometry files and against small texts built in
 * memory, checking the fields, units and intensities it yields and the PhotometryError it throws
 * for files it refuses. readText wraps a string as a named PhotometryFileText so that the name
 * shows up in errors. iesText builds a minimal LM-63-2002 text around a given header line,
 * horizontal angles and candela values. Tables of cases run in loops under SCOPED_TRACE, so a
 * failure names its case and the loop goes on to the rest.
 */
#include "catalogue/IesReader.h"
#include "catalogue/PhotometryError.h"
#include "catalogue/PhotometryFileText.h"
#include "PhotometryTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kzev;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The name defaults to fixture.ies; it is what error messages carry, as the photometric type test
// checks.
PhotometricData readText(const std::string& text, const std::string& name = "fixture.ies")
{
    PhotometryFileText file = PhotometryFileText::fromText(name, text);
    return IesReader::read(file);
}

/** An LM-63-2002 file of three vertical angles 0, 45, 90 and the given horizontal angles. */
std::string iesText(const std::string& header, const std::string& horizontal, const std::string& candela,
    const std::string& tilt = "TILT=NONE\n")
{
    return "IESNA:LM-63-2002\n[LUMCAT] X-1\n[LUMINAIRE] Box\n" + tilt + header + "\n1.0 1.0 40\n0 45 90\n"
        + horizontal + "\n" + candela + "\n";
}

} // namespace

TEST(IesReaderTest, ReadsEverySharedFile)
{
    const auto files = test::photometryFiles("ies");
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        // Catching PhotometryError turns a refused file into one failure with its message, so the
        // remaining files are still read.
        try {
            const PhotometricData data = IesReader::read(path);
            // One intensity for each pair of plane and gamma angle.
            EXPECT_EQ(data.intensities.size(), data.planeAngles.size() * data.gammaAngles.size());
            EXPECT_TRUE(data.isUniform());
            EXPECT_GT(data.lampFlux, 0.0);
        } catch (const PhotometryError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(IesReaderTest, FluxOfTheRabFilesMatchesThePublishedFigures)
{
    // Absolute photometry: the luminaire's flux is the integral of its candelas.
    struct Case {
        const char* file;
        double lumens;
        int symmetry;
    };
    // The tolerance is 1 % of the expected lumens; symmetry 4, 0 and 1 are the codes the symmetry
    // test below gives for a quadrant, the full circle and a single angle.
    for (const Case& c : {Case{"rab_1.ies", 9217.18, 4}, Case{"rab_3.ies", 13359.57, 0}, Case{"rab_7.ies", 531.98, 1}}) {
        SCOPED_TRACE(c.file);
        const PhotometricData data = IesReader::read(test::photometryDir() / "ies" / c.file);
        EXPECT_EQ(data.symmetry, c.symmetry);
        EXPECT_TRUE(data.absolute);
        EXPECT_NEAR(data.lampFlux, c.lumens, c.lumens * 0.01);
        // In cd/klm of that flux the light output ratio is 100 %.
        EXPECT_NEAR(data.integratedFlux(), 1000.0, 1.0);
        EXPECT_DOUBLE_EQ(data.lightOutputRatio, 100.0);
    }
}

TEST(IesReaderTest, ReadsKeywordsContinuationsFeetAndRoundOpenings)
{
    const auto dir = test::photometryDir() / "ies";
    const PhotometricData rab1 = IesReader::read(dir / "rab_1.ies");
    EXPECT_EQ(rab1.luminaireNumber, "PRT70/480, PRT70/480/D10");
    EXPECT_EQ(rab1.luminaireName.rfind("FROSTED TRANSLUCENT PLASTIC DIFFUSER, SANDWICHED BETWEEN CAST METAL HOUSING", 0), 0u);
    EXPECT_EQ(rab1.lampCount, 192); // absolute photometry of 192 LEDs: the lamps are still that many
    EXPECT_DOUBLE_EQ(rab1.totalWattage, 69.6); // the input watts as the file gives them
    EXPECT_EQ(rab1.fileNameField, "rab_1.ies");
    // 1.47 ft wide and long, 0.2375 ft high.
    EXPECT_NEAR(rab1.length, 1.47 * 304.8, 1e-9);
    EXPECT_NEAR(rab1.width, 1.47 * 304.8, 1e-9);
    EXPECT_NEAR(rab1.height, 0.2375 * 304.8, 1e-9);

    // Negative width and length: a round opening of 0.453125 ft diameter.
    const PhotometricData rab7 = IesReader::read(dir / "rab_7.ies");
    EXPECT_NEAR(rab7.length, 0.453125 * 304.8, 1e-9);
    EXPECT_DOUBLE_EQ(rab7.width, 0.0);
    EXPECT_DOUBLE_EQ(rab7.luminousWidth, 0.0);

    const PhotometricData sphere = IesReader::read(dir / "pv95_sphere_opening.ies");
    EXPECT_NEAR(sphere.length, 120.0, 1e-9);
    EXPECT_DOUBLE_EQ(sphere.width, 0.0);
    EXPECT_NEAR(sphere.height, 120.0, 1e-9);
}

// An IES file is read in code page 1250 too, whatever its bytes form in UTF-8, unless its byte order mark says UTF-8:
// the mark before the first line leaves the format's header where the reader looks for it.
TEST(IesReaderTest, IsReadInCodePage1250UnlessMarkedAsUtf8)
{
    // Header fields: 1 lamp, -1 lumens marking absolute photometry, multiplier 1, 3 vertical and 1
    // horizontal angle, type 1, units 2, then the three dimensions.
    std::string text = iesText("1 -1 1 3 1 1 2 0.5 0.5 0", "0", "400 200 0");
    text.replace(text.find("Box"), 3, "V\xDD\x8AKA 3M");
    EXPECT_EQ(readText(text).luminaireName, "VÝŠKA 3M");
    // Replaces all 8 bytes of the earlier name with UTF-8 text; only with kUtf8Mark in front is
    // that text read as UTF-8 rather than through code page 1250.
    text.replace(text.find("V\xDD\x8AKA 3M"), 8, "Свет");
    EXPECT_EQ(readText(std::string(kUtf8Mark) + text).luminaireName, "Свет");
}

TEST(IesReaderTest, RelativePhotometryAppliesMultiplierAndLampLumens)
{
    // 2 lamps of 500 lm, multiplier 1.5: 400 cd become 400 x 1.5 / 1 klm = 600 cd/klm.
    const auto data = readText(iesText("2 500 1.5 3 1 1 2 0.5 0.5 0", "0", "400 200 0"));
    EXPECT_FALSE(data.absolute);
    EXPECT_DOUBLE_EQ(data.lampFlux, 1000.0);
    EXPECT_DOUBLE_EQ(data.value(0, 0), 600.0);
    EXPECT_DOUBLE_EQ(data.value(0, 1), 300.0);
    // The watts come from the 40 after the header, untouched by the multiplier.
    EXPECT_DOUBLE_EQ(data.totalWattage, 40.0);

    const auto absolute = IesReader::read(test::photometryDir() / "ies" / "pv95_absolute_photometry_with_multiplier.ies");
    const auto relative = IesReader::read(test::photometryDir() / "ies" / "pv95_label_lines.ies");
    // The same candelas, the first 1.5 times larger: the flux is 1.5 times larger.
    EXPECT_NEAR(absolute.lampFlux, 1.5 * relative.lampFlux, 1e-6);
}

TEST(IesReaderTest, SymmetryFromTheHorizontalAngles)
{
    struct Case {
        const char* name;
        std::string horizontal;
        int symmetry;
    };
    const Case cases[] = {
        {"single angle", "0", 1},
        {"quadrant", "0 90", 4},
        {"half about C0-C180", "0 90 180", 2},
        {"half about C90-C270", "90 180 270", 3},
        {"full circle", "0 90 180 270 360", 0},
        {"negative angles from -90", "-90 0 90", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The plane count is spaces plus one, e.g. 0 90 180 270 360 has 4 spaces and 5 planes;
        // each plane gets 3 values for the 3 vertical angles, 100 times its position at gamma 0.
        const int planes = static_cast<int>(std::count(c.horizontal.begin(), c.horizontal.end(), ' ')) + 1;
        std::string candela;
        for (int p = 0; p < planes; ++p)
            candela += std::to_string(100 * (p + 1)) + " 50 0\n";
        // The fifth header field is the plane count, so it must match the horizontal line.
        const std::string header = "1 1000 1 3 " + std::to_string(planes) + " 1 2 0 0 0";
        EXPECT_EQ(readText(iesText(header, c.horizontal, candela)).symmetry, c.symmetry);
    }
}

TEST(IesReaderTest, HalfAboutC90C270KeepsEveryPlaneAtItsAngle)
{
    // Planes 90, 180, 270 hold 100, 200, 300 cd at gamma 0.
    const auto data = readText(iesText("1 1000 1 3 3 1 2 0 0 0", "90 180 270", "100 50 0\n200 50 0\n300 50 0"));
    EXPECT_DOUBLE_EQ(data.intensityAt(90.0, 0.0), 100.0);
    EXPECT_DOUBLE_EQ(data.intensityAt(180.0, 0.0), 200.0);
    EXPECT_DOUBLE_EQ(data.intensityAt(270.0, 0.0), 300.0);
    // Mirroring about C90-C270 takes angle a to 180 - a: 0 goes to 180 (200 cd), 45 to 135, midway
    // between 100 and 200, and 315 to -135, that is 225, midway between 200 and 300.
    EXPECT_DOUBLE_EQ(data.intensityAt(0.0, 0.0), 200.0);   // the mirror of C180
    EXPECT_DOUBLE_EQ(data.intensityAt(45.0, 0.0), 150.0);  // the mirror of C135
    EXPECT_DOUBLE_EQ(data.intensityAt(315.0, 0.0), 250.0); // the mirror of C225
}

TEST(IesReaderTest, ReadsWrappedValuesTiltBlocksAndOldLayouts)
{
    // Two planes of three gamma values, six numbers in all; every case below must give exactly
    // these intensities.
    const std::string plain = iesText("1 1000 1 3 2 1 2 0 0 0", "0 180", "100 50 0 90 45 0");
    const auto expected = readText(plain).intensities;

    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"values wrapped with tabs and commas",
            iesText("1 1000 1 3 2 1 2 0 0 0", "0,\t180", "100\t50\n0,90\n  45   0")},
        {"TILT=INCLUDE with its lines",
            iesText("1 1000 1 3 2 1 2 0 0 0", "0 180", "100 50 0 90 45 0", "TILT=INCLUDE\n1\n4\n0 30\n60 90\n1 0.9 0.8 0.7\n")},
        {"TILT=<file> without lines",
            iesText("1 1000 1 3 2 1 2 0 0 0", "0 180", "100 50 0 90 45 0", "TILT=lamp.tlt\n")},
        {"no format line and free labels (LM-63-1986)",
            "Maker text\nLuminaire text\nTILT=NONE\n1 1000 1 3 2 1 2 0 0 0\n1 1 40\n0 45 90\n0 180\n100 50 0 90 45 0\r\n"},
        {"CR LF line ends", [&] {
             // Turns every LF of plain into CR LF, the last one included.
             std::string t;
             for (char c : plain)
                 t += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return t;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readText(c.text).intensities, expected);
    }
}

TEST(IesReaderTest, RefusesOtherPhotometricTypes)
{
    try {
        (void)readText(iesText("1 1000 1 3 1 2 2 0 0 0", "0", "100 50 0"), "typ-b.ies");
        FAIL() << "read";
    } catch (const PhotometryError& error) {
        EXPECT_EQ(error.reason(), "This photometry type cannot be read !");
        EXPECT_EQ(error.line(), 5);
        EXPECT_NE(std::string(error.what()).find("typ-b.ies"), std::string::npos);
    }
}

TEST(IesReaderTest, RefusesMalformedFiles)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // The counts are checked both ways: five values for 2 x 3 angles is too few, seven too many; a
    // lamp lumen value of 0 is refused, unlike -1.
    const Case cases[] = {
        {"empty", ""},
        {"no TILT line", "IESNA:LM-63-2002\n[TEST] x\n"},
        {"header cut short", "IESNA:LM-63-2002\nTILT=NONE\n1 1000 1 3\n"},
        {"too few candela values", iesText("1 1000 1 3 2 1 2 0 0 0", "0 180", "100 50 0 90 45")},
        {"more values than counted", iesText("1 1000 1 3 2 1 2 0 0 0", "0 180", "100 50 0 90 45 0 7")},
        {"vertical angles out of order", "IESNA:LM-63-2002\nTILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 40\n0 90 45\n0\n1 2 3\n"},
        {"horizontal range with no meaning", iesText("1 1000 1 3 2 1 2 0 0 0", "30 60", "100 50 0 90 45 0")},
        {"lamp lumens zero", iesText("1 0 1 3 1 1 2 0 0 0", "0", "100 50 0")},
        {"letters among values", iesText("1 1000 1 3 1 1 2 0 0 0", "0", "100 5x0 0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW((void)readText(c.text), PhotometryError);
    }
    // Every file in the malformed set must be refused, with its file name in the message and a
    // line number above 0.
    for (const auto& path : test::photometryFiles("malformed")) {
        SCOPED_TRACE(path.filename().string());
        try {
            (void)IesReader::read(path);
            ADD_FAILURE() << "read";
        } catch (const PhotometryError& error) {
            EXPECT_NE(std::string(error.what()).find(path.filename().string()), std::string::npos);
            EXPECT_GT(error.line(), 0);
        }
    }
}

TEST(IesReaderTest, TheLampCountIsOneALuminaireCanHoldWhateverTheFileSays)
{
    struct Case {
        const char* name;
        const char* header;
        /** The lamps read; 0 where the file is refused. */
        int lamps;
    };
    const Case cases[] = {
        {"absolute, four lamps", "4 -1 1 3 1 1 2 0 0 0", 4},
        {"absolute, no lamps named", "0 -1 1 3 1 1 2 0 0 0", 1},
        {"absolute, a negative count", "-3 -1 1 3 1 1 2 0 0 0", 1},
        {"absolute, the most", "9999 -1 1 3 1 1 2 0 0 0", 9999},
        {"absolute, a billion", "1000000000 -1 1 3 1 1 2 0 0 0", 0},
        {"relative, a billion", "1000000000 500 1 3 1 1 2 0 0 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = iesText(c.header, "0", "400 200 0");
        if (c.lamps == 0) {
            try {
                (void)readText(text);
                ADD_FAILURE() << "read";
            } catch (const PhotometryError& error) {
                EXPECT_EQ(error.reason(), "neplatný počet zdrojů: 1000000000");
                EXPECT_EQ(error.line(), 5);
            }
            continue;
        }
        const PhotometricData data = readText(text);
        EXPECT_EQ(data.lampCount, c.lamps);
        // The totals stay as the file gives them, however many lamps share them.
        EXPECT_DOUBLE_EQ(data.totalWattage, 40.0);
        EXPECT_DOUBLE_EQ(data.integratedFlux(), 1000.0);
    }
}

TEST(IesReaderTest, CollapsesRunsOfBlanks)
{
    // Runs of 2 and of 25 blanks each shrink to one, and single blanks stay.
    EXPECT_EQ(IesReader::CollapseSpaces("a  b" + std::string(25, ' ') + "c d"), "a b c d");
}
