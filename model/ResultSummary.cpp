#include "model/ResultSummary.h"

#include "model/AreaResults.h"
#include "model/CPointCalc.h"
#include "model/CRoom.h"
#include "model/CWorkSystem.h"
#include "model/Quantity.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

namespace kzev {

namespace {

constexpr double kLineThreshold = 0.00001;
constexpr std::int32_t kOutdoorSpaces = 1;

constexpr int kLineIlluminance = 61940;
constexpr int kLineGiven = 61961;
constexpr int kLineUgr = 61967;
constexpr int kLineGr = 61989;
constexpr int kLineRoad = 62015;
constexpr int kLineOutdoor = 62027;
constexpr int kLineDiffuse = 62035;

struct QuantityName {
    std::int32_t code;
    int stringId;
};

constexpr QuantityName kNames[] = {
    { 89, 61981 }, { 91, 61836 }, { 93, 61837 }, { 95, 61841 }, { 96, 61842 }, { 97, 61839 }, { 98, 61840 },
    { 126, 61833 }, { 127, 61834 }, { 128, 61835 }, { 141, 61843 }, { 160, 61949 }, { 161, 61988 },
    { 166, 62033 }, { 167, 62034 }, { 168, 62037 },
};
constexpr int kHorizontalName = 61838;

// A glare line (limit, then minimum, mean, maximum): a glare figure that could not be computed shows as "–".
std::string glareLine(int stringId, double limit, const SummaryFigures& f)
{
    std::string pattern = loadString(stringId);
    if (!CPointCalc::IsNotComputed(f.maximum))
        return formatC(pattern.c_str(), limit, f.minimum, f.mean, f.maximum);
    const std::string figure = "%1.1lf";
    std::size_t at = pattern.find('%');
    at = at == std::string::npos ? at : pattern.find('f', at);
    while (at != std::string::npos && (at = pattern.find(figure, at)) != std::string::npos) {
        pattern.replace(at, figure.size(), "\u2013");
        at += 3;
    }
    return formatC(pattern.c_str(), limit);
}

// The display switch of the area's own view settings for its quantity.
bool quantityShown(const CWorkSystem& area)
{
    const CViewSettings& settings = area.m_viewSettings;
    switch (area.m_quantityCode) {
    case 89: return settings.m_showUgr == 1;
    case 141: return settings.m_showRoadLuminance == 1;
    case 161: return settings.m_showGr == 1;
    default: return settings.m_showIlluminance == 1;
    }
}

double ratio(double numerator, double denominator)
{
    return numerator / denominator;
}

// One conversion of a pattern filled in: the pattern's text before it and the figure as written.
struct FilledPiece {
    std::string lead;
    std::string value;
};

// The pattern with its conversions filled in order, cut at each figure; a figure that cannot be formed reads "–".
std::vector<FilledPiece> fillPieces(
    const std::string& pattern, std::initializer_list<std::optional<double>> figures, std::string& tail)
{
    std::vector<FilledPiece> pieces;
    std::string lead;
    auto figure = figures.begin();
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t percent = pattern.find('%', at);
        if (percent == std::string::npos) {
            lead += pattern.substr(at);
            break;
        }
        lead += pattern.substr(at, percent - at);
        if (percent + 1 < pattern.size() && pattern[percent + 1] == '%') {
            lead += '%';
            at = percent + 2;
            continue;
        }
        const std::size_t end = pattern.find_first_of("diouxXeEfFgGaAcsp", percent + 1);
        if (end == std::string::npos || figure == figures.end()) {
            lead += pattern.substr(percent);
            break;
        }
        pieces.push_back({ std::move(lead),
            *figure ? formatC(pattern.substr(percent, end + 1 - percent).c_str(), **figure) : "\u2013" });
        lead.clear();
        ++figure;
        at = end + 1;
    }
    tail = std::move(lead);
    return pieces;
}

std::string joined(const std::vector<FilledPiece>& pieces, const std::string& tail)
{
    std::string line;
    for (const FilledPiece& piece : pieces)
        line += piece.lead + piece.value;
    return line + tail;
}

// The pattern with its conversions filled in order; a figure that cannot be formed reads "–".
std::string fillLine(const std::string& pattern, std::initializer_list<std::optional<double>> figures)
{
    std::string tail;
    std::vector<FilledPiece> pieces = fillPieces(pattern, figures, tail);
    return joined(pieces, tail);
}

// A figure's label as its line gives it: the text before it without the blanks and the colon.
LabelledFigure labelled(const FilledPiece& piece)
{
    const std::size_t first = piece.lead.find_first_not_of(' ');
    std::string label = first == std::string::npos ? std::string() : piece.lead.substr(first);
    while (!label.empty() && (label.back() == ' ' || label.back() == ':'))
        label.pop_back();
    return { std::move(label), piece.value };
}

// A uniformity: none for a dark area, whose 0 by 0 is no ratio.
std::optional<double> uniformity(double minimum, double divisor)
{
    if (!(divisor > kLineThreshold))
        return std::nullopt;
    return ratio(minimum, divisor);
}

// The maintenance ratio Z: none where no initial illuminance gave one.
std::optional<double> maintenance(double z)
{
    if (!(z > 0.0))
        return std::nullopt;
    return z;
}

// The uniformity of the line: a road field's U0 as computed; by the maximum for given values and with
// daylight added; by the mean for the rest; none for a glare area or a dark one.
std::optional<double> lineUniformity(const CWorkSystem& area, const SummaryFigures& f)
{
    switch (resultKindOf(area.m_quantityCode)) {
    case ResultKind::RoadLuminance: return area.m_uniformity;
    case ResultKind::Ugr:
    case ResultKind::Gr: return std::nullopt;
    case ResultKind::Illuminance: break;
    }
    const bool byMaximum = area.m_quantityCode == 168
        || (!isDiffuseLuminance(area.m_quantityCode) && area.m_viewSettings.m_addDaylight == 1);
    return uniformity(f.minimum, byMaximum ? f.maximum : f.mean);
}

// A figure nothing computed as none.
std::optional<double> computed(double figure)
{
    return CPointCalc::IsNotComputed(figure) ? std::nullopt : std::optional<double>(figure);
}

// The road line's pieces: Lmin, Lm, Lmax, U0, Ul, TI and Z; a threshold increment nothing computed (a lane, an
// area without the flag) and the Ul and TI of a field whose direction cannot be told read "–".
std::vector<FilledPiece> roadPieces(const CWorkSystem& area, const SummaryFigures& f, std::string& tail)
{
    return fillPieces(loadString(kLineRoad),
        { f.minimum, f.mean, f.maximum, lineUniformity(area, f), computed(area.m_longitudinalUniformity),
            computed(area.m_thresholdIncrement), area.m_maintenanceRatio },
        tail);
}

// The line of a given illuminance (daylight added, or a quantity of its own): uniformity by the maximum.
std::string givenLine(const CWorkSystem& area, const SummaryFigures& f)
{
    if (std::isnan(f.mean))
        return {};
    return fillLine(loadString(kLineGiven), { f.minimum, f.mean, f.maximum, lineUniformity(area, f) });
}

} // namespace

bool keepsStoredFigures(std::int32_t code)
{
    switch (code) {
    case 89: case 91: case 93: case 95: case 96: case 97: case 98: case 126: case 127: case 128:
    case 141: case 160: case 161: case 166: case 167: case 168:
        return true;
    default:
        return false;
    }
}

ResultKind resultKindOf(std::int32_t code)
{
    switch (code) {
    case 141: return ResultKind::RoadLuminance;
    case 89: return ResultKind::Ugr;
    case 161: return ResultKind::Gr;
    default: return ResultKind::Illuminance;
    }
}

std::string GetQuantityName(std::int32_t code)
{
    for (const QuantityName& name : kNames) {
        if (name.code == code)
            return loadString(name.stringId);
    }
    return loadString(kHorizontalName);
}

SummaryFigures storedSummaryFigures(const CWorkSystem& area)
{
    const std::int32_t code = area.m_quantityCode;
    if (code == quantityCode(Quantity::Gr))
        return { area.m_grMin, area.m_grAverage, area.m_grMax };
    const auto slot = static_cast<std::size_t>(summarySlotOfQuantity(code));
    SummaryFigures figures { area.m_min[slot], area.m_avg[slot], area.m_max[slot] };
    if (isDiffuseLuminance(code)) {
        const double factor = area.m_reflectance * kInversePi;
        figures = { figures.minimum * factor, figures.mean * factor, figures.maximum * factor };
    }
    return figures;
}

SummaryFigures summaryFigures(const CWorkSystem& area)
{
    if (keepsStoredFigures(area.m_quantityCode))
        return storedSummaryFigures(area);
    const CViewSettings& settings = area.m_viewSettings;
    double minimum = 1e12;
    double maximum = 0.0;
    double sum = 0.0;
    std::size_t count = 0;
    for (const CPointCalc& point : area.m_points) {
        if (point.m_off == 1)
            continue;
        double value = settings.m_artificialOff == 1 ? 0.0 : point.value(CPointCalc::kHorizontal);
        if (settings.m_addDaylight == 1)
            value += settings.m_outdoorIlluminance * point.value(CPointCalc::kDaylightFactor) * 0.01;
        if (value < minimum)
            minimum = value;
        if (value > maximum)
            maximum = value;
        sum += value;
        ++count;
    }
    const double mean = count > 0 ? sum / static_cast<double>(count) : std::numeric_limits<double>::quiet_NaN();
    return { minimum, mean, maximum };
}

const CWorkSystem* summaryArea(const CRoom& room, int selectedArea, int mode)
{
    const auto& areas = room.m_workSystems;
    if (areas.empty())
        return nullptr;
    if (selectedArea >= 0)
        return static_cast<std::size_t>(selectedArea) < areas.size() ? &areas[static_cast<std::size_t>(selectedArea)]
                                                                      : nullptr;
    for (const CWorkSystem& area : areas) {
        const bool inMode = room.m_modes.size() == 1 ? area.m_excluded != 1 : area.m_modeIndex == mode;
        if (inMode && quantityShown(area))
            return &area;
    }
    return &areas.back();
}

std::optional<double> summaryUniformity(const AreaResults& results)
{
    return lineUniformity(results.area(), summaryFigures(results.area()));
}

RoadFigures roadFigures(const AreaResults& results)
{
    std::string tail;
    const std::vector<FilledPiece> pieces = roadPieces(results.area(), summaryFigures(results.area()), tail);
    constexpr std::size_t kU0 = 3;
    if (pieces.size() < kU0 + 4)
        return {};
    return { labelled(pieces[kU0]), labelled(pieces[kU0 + 1]), labelled(pieces[kU0 + 2]), labelled(pieces[kU0 + 3]) };
}

std::string resultSummaryLine(const AreaResults& results, std::int32_t projectType)
{
    return resultSummaryLine(results, projectType, summaryFigures(results.area()));
}

std::string resultSummaryLine(const AreaResults& results, std::int32_t projectType, const SummaryFigures& f)
{
    const CWorkSystem& area = results.area();
    const CRoom& room = results.room();
    const double z = area.m_maintenanceRatio;
    const CViewSettings& settings = area.m_viewSettings;
    const std::optional<double> u = lineUniformity(area, f);
    switch (area.m_quantityCode) {
    case 89:
        if (!(f.maximum > kLineThreshold) && !CPointCalc::IsNotComputed(f.maximum))
            return {};
        return glareLine(kLineUgr, settings.m_ugrLimit, f);
    case 141: {
        std::string tail;
        std::vector<FilledPiece> pieces = roadPieces(area, f, tail);
        return joined(pieces, tail);
    }
    case 161:
        if (!(f.maximum > kLineThreshold) && !CPointCalc::IsNotComputed(f.maximum))
            return {};
        return glareLine(kLineGr, settings.m_grLimit, f);
    case 166:
    case 167:
        if (std::isnan(f.mean))
            return {};
        return fillLine(loadString(kLineDiffuse), { f.minimum, f.mean, f.maximum, u, maintenance(z) });
    case 168:
        return givenLine(area, f);
    default:
        break;
    }
    if (settings.m_addDaylight == 1)
        return givenLine(area, f);
    // No point outside an obstacle: no figure at all.
    if (std::isnan(f.mean))
        return {};
    if (projectType == kOutdoorSpaces)
        return fillLine(loadString(kLineOutdoor),
            { f.minimum, f.mean, f.maximum, u, maintenance(z), room.m_upwardFluxShare * 100.0 });
    return fillLine(loadString(kLineIlluminance), { f.minimum, f.mean, f.maximum, u, maintenance(z) });
}

} // namespace kzev
