// The result tables of a room in the printed report: per area its title, the
// summary line, the table of minimum, mean, maximum and uniformities, and the
// grid of the point values in strips as wide as the page.

#include "print/ui/ReportPass.h"

#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/PointGrid.h"
#include "model/Quantity.h"
#include "model/ResultSummary.h"
#include "model/ResultValues.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <array>
#include <cmath>
#include <optional>

namespace kzev {

namespace {

constexpr double kDivisorThreshold = 1e-5;

using Kind = ResultKind;

std::string title(const CWorkSystem& area, Kind kind)
{
    switch (kind) {
    case Kind::Illuminance:
        if (area.m_viewSettings.m_addDaylight == 1)
            return loadString(61962);
        return formatC(loadString(61819).c_str(), GetQuantityName(area.m_quantityCode).c_str());
    case Kind::RoadLuminance: return loadString(61831);
    case Kind::Ugr: return loadString(61869);
    case Kind::Gr: return loadString(61996);
    }
    return {};
}

std::string unitOf(const CWorkSystem& area, Kind kind)
{
    if (isLuminanceResult(area.m_quantityCode))
        return loadString(61812);
    return kind == Kind::Illuminance ? loadString(61805) : std::string();
}

/** Minimum, mean and maximum with the unit, the maintenance factor and the two uniformities, each named by its divisor. */
void valueTable(ReportPass& pass, const AreaResults& results, Kind kind)
{
    const CWorkSystem& area = results.area();
    const SummaryFigures f = summaryFigures(area);
    const std::string unit = unitOf(area, kind);
    pass.font(kReportBold);
    const int x = pass.frame().left;
    const int w = std::max(pass.width(loadString(61881) + "moje rezerva"),
        pass.width(loadString(61889) + " Emin/Emax" + "moje rezerva"));
    PageFlow& flow = pass.flow();
    const auto valueRow = [&](const std::string& label, const std::string& value) {
        const int y = flow.y();
        pass.text(x, y, label, TextAlign::Left);
        flow.down(pass.text(x + w, y, value, TextAlign::Right));
    };
    flow.downLines(1);
    // A factor the calculation could not form (no initial illuminance) is not available.
    const double z = area.m_maintenanceRatio;
    valueRow(loadString(61753), std::isfinite(z) && z > 0.0 ? formatC("%8.2lf", z) : loadString(61767));
    const std::string after = unit.empty() ? std::string() : " " + unit;
    // A glare figure that could not be computed reads "–", as its heading does, never -1.0.
    const auto figure = [&](double value) {
        return isNotComputedValue(area, value) ? formatAreaValue(area, value) : formatC("%8.1lf", value) + after;
    };
    valueRow(loadString(61881), figure(f.minimum));
    valueRow(loadString(61883), figure(f.mean));
    valueRow(loadString(61882), figure(f.maximum));
    if (kind == Kind::Illuminance || kind == Kind::RoadLuminance) {
        const char* letter = kind == Kind::Illuminance ? "E" : "L";
        // A dark area's 0 by 0 is no uniformity: it reads "–".
        const auto ratio = [](double minimum, double divisor) {
            return divisor > kDivisorThreshold ? std::optional(minimum / divisor) : std::nullopt;
        };
        const auto ratioText = [](std::optional<double> value) {
            return value ? formatC("%8.2lf", *value) : std::string("\u2013");
        };
        // A road field's U0 is the one its summary line gives (a carriageway's is its lanes' lowest), not a
        // ratio of its merged points.
        const std::optional<double> byMean
            = kind == Kind::RoadLuminance ? summaryUniformity(results) : ratio(f.minimum, f.mean);
        valueRow(loadString(61889) + formatC(" %smin/%sm", letter, letter), ratioText(byMean));
        valueRow(loadString(61889) + formatC(" %smin/%smax", letter, letter), ratioText(ratio(f.minimum, f.maximum)));
    }
    pass.font(kReportNormal);
}

/** The values of the area's points in strips of columns along its first pitch, rows along the second. */
void pointGrid(ReportPass& pass, const CWorkSystem& area, Kind kind)
{
    const std::optional<PointGridAxes> grid = pointGridAxes(area);
    if (!grid)
        return;
    const std::size_t columns = grid->columns;
    const std::size_t rows = grid->rows;
    const PageFrame& f = pass.frame();
    PageFlow& flow = pass.flow();
    pass.font(kReportBold);
    const int columnWidth = std::max(pass.width("1234567890"), 1);
    const std::size_t perStrip = static_cast<std::size_t>(std::max((f.right - f.left - 20) / columnWidth - 1, 1));
    const SummaryFigures figures = storedSummaryFigures(area);
    const double closeness = kind == Kind::Illuminance ? 0.09 : 1e-12;
    const std::string corner = grid->cornerLabel();
    const auto cellX = [&](std::size_t cell) { return f.left + static_cast<int>(cell + 1) * columnWidth - 60; };

    // Off the drawn page a row is as high as the lines of its fonts, its values left unformatted.
    pass.font(kReportNormal);
    const int normalHeight = pass.lineHeight();
    pass.font(kReportBold);
    const int boldHeight = pass.lineHeight();
    const auto extremeAt = [&](std::size_t index) {
        const double value = pointValue(area, index);
        return area.m_points[index].m_off != 1
            && (std::fabs(value - figures.minimum) <= closeness || std::fabs(value - figures.maximum) <= closeness);
    };
    const std::size_t strips = (columns + perStrip - 1) / perStrip;
    const ReportLayout::Key stripLoop = reportKey(&area, ReportPart::GridStrips, static_cast<std::size_t>(kind));
    for (std::size_t strip = pass.resume(stripLoop); strip < strips; ++strip) {
        if (!pass.step(stripLoop, strip))
            break;
        const std::size_t first = strip * perStrip;
        const std::size_t last = std::min(first + perStrip, columns);
        const auto header = [&] {
            pass.font(kReportBold);
            const int y = flow.y();
            int height = pass.text(cellX(0), y, corner, TextAlign::Right);
            for (std::size_t j = first; j < last; ++j) {
                const double at = axisComponent(area.m_origin + static_cast<double>(j) * area.m_step1, grid->columnAxis);
                height = std::max(height, pass.text(cellX(j - first + 1), y, pass.length(at), TextAlign::Right));
            }
            flow.down(height);
        };
        flow.downLines(1);
        pass.ensureRoom(3);
        header();
        const ReportLayout::Key rowLoop = reportKey(&area, ReportPart::GridRows, static_cast<std::size_t>(kind) + 4 * strip);
        for (std::size_t i = pass.resume(rowLoop); i < rows; ++i) {
            if (!pass.step(rowLoop, i))
                break;
            if (pass.ensureRoom(1))
                header();
            if (!pass.drawing()) {
                int height = boldHeight;
                for (std::size_t j = first; j < last && normalHeight != boldHeight; ++j)
                    height = std::max(height, extremeAt(j * rows + i) ? boldHeight : normalHeight);
                flow.down(height);
                continue;
            }
            const int y = flow.y();
            pass.font(kReportBold);
            const double at = axisComponent(area.m_origin + static_cast<double>(i) * area.m_step2, grid->rowAxis);
            int height = pass.text(cellX(0), y, pass.length(at), TextAlign::Right);
            for (std::size_t j = first; j < last; ++j) {
                const std::size_t index = j * rows + i;
                pass.font(extremeAt(index) ? kReportBold : kReportNormal);
                height = std::max(height, pass.text(cellX(j - first + 1), y, pointValueText(area, index), TextAlign::Right));
            }
            flow.down(height);
        }
    }
    pass.font(kReportNormal);
}

void areaResults(ReportPass& pass, const AreaResults& results, Kind kind)
{
    const CWorkSystem& area = results.area();
    const CKzevDoc& doc = pass.doc();
    const bool summary = doc.m_printPoint == 1;
    const bool grid = doc.m_printPointTabs == 1;
    // A page of the grid is drawn without working out the summary again.
    pass.part(reportKey(&area, ReportPart::Results, 4 + static_cast<std::size_t>(kind)), [&] {
        pass.ensureRoom(4 + (summary ? 5 : 0) + (grid ? 2 : 0));
        pass.heading(area.m_name + " - " + title(area, kind));
        if (summary) {
            const std::string line = resultSummaryLine(results, doc.m_projectType);
            if (!line.empty())
                pass.flow().down(pass.text(pass.frame().left, pass.flow().y(), line, TextAlign::Left));
            valueTable(pass, results, kind);
        }
    });
    if (grid)
        pointGrid(pass, area, kind);
    pass.flow().downLines(2);
}

} // namespace

void printResultTables(ReportPass& pass, const CRoom& room)
{
    const CKzevDoc& doc = pass.doc();
    if (!roomFiguresCurrent(room) || (doc.m_printPoint != 1 && doc.m_printPointTabs != 1))
        return;
    const std::array<std::pair<Kind, std::int32_t>, 4> kinds { { { Kind::Illuminance, room.m_computeIlluminance },
        { Kind::RoadLuminance, room.m_computeRoadLuminance }, { Kind::Ugr, room.m_computeUgr },
        { Kind::Gr, room.m_computeGr } } };
    const bool oneMode = room.m_modes.size() <= 1;
    const std::size_t modes = std::max<std::size_t>(room.m_modes.size(), 1);
    for (const auto& [kind, switched] : kinds) {
        if (switched != 1)
            continue;
        for (std::size_t mode = 0; mode < modes; ++mode) {
            for (const CWorkSystem& area : room.m_workSystems) {
                if (resultKindOf(area.m_quantityCode) != kind || area.m_modeIndex != static_cast<int>(mode))
                    continue;
                pass.part(reportKey(&area, ReportPart::Results, static_cast<std::size_t>(kind)), [&] {
                    // An area whose figures are of a lighting since changed has none to print.
                    const std::optional<AreaResults> results = AreaResults::of(room, area);
                    if ((oneMode && area.m_excluded == 1) || !results)
                        return;
                    areaResults(pass, *results, kind);
                });
            }
        }
    }
}

} // namespace kzev
