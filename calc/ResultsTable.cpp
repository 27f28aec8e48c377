#include "calc/ResultsTable.h"

#include "model/CWorkSystem.h"
#include "model/PointGrid.h"
#include "model/ResultValues.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kzev {

namespace {

constexpr int kDash = 61767;

} // namespace

std::string resultsTableText(const CWorkSystem& area)
{
    // Headed as print and HTML head the area's table: a turned grid by the coordinate that changes along each pitch.
    const std::optional<PointGridAxes> grid = pointGridAxes(area);
    if (!grid)
        return {};
    const auto heading = [&](double steps, const CVector& pitch, int axis) {
        // A coordinate a rounding short of 0 reads 0, as print writes it, never -0.
        const double millimetres = axisComponent(area.m_origin + steps * pitch, axis) * 1000.0;
        return formatC("%1.0f\t", std::fabs(millimetres) < 0.5 ? 0.0 : millimetres);
    };
    // Sized from the text itself, so very large values still fit.
    std::string text = "\t";
    for (std::int32_t i = 0; i < area.m_count1; ++i)
        text += heading(i, area.m_step1, grid->columnAxis);
    text += '\n';
    for (std::int32_t j = area.m_count2 - 1; j >= 0; --j) {
        text += heading(j, area.m_step2, grid->rowAxis);
        for (std::int32_t i = 0; i < area.m_count1; ++i) {
            const std::int32_t index = i * area.m_count2 + j;
            // A point inside an obstacle has no value: a dash as in print, never a 0 a spreadsheet would count.
            if (area.m_points[static_cast<std::size_t>(index)].m_off == 1) {
                text += loadString(kDash) + "\t";
                continue;
            }
            const double value = area.GetPointValue(index);
            if (isNotComputedValue(area, value)) {
                text += formatAreaValue(area, value) + "\t";
                continue;
            }
            std::string shown = formatC("%1.1f\t", value);
            std::replace(shown.begin(), shown.end(), '.', ',');
            text += shown;
        }
        text += '\n';
    }
    return text;
}

} // namespace kzev
