#include "model/PointGrid.h"

#include "model/AreaGrid.h"
#include "model/CWorkSystem.h"
#include "model/ResultSummary.h"
#include "model/ResultValues.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kzev {

namespace {

constexpr double kZeroComponent = 1e-12;
constexpr int kDash = 61767;
constexpr int kValueFormat = 61493;

// The heading axis of a single line laid without a pitch: of its plane's axes (every axis for a general plane),
// the first the other pitch does not take.
std::optional<int> singleLineAxis(const CWorkSystem& area, std::optional<int> taken)
{
    std::vector<int> axes { 0, 1, 2 };
    switch (orientationOfViewCode(area.m_viewCode)) {
    case AreaOrientation::Horizontal: axes = { 0, 1 }; break;
    case AreaOrientation::VerticalYZ: axes = { 1, 2 }; break;
    case AreaOrientation::VerticalXZ: axes = { 0, 2 }; break;
    case AreaOrientation::General: break;
    }
    for (const int axis : axes) {
        if (!taken || axis != *taken)
            return axis;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> pitchAxis(const CVector& pitch, std::optional<int> taken)
{
    // A turned grid's columns and rows are named by the coordinate that changes most along them; of two that
    // change alike the later wins.
    std::optional<int> axis;
    double largest = kZeroComponent;
    const double components[] = { pitch.x, pitch.y, pitch.z };
    for (int k = 0; k < 3; ++k) {
        if (taken && k == *taken)
            continue;
        const double size = std::fabs(components[k]);
        if (size > kZeroComponent && size >= largest * (1.0 - 1e-12)) {
            axis = k;
            largest = std::max(largest, size);
        }
    }
    return axis;
}

std::optional<PointGridAxes> pointGridAxes(const CWorkSystem& area)
{
    PointGridAxes grid;
    grid.columns = static_cast<std::size_t>(std::max(area.m_count1, 0));
    grid.rows = static_cast<std::size_t>(std::max(area.m_count2, 0));
    if (grid.columns == 0 || grid.rows == 0 || grid.columns * grid.rows != area.m_points.size())
        return std::nullopt;
    std::optional<int> columnAxis = pitchAxis(area.m_step1);
    std::optional<int> rowAxis = pitchAxis(area.m_step2);
    // A grid turned by 45 degrees names both pitches alike; its rows then take the coordinate they change most
    // of those left, so the table never reads Y\Y.
    if (columnAxis && rowAxis == columnAxis)
        rowAxis = pitchAxis(area.m_step2, columnAxis).value_or(*columnAxis);
    // One line of points is laid with a pitch of 0 across it (the area dialog's pitch 0): it has its table too.
    if (!columnAxis && grid.columns == 1)
        columnAxis = singleLineAxis(area, rowAxis);
    if (!rowAxis && grid.rows == 1)
        rowAxis = singleLineAxis(area, columnAxis);
    if (!columnAxis || !rowAxis)
        return std::nullopt;
    grid.columnAxis = *columnAxis;
    grid.rowAxis = *rowAxis;
    return grid;
}

std::string PointGridAxes::cornerLabel() const
{
    return formatC("%c\\%c", axisLetter(rowAxis), axisLetter(columnAxis));
}

char axisLetter(int axis)
{
    return axis == 0 ? 'X' : axis == 1 ? 'Y' : 'Z';
}

double axisComponent(const CVector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

double pointValue(const CWorkSystem& area, std::size_t index)
{
    if (index >= area.m_points.size())
        return 0.0;
    if (keepsStoredFigures(area.m_quantityCode))
        return area.GetPointValue(static_cast<std::int32_t>(index));
    const CPointCalc& point = area.m_points[index];
    const CViewSettings& settings = area.m_viewSettings;
    double value = 0.0;
    if (settings.m_artificialOff != 1)
        value += point.value(CPointCalc::kHorizontal);
    if (settings.m_addDaylight == 1)
        value += settings.m_outdoorIlluminance * point.value(CPointCalc::kDaylightFactor) * 0.01;
    return value;
}

std::string pointValueText(const CWorkSystem& area, std::size_t index)
{
    if (index >= area.m_points.size() || area.m_points[index].m_off == 1)
        return loadString(kDash);
    const double value = pointValue(area, index);
    if (isNotComputedValue(area, value))
        return formatAreaValue(area, value);
    return formatC(loadString(kValueFormat).c_str(), value);
}

} // namespace kzev
