#include "catalogue/EulumdatWriter.h"

#include "catalogue/PhotometricData.h"
#include "catalogue/PhotometryError.h"
#include "catalogue/PhotometryFileText.h"
#include "catalogue/PhotometryImporter.h"
#include "model/CLamp.h"
#include "model/CLuminaire.h"
#include "model/LightOutputRatio.h"
#include "platform/Codepage1250.h"
#include "platform/FileIo.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace kzev {

namespace {

constexpr int kIdCannotOpenFile = 61446;
constexpr int kIdWriteFailed = 61920;
constexpr int kRows = 361;
constexpr int kColumns = 181;
/** Widths of the format's fields for the lamps' total flux and their watts. */
constexpr std::size_t kFluxWidth = 12;
constexpr std::size_t kWattsWidth = 8;
/** Widths of the format's text fields, in characters (one byte each in code page 1250). */
constexpr std::size_t kTextWidth = 78;
constexpr std::size_t kFileNameWidth = 8;
constexpr std::size_t kLampTypeWidth = 40;

/** One text line of the file and the width of its field. */
struct TextField {
    const char* what;
    std::string text;
    std::size_t width;
};

/** The texts of lines 1, 9, 10, 11 and 26b, in that order; the lamp's is its name as the catalogue holds it. */
std::array<TextField, 5> textFields(const EulumdatExport& l)
{
    return { { { "výrobce", l.makerName, kTextWidth }, { "název svítidla", l.luminaireName, kTextWidth },
        { "číslo svítidla", l.luminaireNumber, kTextWidth }, { "název souboru", l.fileNameField, kFileNameWidth },
        { "typ zdrojů", l.lampFound ? l.lampName : std::string(), kLampTypeWidth } } };
}

/** The first characters of a UTF-8 text, at most the given count. */
std::string leadingCharacters(const std::string& text, std::size_t count)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == count)
            return text.substr(0, i);
    }
    return text;
}

/** Bilinear in the 1-degree table, so that planes and gammas between whole degrees are not cut short. */
double tableValue(std::span<const double> table, double c, double gamma)
{
    if (table.size() < static_cast<std::size_t>(kRows * kColumns))
        return 0.0;
    c = std::clamp(c, 0.0, 360.0);
    gamma = std::clamp(gamma, 0.0, 180.0);
    const int c0 = std::min(static_cast<int>(c + 1e-6), kRows - 1);
    const int g0 = std::min(static_cast<int>(gamma + 1e-6), kColumns - 1);
    const int c1 = std::min(c0 + 1, kRows - 1);
    const int g1 = std::min(g0 + 1, kColumns - 1);
    const double tc = std::max(0.0, c - c0);
    const double tg = std::max(0.0, gamma - g0);
    auto at = [&](int ci, int gi) { return static_cast<double>(table[static_cast<std::size_t>(ci * kColumns + gi)]); };
    const double low = at(c0, g0) + (at(c0, g1) - at(c0, g0)) * tg;
    const double high = at(c1, g0) + (at(c1, g1) - at(c1, g0)) * tg;
    return low + (high - low) * tc;
}

/**
 * The stored plane of a written plane: the one at its C, else the one the import named after
 * C rounded ("I8_0_180_5" holds C 7.5).
 */
const SheetPlane* storedPlane(std::span<const SheetPlane> planes, double c)
{
    const double named = StrToDouble(formatC("%1.0lf", c));
    const SheetPlane* byName = nullptr;
    for (const auto& plane : planes) {
        if (std::fabs(plane.c - c) < 1e-6)
            return &plane;
        if (!byName && plane.c == named)
            byName = &plane;
    }
    return byName;
}

/** The workbook's own value at a gamma of the plane where it holds one, else the table's. */
double exportedValue(const EulumdatExport& l, const SheetPlane* plane, double c, double gamma, double gammaStep)
{
    if (plane) {
        const double k = (gamma - plane->firstGamma) / gammaStep;
        const double index = std::round(k);
        if (std::fabs(k - index) < 1e-6 && index >= 0.0 && index < static_cast<double>(plane->values.size())) {
            const auto& value = plane->values[static_cast<std::size_t>(index)];
            if (value)
                return *value;
        }
    }
    return tableValue(l.table, c, gamma);
}

/**
 * A figure within a field of the format's width: as many decimals as fit, six at most (a sum of
 * shared watts, 9.99999999999999, is the file's 10 again). A whole number wider than the field
 * is written whole.
 */
std::string fieldText(double value, std::size_t width)
{
    std::string text;
    for (int decimals = 6; decimals >= 0; --decimals) {
        text = decimalText(value, decimals);
        if (text.size() <= width)
            break;
    }
    return text;
}

} // namespace

EulumdatExport EulumdatWriter::exportOf(const CLuminaire& luminaire, const std::string& makerName)
{
    EulumdatExport out;
    out.makerName = makerName;
    out.luminaireName = luminaire.m_name;
    out.luminaireNumber = luminaire.m_type;
    // What the workbook holds: the drawing's stand-in for a missing width or height is no dimension of the luminaire.
    out.length = luminaire.m_catalogueDimensions[0];
    out.width = luminaire.m_catalogueDimensions[1];
    out.height = luminaire.m_catalogueDimensions[2];
    // The luminous area as the workbook holds it, not what the load lets stand for a missing one.
    out.luminousLength = luminaire.m_catalogueLuminousDimensions[0];
    out.luminousWidth = luminaire.m_catalogueLuminousDimensions[1];
    out.luminousHeight = luminaire.m_catalogueLuminousDimensions[2];
    out.fileNameField = luminaire.m_photometryFileName;
    out.shape = luminaire.m_shape;
    out.symmetry = luminaire.m_symmetry;
    out.cStep = luminaire.m_cPlaneSpacing;
    out.gammaStep = luminaire.m_gammaSpacing;
    out.lampCount = luminaire.m_numberOfLamps;
    out.absolute = luminaire.m_absolutePhotometry;
    out.efficiency = luminaire.m_efficiency;
    out.firstGamma = luminaire.m_firstGamma;
    out.lastGamma = luminaire.m_lastGamma;
    out.planes = luminaire.m_storedPlanes;
    out.table = luminaire.m_intensity;

    std::string separator = "-";
    const std::string maker = GetToken(luminaire.m_lampDesignation, 0, separator);
    const std::string record = separator.empty() ? std::string() : GetToken(luminaire.m_lampDesignation, 1, separator);
    CLamp lamp;
    if (!maker.empty() && !record.empty() && lamp.LoadFromDatabase(StrToLong(maker), StrToLong(record), 0)) {
        out.lampFound = true;
        out.lampName = lamp.m_name;
        out.lampPower = lamp.m_power;
        out.lampFlux = lamp.m_luminousFlux;
    }
    return out;
}

std::string EulumdatWriter::proposedName(const std::string& luminaireNumber, int row, bool numbered)
{
    // A blank of any kind the number begins or ends with would begin or end the file's name, where no one types it.
    const std::string number = trimmedBlanks(luminaireNumber);
    std::string name = numbered ? formatC("%s_%d", (number + "_ldt").c_str(), row) : number;
    for (char& c : name) {
        if (c == '/' || c == '\\')
            c = '-';
        else if (c == '.')
            c = '_';
    }
    return name;
}

namespace {

/**
 * The step of the written C planes. A symmetric file stores the planes up to C90, C180 or from C270 by
 * the index of the listed angles, so those planes must lie on the grid: a step that misses them (4° of a
 * file listed at irregular angles) gives way to the greatest one that meets them and still holds every
 * stored plane (2°), 1° at the finest, as the table holds whole degrees.
 */
double writtenPlaneStep(double step, int symmetry)
{
    if (!(step > 0.0))
        return 360.0;
    const bool symmetric = symmetry == 2 || symmetry == 3 || symmetry == 4;
    const auto onGrid = [](double n) { return std::fabs(n - std::round(n)) < 1e-6; };
    if (!symmetric || onGrid(90.0 / step))
        return step;
    const double tenths = std::round(step * 10.0);
    const long common = tenths >= 1.0 && tenths <= 3600.0 ? std::gcd(static_cast<long>(tenths), 900L) : 0;
    return common >= 10 ? static_cast<double>(common) / 10.0 : 1.0;
}

/** The whole file as text, each text within its field; the texts it had to cut are added to `cuts`. */
std::string fileText(const EulumdatExport& l, std::vector<CutText>& cuts)
{
    std::string out;
    auto line = [&out](const std::string& text) {
        out += text;
        out += "\r\n";
    };
    const double cStep = writtenPlaneStep(l.cStep, l.symmetry);
    const double gammaStep = l.gammaStep > 0.0 ? l.gammaStep : 5.0;
    const int mc = std::max(1, static_cast<int>(360.0 / cStep + 0.0001));
    // The gammas the photometry covers (a file of 0..90 is written so), never fewer than the format's two.
    const int lastIndex = static_cast<int>(180.0 / gammaStep + 0.0001);
    int firstJ = std::clamp(static_cast<int>(std::ceil(l.firstGamma / gammaStep - 1e-6)), 0, lastIndex);
    int lastJ = std::clamp(static_cast<int>(std::floor(l.lastGamma / gammaStep + 1e-6)), 0, lastIndex);
    if (lastJ <= firstJ) {
        firstJ = 0;
        lastJ = lastIndex;
    }
    const int ng = lastJ - firstJ + 1;
    const bool round = l.shape != 0;

    int planes = mc;
    switch (l.symmetry) {
    case 1: planes = 1; break;
    case 2:
    case 3: planes = mc / 2 + 1; break;
    case 4: planes = mc / 4 + 1; break;
    default: break;
    }
    std::vector<double> values;
    std::vector<double> planeAngles;
    for (int i = 0; i < planes; ++i) {
        double c = i * cStep;
        if (l.symmetry == 3) {
            // The format stores code 3 from C270 through C0 to C90.
            c += 270.0;
            if (c > 360.0 + 1e-6)
                c -= 360.0;
        }
        planeAngles.push_back(c);
        const SheetPlane* stored = storedPlane(l.planes, c);
        for (int j = firstJ; j <= lastJ; ++j)
            values.push_back(exportedValue(l, stored, c, j * gammaStep, gammaStep));
    }

    // Share of the flux below the horizontal plane, from the written distribution.
    std::vector<double> gammas;
    for (int j = firstJ; j <= lastJ; ++j)
        gammas.push_back(j * gammaStep);
    std::vector<double> unwrapped = planeAngles;
    for (auto& c : unwrapped)
        if (l.symmetry == 3 && c < 270.0 - 1e-6)
            c += 360.0;
    const double total = integrateFlux(l.symmetry, unwrapped, gammas, values);
    std::vector<double> lower;
    std::vector<double> lowerGammas;
    for (int j = 0; j < ng && gammas[static_cast<std::size_t>(j)] <= 90.0 + 1e-6; ++j)
        lowerGammas.push_back(gammas[static_cast<std::size_t>(j)]);
    for (int p = 0; p < planes; ++p)
        for (std::size_t j = 0; j < lowerGammas.size(); ++j)
            lower.push_back(values[static_cast<std::size_t>(p * ng) + j]);
    const double down = integrateFlux(l.symmetry, unwrapped, lowerGammas, lower);
    const int downwardShare = total > 0.0 ? static_cast<int>(std::lround(100.0 * down / total)) : 0;

    const auto texts = textFields(l);
    auto textLine = [&](std::size_t index) {
        const TextField& field = texts[index];
        // A line break of a workbook's cell would end the file's line there and move every line after it.
        std::string text = field.text;
        std::ranges::replace_if(text, [](char c) { return c == '\r' || c == '\n'; }, ' ');
        std::string written = leadingCharacters(text, field.width);
        const bool cut = written.size() < text.size();
        // A text cut short ends in no blank, which reading the file back would drop: a second export writes the same.
        if (cut)
            written = trimmedBlanks(written);
        line(written);
        if (cut)
            cuts.push_back({ field.what, field.width, std::move(written), field.text });
    };
    textLine(0);
    line("3");
    line(formatC("%d", l.symmetry));
    line(formatC("%d", mc));
    line(formatC("%1.1f", cStep));
    line(formatC("%d", ng));
    line(formatC("%1.1f", gammaStep));
    line("");
    textLine(1);
    textLine(2);
    textLine(3);
    line("Borva");
    line(formatC("%1.0lf", l.length * 1000.0));
    line(formatC("%1.0lf", round ? 0.0 : l.width * 1000.0));
    line(formatC("%1.0lf", l.height * 1000.0));
    line(formatC("%1.0lf", l.luminousLength * 1000.0));
    line(formatC("%1.0lf", round ? 0.0 : l.luminousWidth * 1000.0));
    for (int i = 0; i < 4; ++i)
        line(formatC("%1.0lf", l.luminousHeight * 1000.0));
    line(formatC("%d", downwardShare));
    // As the catalogue shows it: a ratio worked out from an IES file's flux has fifteen digits, the field six characters.
    line(lightOutputRatioText(l.efficiency));
    line("1");
    line("0");
    line(formatC("%d", 1));
    line(formatC("%d", l.absolute ? -l.lampCount : l.lampCount));
    textLine(4);
    line(l.lampFound ? fieldText(l.lampCount * l.lampFlux, kFluxWidth) : std::string("2000"));
    line("");
    line("");
    line(fieldText(l.lampFound ? static_cast<double>(l.lampCount) * l.lampPower : 0.0, kWattsWidth));
    for (int i = 0; i < 10; ++i)
        line("");
    for (int i = 0; i < mc; ++i)
        line(formatC("%1.1f", i * cStep));
    for (double gamma : gammas)
        line(formatC("%1.1f", gamma));
    // The intensities as the workbook keeps them, so that an import of the file stores them again unchanged.
    for (double v : values)
        line(decimalText(v, PhotometryImporter::kCellDecimals));
    return out;
}

} // namespace

std::string EulumdatWriter::toText(const EulumdatExport& luminaire)
{
    std::vector<CutText> cuts;
    return fileText(luminaire, cuts);
}

std::vector<CutText> EulumdatWriter::write(const std::filesystem::path& path, const EulumdatExport& luminaire)
{
    std::vector<CutText> cuts;
    const std::string utf8 = fileText(luminaire, cuts);
    // In code page 1250, as makers' tools write it, while the file reads back so; letters 1250 lacks (Cyrillic,
    // Greek) in UTF-8 behind its byte order mark, which the reader takes it by.
    std::string text = utf8ToCp1250(utf8);
    if (const std::string marked = std::string(kUtf8Mark) + utf8;
        photometryTextUtf8(text) != utf8 && photometryTextUtf8(marked) == utf8)
        text = marked;
    // A disk filling during the write leaves an older file of the name as it was.
    try {
        warnAboutReplacedFile(path, writeFileReplacing(path, std::vector<std::uint8_t>(text.begin(), text.end())));
    } catch (const FileError& error) {
        if (error.isMissing())
            throw PhotometryError(path.string(), -1,
                formatC(loadString(kIdCannotOpenFile).c_str(), path.string().c_str()));
        const std::string cause = writeFailureCause(error);
        throw PhotometryError(path.string(), 0, cause.empty() ? loadString(kIdWriteFailed) : cause);
    }
    return cuts;
}

} // namespace kzev
