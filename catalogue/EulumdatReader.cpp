/*
 * Parses a EULUMDAT photometry file into PhotometricData in the format's fixed line order: the
 * header counts and steps, the text fields, the dimensions, the lamp sets, then the C and gamma
 * angle lists and the intensities. Every problem is reported through text.fail with the line it
 * concerns and a message from the string table. The stored planes are picked from the C list by
 * the symmetry code, then checked to ascend and to begin and end where that code requires. Only
 * planes × gamma count intensities are read; any later non-blank line is reported. The steps are
 * then taken as the smallest spacings, and a non-uniform grid is resampled.
 */
#include "catalogue/EulumdatReader.h"

#include "catalogue/PhotometryFileText.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <cctype>
#include <cmath>
#include <string>

namespace kzev {

namespace {

constexpr int kIdBadSymmetry = 64705;
constexpr int kIdBadCount = 64706;
constexpr int kIdOutOfOrder = 64707;
constexpr int kIdExtraData = 64711;
constexpr int kIdAngleRange = 64712;
constexpr int kIdPlaneAgainstSymmetry = 64714;

// Tolerance in degrees for comparing a stored plane with the angle its symmetry code demands.
constexpr double kTolerance = 0.01;

/** A catalogue number: an empty line counts as 0, text that is no number fails. */
double optionalNumber(PhotometryFileText& text)
{
    const std::string& line = text.nextLine();
    // A line of only blanks and tabs is the empty case and gives 0 without parsing.
    if (line.find_first_not_of(" \t") == std::string::npos)
        return 0.0;
    return text.parseNumber(line, text.lineNumber());
}

void checkCount(const PhotometryFileText& text, int line, const char* what, int count, int minimum, int maximum)
{
    if (count < minimum || count > maximum)
        text.fail(line, formatC(loadString(kIdBadCount).c_str(), what, count));
}

/** Reads an ascending angle list, keeping the smallest step. */
std::vector<double> readAngles(PhotometryFileText& text, int count, double lowest, double highest,
    double& smallestStep)
{
    std::vector<double> angles;
    // 10000 stands for "no step seen yet", so the first difference always replaces it.
    smallestStep = 10000.0;
    for (int i = 0; i < count; ++i) {
        const double angle = text.nextNumber();
        // The 1e-6 margin accepts angles that overshoot the range only by rounding.
        if (angle < lowest - 1e-6 || angle > highest + 1e-6)
            text.fail(text.lineNumber(), formatC(loadString(kIdAngleRange).c_str(), formatC("%g", angle).c_str()));
        if (!angles.empty()) {
            // Equal neighbours fail too, so the list must be strictly ascending.
            if (angle <= angles.back())
                text.fail(text.lineNumber(), formatC(loadString(kIdOutOfOrder).c_str(),
                    formatC("%g", angle).c_str(), formatC("%g", angles.back()).c_str()));
            smallestStep = std::min(smallestStep, angle - angles.back());
        }
        angles.push_back(angle);
    }
    return angles;
}

double smallestStepOf(const std::vector<double>& angles, double single)
{
    double step = 10000.0;
    for (std::size_t i = 1; i < angles.size(); ++i)
        step = std::min(step, angles[i] - angles[i - 1]);
    // With one angle or none there is no spacing, and the caller's `single` is returned instead.
    return angles.size() > 1 ? step : single;
}

} // namespace

PhotometricData EulumdatReader::read(const std::filesystem::path& path)
{
    PhotometryFileText text = PhotometryFileText::load(path);
    return read(text);
}

PhotometricData EulumdatReader::read(PhotometryFileText& text)
{
    PhotometricData data;
    data.maker = trimmedBlanks(text.nextLine());
    text.nextLine(); // type indicator: not trusted, the symmetry says what is stored

    data.symmetry = text.nextInteger();
    if (data.symmetry < 0 || data.symmetry > 4)
        text.fail(text.lineNumber(), formatC(loadString(kIdBadSymmetry).c_str(), data.symmetry));
    data.headerPlaneCount = text.nextInteger();
    checkCount(text, text.lineNumber(), "rovin C", data.headerPlaneCount, 1, 3600);
    data.headerCStep = text.nextNumber();
    data.headerGammaCount = text.nextInteger();
    checkCount(text, text.lineNumber(), "úhlů gama", data.headerGammaCount, 2, 1801);
    data.headerGammaStep = text.nextNumber();

    text.nextLine(); // measurement report
    data.luminaireName = trimmedBlanks(text.nextLine());
    data.luminaireNumber = trimmedBlanks(text.nextLine());
    data.fileNameField = trimmedBlanks(text.nextLine());
    text.nextLine(); // date, user

    data.length = optionalNumber(text);
    data.width = optionalNumber(text);
    data.height = optionalNumber(text);
    data.luminousLength = optionalNumber(text);
    data.luminousWidth = optionalNumber(text);
    data.luminousHeight = optionalNumber(text);
    for (int i = 0; i < 4; ++i)
        text.nextLine(); // luminous heights C90, C180, C270; downward flux fraction
    // The percentage field is parsed as optional, so an empty line reads as 0.
    data.lightOutputRatio = saturatedNumber(optionalNumber(text));
    text.nextLine(); // conversion factor
    text.nextLine(); // tilt during measurement

    const int lampSets = text.nextInteger();
    checkCount(text, text.lineNumber(), "sad zdrojů", lampSets, 1, 50);
    for (int set = 0; set < lampSets; ++set) {
        const int lamps = saturatedInt(optionalNumber(text));
        const std::string type = trimmedBlanks(text.nextLine());
        const double flux = optionalNumber(text);
        text.nextLine(); // colour
        text.nextLine(); // colour rendering
        const double watts = optionalNumber(text);
        // Every set overwrites the lamp type, so the last set's type is kept, while count, flux
        // and watts come from the first set only.
        data.lampType = type;
        if (set == 0) {
            // A negative count marks absolute photometry; the lamps are still that many.
            data.absolute = lamps < 0;
            data.lampCount = std::abs(lamps);
            data.lampFlux = flux;
            data.totalWattage = saturatedNumber(watts);
        }
    }
    for (int i = 0; i < 10; ++i)
        text.nextLine(); // direct ratios

    double cSmallest = 0.0;
    const std::vector<double> cAngles = readAngles(text, data.headerPlaneCount, 0.0, 360.0, cSmallest);
    double gSmallest = 0.0;
    data.gammaAngles = readAngles(text, data.headerGammaCount, 0.0, 180.0, gSmallest);

    const int mc = data.headerPlaneCount;
    // Sets the number of stored planes from the listed count. For example, mc 24 at 15° gives 13
    // planes (C0..C180) for codes 2 and 3, 7 planes (C0..C90) for code 4, and 1 plane for code 1.
    int planes = mc;
    switch (data.symmetry) {
    case 1: planes = 1; break;
    case 2:
    case 3: planes = mc / 2 + 1; break;
    case 4: planes = mc / 4 + 1; break;
    default: break;
    }
    if (data.symmetry == 0 && mc == 1)
        data.symmetry = 1; // one plane for the whole circle can only mean rotational symmetry
    if (planes > mc && data.symmetry != 1)
        text.fail(text.lineNumber(), formatC(loadString(kIdBadCount).c_str(), "rovin C", mc));

    // The stored planes by the format's own index rule; code 3 runs from C270 through C0 to C90.
    switch (data.symmetry) {
    case 1:
        data.planeAngles = {0.0};
        break;
    case 3:
        for (int k = 0; k < planes; ++k) {
            // Code 3 starts at index 3mc/4. With mc 24 that is index 18 (C270), and k 0..12 walks
            // C270..C345 and then C0..C90. Angles below 270 get +360, so the list ascends from 270
            // to 450.
            double angle = cAngles[static_cast<std::size_t>((3 * mc / 4 + k) % mc)];
            if (angle < 270.0 - kTolerance)
                angle += 360.0;
            data.planeAngles.push_back(angle);
        }
        break;
    default:
        data.planeAngles.assign(cAngles.begin(), cAngles.begin() + planes);
        break;
    }
    // After both angle lists, the current line is the last gamma. Stepping back over gamma count +
    // mc lines, plus one, gives the line of the first C angle, which is where plane errors are
    // reported.
    const int angleLine = text.lineNumber() - data.headerGammaCount - mc + 1;
    for (std::size_t k = 1; k < data.planeAngles.size(); ++k)
        if (data.planeAngles[k] <= data.planeAngles[k - 1])
            text.fail(angleLine, formatC(loadString(kIdOutOfOrder).c_str(),
                formatC("%g", std::fmod(data.planeAngles[k], 360.0)).c_str(),
                formatC("%g", std::fmod(data.planeAngles[k - 1], 360.0)).c_str()));
    auto expect = [&](double angle, double wanted) {
        if (std::fabs(angle - wanted) > kTolerance)
            text.fail(angleLine, formatC(loadString(kIdPlaneAgainstSymmetry).c_str(),
                formatC("%g", std::fmod(angle, 360.0)).c_str(), data.symmetry));
    };
    // Code 0 with more than one plane must still begin at C0; code 1 has its single plane set to 0
    // above.
    if (data.symmetry == 2 || data.symmetry == 4 || (data.symmetry == 0 && mc > 1))
        expect(data.planeAngles.front(), 0.0);
    if (data.symmetry == 2)
        expect(data.planeAngles.back(), 180.0);
    if (data.symmetry == 4)
        expect(data.planeAngles.back(), 90.0);
    if (data.symmetry == 3) {
        expect(data.planeAngles.front(), 270.0);
        expect(data.planeAngles.back(), 450.0);
    }

    // For example, 13 planes of 37 gammas make 481 intensities, read in plane order with all
    // gammas of one plane together.
    const std::size_t values = static_cast<std::size_t>(planes) * data.headerGammaCount;
    data.intensities.reserve(values);
    for (std::size_t i = 0; i < values; ++i)
        data.intensities.push_back(text.nextNumber());
    text.checkIntensities(data.intensities);
    const std::vector<std::string> rest = text.remaining();
    // Any non-blank line after the intensities is reported at its own line number.
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (rest[i].find_first_not_of(" \t") != std::string::npos)
            text.fail(text.lineNumber() + 1 + static_cast<int>(i), loadString(kIdExtraData));

    // Code 1 stores one plane, so its C step comes from the full listed C angles, not from the
    // stored plane.
    data.cStep = data.symmetry == 1 ? smallestStepOf(cAngles, 360.0) : smallestStepOf(data.planeAngles, 360.0);
    data.gammaStep = gSmallest;
    // Only a grid with uneven spacing is resampled, so a uniform file keeps its values exactly as
    // read.
    if (!data.isUniform())
        data.ResampleToUniformGrid();
    return data;
}

} // namespace kzev
