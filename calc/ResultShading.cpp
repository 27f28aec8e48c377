/*
 * Turns area results into drawable items: shaded false-colour cells for room surfaces and coloured
 * value labels for visual-task and surface areas. falseColourCells scans the areas twice, first
 * for the largest value × reflectance among the areas shown in the view, then to build one
 * quadrilateral per point shaded against that maximum. The label functions walk the grid in
 * i-major order (index i × count2 + j) and mark labels that print like the area's minimum or
 * maximum. pointsComplete is checked before every grid walk, so indexing stays within m_points.
 */
#include "calc/ResultShading.h"

#include "calc/IsolineGrid.h"
#include "model/AreaResults.h"
#include "model/CPointCalc.h"
#include "model/CWorkSystem.h"
#include "model/Quantity.h"
#include "model/ResultValues.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kzev {

namespace {

// Shades run from 0.64453125 for a zero value up to 0.64453125 + 0.3515625 = 0.99609375 at the
// maximum, so no cell falls below about two thirds of its colour.
constexpr double kShadeBase = 0.64453125;  // 165 / 256
constexpr double kShadeRange = 0.3515625;  // 90 / 256

// True only for positive counts and at least count1 × count2 stored points; for example, counts 3
// and 4 need 12 points.
bool pointsComplete(const CWorkSystem& area)
{
    if (area.m_count1 <= 0 || area.m_count2 <= 0)
        return false;
    return area.m_points.size()
        >= static_cast<std::size_t>(area.m_count1) * static_cast<std::size_t>(area.m_count2);
}

std::uint32_t channel(std::uint32_t colour, int shift, double shade)
{
    // Takes the byte at the shift and scales it, e.g. 0x80 × 0.75 = 96 = 0x60; the clamp keeps the
    // result in one byte so it cannot spill into the next channel.
    const double scaled = static_cast<double>((colour >> shift) & 0xFF) * shade;
    return static_cast<std::uint32_t>(std::clamp(std::trunc(scaled), 0.0, 255.0)) << shift;
}

} // namespace

bool surfaceLeftOutInView(std::int32_t surfaceCode, std::int32_t viewCode)
{
    // Each surface code 0 to 5 is left out in exactly one view code; any other surface code falls
    // to the default and is never left out.
    switch (surfaceCode) {
    case 0: return viewCode == 116;
    case 1: return viewCode == 117;
    case 2: return viewCode == 114;
    case 3: return viewCode == 115;
    case 4: return viewCode == 112;
    case 5: return viewCode == 113;
    default: return false;
    }
}

double pointTotalValue(const CPointCalc& point)
{
    return point.value(CPointCalc::kDirectMaintained) + point.value(CPointCalc::kReflectedMaintained);
}

std::optional<double> falseColourShade(double value, double maximum)
{
    // The negated test also rejects a NaN maximum.
    if (!(maximum > 0.0) || !std::isfinite(maximum))
        return std::nullopt;
    // A non-finite value counts as 0 and gets the base shade. With value 50 and maximum 200 the
    // ratio is 0.25, giving 0.25 × 0.3515625 + 0.64453125 = 0.732421875.
    const double ratio = std::isfinite(value) ? std::clamp(value / maximum, 0.0, 1.0) : 0.0;
    return ratio * kShadeRange + kShadeBase;
}

std::uint32_t shadedColour(std::uint32_t colour, double shade)
{
    return channel(colour, 0, shade) | channel(colour, 8, shade) | channel(colour, 16, shade);
}

std::vector<FalseColourCell> falseColourCells(const std::vector<CWorkSystem>& areas, std::int32_t viewCode)
{
    // If no area qualifies, the maximum stays at -9999 and the probe below returns an empty list.
    double maximum = -9999.0;
    for (const CWorkSystem& area : areas) {
        if (surfaceLeftOutInView(area.m_surfaceKind, viewCode) || !pointsComplete(area))
            continue;
        for (const CPointCalc& point : area.m_points)
            maximum = std::max(maximum, pointTotalValue(point) * area.m_reflectance);
    }

    std::vector<FalseColourCell> cells;
    // The probe at value 0 only tests the maximum, so once it passes the dereference in the loop
    // always has a value.
    if (!falseColourShade(0.0, maximum))
        return cells;
    for (const CWorkSystem& area : areas) {
        if (surfaceLeftOutInView(area.m_surfaceKind, viewCode) || !pointsComplete(area))
            continue;
        const CVector a = area.m_step1;
        const CVector b = area.m_step2;
        for (std::int32_t i = 0; i < area.m_count1; ++i) {
            for (std::int32_t j = 0; j < area.m_count2; ++j) {
                // This is the same i-major index that the label functions use.
                const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(area.m_count2)
                    + static_cast<std::size_t>(j);
                const CVector p = area.PointPosition(i, j);
                // The cell is centred on the point, half a step back along each pitch, and its
                // corners are traced round in order: start, +a, +a+b, +b.
                const CVector c0 = p - 0.5 * a - 0.5 * b;
                const CVector c1 = c0 + a;
                const CVector c2 = c1 + b;
                const CVector c3 = c2 - a;
                const double value = pointTotalValue(area.m_points[k]) * area.m_reflectance;
                FalseColourCell cell { { c0, c1, c2, c3 }, shadedColour(area.m_colour, *falseColourShade(value, maximum)) };
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

std::pair<double, double> areaValueRange(const CWorkSystem& area)
{
    // The range of what the points show now: the stored summary was taken with the view settings of the
    // calculation and knows nothing of artificial light switched off or daylight added since.
    if (pointsComplete(area)) {
        // If every point is off, the minimum stays above the maximum, the check below fails and
        // the stored summary is used.
        double minimum = std::numeric_limits<double>::infinity();
        double maximum = -std::numeric_limits<double>::infinity();
        const std::size_t count = static_cast<std::size_t>(area.m_count1) * static_cast<std::size_t>(area.m_count2);
        for (std::size_t k = 0; k < count; ++k) {
            const CPointCalc& point = area.m_points[k];
            if (point.m_off == 1)
                continue;
            const double value = areaPointValue(area, point);
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
        if (minimum <= maximum)
            return { minimum, maximum };
    }
    const std::int32_t code = area.m_quantityCode;
    const int slot = summarySlotOfQuantity(code);
    // A negative slot falls back to the grid-wide minimum and maximum.
    double minimum = slot < 0 ? area.m_grMin : area.m_min[static_cast<std::size_t>(slot)];
    double maximum = slot < 0 ? area.m_grMax : area.m_max[static_cast<std::size_t>(slot)];
    // Diffuse-luminance codes are scaled by reflectance / π, as surfaceValueLabels does; for
    // example, 300 with reflectance 0.5 gives about 47.7.
    if (isDiffuseLuminance(code)) {
        minimum *= area.m_reflectance * kInversePi;
        maximum *= area.m_reflectance * kInversePi;
    }
    return { minimum, maximum };
}

std::vector<ValueLabel> pointValueLabels(const AreaResults& results)
{
    return pointValueLabels(results, [](const CVector&) { return true; });
}

std::vector<ValueLabel> pointValueLabels(const AreaResults& results, const std::function<bool(const CVector& at)>& wanted)
{
    const CWorkSystem& area = results.area();
    if (!pointsComplete(area))
        return {};
    // The whole grid is taken, marked against a range worked out here.
    return pointValueLabels(results, areaValueRange(area), GridWindow { 0, area.m_count1, 0, area.m_count2 }, wanted);
}

std::vector<ValueLabel> pointValueLabels(const AreaResults& results, std::pair<double, double> range,
    const GridWindow& window, const std::function<bool(const CVector& at)>& wanted)
{
    const CWorkSystem& area = results.area();
    std::vector<ValueLabel> labels;
    if (!pointsComplete(area))
        return labels;
    // Compared as printed, so values that read alike are marked alike.
    const auto asShown = [&](double value) {
        // Not-computed markers skip the format-and-parse round trip and compare as stored.
        return isNotComputedValue(area, value) ? value : StrToDouble(formatAreaValue(area, value));
    };
    const double shownMinimum = asShown(range.first);
    const double shownMaximum = asShown(range.second);
    // The window is held to the grid, so an oversized or negative window yields fewer labels
    // rather than reading past m_points.
    const std::int32_t endI = std::min(window.endI, area.m_count1);
    const std::int32_t endJ = std::min(window.endJ, area.m_count2);
    for (std::int32_t i = std::max(window.firstI, 0); i < endI; ++i) {
        for (std::int32_t j = std::max(window.firstJ, 0); j < endJ; ++j) {
            const CPointCalc& point = area.m_points[static_cast<std::size_t>(i)
                    * static_cast<std::size_t>(area.m_count2) + static_cast<std::size_t>(j)];
            if (point.m_off == 1)
                continue;
            const CVector at = area.PointPosition(i, j);
            if (!wanted(at))
                continue;
            ValueLabel label { at, formatAreaValue(area, areaPointValue(area, point)), kLabelBlack };
            const double shown = StrToDouble(label.text);
            // Within 0.001 of the parsed text. The minimum is tested first, so when the minimum
            // and maximum print alike, every matching label is green.
            if (std::fabs(shown - shownMinimum) <= 0.001)
                label.colour = kLabelGreen;
            else if (std::fabs(shown - shownMaximum) <= 0.001)
                label.colour = kLabelRed;
            labels.push_back(std::move(label));
        }
    }
    return labels;
}

std::vector<ValueLabel> surfaceValueLabels(const CWorkSystem& area, bool asLuminance)
{
    std::vector<ValueLabel> labels;
    if (!pointsComplete(area))
        return labels;
    for (std::int32_t i = 0; i < area.m_count1; ++i) {
        for (std::int32_t j = 0; j < area.m_count2; ++j) {
            const CPointCalc& point = area.m_points[static_cast<std::size_t>(i)
                    * static_cast<std::size_t>(area.m_count2) + static_cast<std::size_t>(j)];
            // Unlike pointValueLabels, this gives a label to every point, including those with
            // m_off set.
            double value = pointTotalValue(point);
            if (asLuminance)
                value *= area.m_reflectance * kInversePi;
            // "%1.0f" rounds to whole units, e.g. 47.7 becomes "48".
            labels.push_back({ area.PointPosition(i, j), formatC("%1.0f", value), kLabelBlack });
        }
    }
    return labels;
}

} // namespace kzev
