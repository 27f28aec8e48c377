/*
 * Builds the isoline grid for one visual-task area. load picks a stride per axis so that neither
 * axis exceeds kMaxPoints, then copies every stride-th stored point's display value and
 * obstruction flag into flat buffers. It also records the plane origin, the scaled step vectors
 * and the lowest and highest free value. mayCross reads that range to skip levels no line can
 * reach, and roomPoint maps fractional grid positions back into the room with the scaled steps;
 * both rely on load having run.
 */
#include "calc/IsolineGrid.h"

#include "model/AreaResults.h"
#include "model/CPointCalc.h"
#include "model/CWorkSystem.h"
#include "model/Quantity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kzev {

namespace {

// Codes listed here read the point's own result directly; any other code falls through to the
// luminance or illuminance cases of areaPointValue.
bool hasOwnValue(std::int32_t code)
{
    switch (code) {
    case 89: case 91: case 93: case 95: case 96: case 97: case 98:
    case 126: case 127: case 128: case 141: case 160: case 161: case 168:
        return true;
    default:
        return false;
    }
}

// Every s-th point so that at most kMaxPoints remain; s = 1 for areas that fit.
std::int32_t strideFor(std::int32_t count)
{
    // Ceiling division keeps the sampled count within the limit: 2500 points give stride (2500 +
    // 1023) / 1024 = 3, and load then keeps (2500 − 1) / 3 + 1 = 834 of them.
    return count <= IsolineGrid::kMaxPoints ? 1 : (count + IsolineGrid::kMaxPoints - 1) / IsolineGrid::kMaxPoints;
}

} // namespace

double areaPointValue(const CWorkSystem& area, const CPointCalc& point)
{
    const std::int32_t code = area.m_quantityCode;
    if (hasOwnValue(code))
        return point.value(pointValueOfQuantity(code));
    if (isDiffuseLuminance(code))
        return point.value(pointValueOfQuantity(code)) * area.m_reflectance * kInversePi;
    const CViewSettings& settings = area.m_viewSettings;
    double value = 0.0;
    // With the artificial part switched off and no daylight added, the value is 0.
    if (settings.m_artificialOff != 1)
        value += point.value(CPointCalc::kHorizontal);
    if (settings.m_addDaylight == 1)
        value += point.value(CPointCalc::kDaylightFactor) * settings.m_outdoorIlluminance * 0.01;
    return value;
}

void IsolineGrid::load(const AreaResults& results)
{
    const CWorkSystem& area = results.area();
    // The counts are cleared first so every early return below leaves empty() true; a zero count
    // returns empty as well as a negative one.
    m_countI = 0;
    m_countJ = 0;
    m_strideI = 1;
    m_strideJ = 1;
    const std::int32_t count1 = area.m_count1;
    const std::int32_t count2 = area.m_count2;
    if (count1 <= 0 || count2 <= 0)
        return;
    const std::size_t promised = static_cast<std::size_t>(count1) * static_cast<std::size_t>(count2);
    if (area.m_points.size() < promised)
        return;

    m_strideI = strideFor(count1);
    m_strideJ = strideFor(count2);
    m_countI = (count1 - 1) / m_strideI + 1;
    m_countJ = (count2 - 1) / m_strideJ + 1;
    m_origin = area.m_origin;
    // The steps grow with the stride so that roomPoint(i, j) still lands on the sampled area
    // point.
    m_step1 = static_cast<double>(m_strideI) * area.m_step1;
    m_step2 = static_cast<double>(m_strideJ) * area.m_step2;

    // Each case picks which room coordinates form the plane's two axes; x0 and dx read step 1, y0
    // and dy read step 2, one component each.
    switch (area.m_viewCode) {
    case 114:
    case 116:
        m_x0 = m_origin.x;
        m_y0 = m_origin.z;
        m_dx = m_step1.x;
        m_dy = m_step2.z;
        break;
    case 115:
    case 117:
        m_x0 = m_origin.y;
        m_y0 = m_origin.z;
        m_dx = m_step1.y;
        m_dy = m_step2.z;
        break;
    default:
        m_x0 = m_origin.x;
        m_y0 = m_origin.y;
        m_dx = m_step1.x;
        m_dy = m_step2.y;
        break;
    }

    const std::size_t size = static_cast<std::size_t>(m_countI) * static_cast<std::size_t>(m_countJ);
    m_values.resize(size);
    m_obstructed.resize(size);
    m_lowest = std::numeric_limits<double>::infinity();
    m_highest = -std::numeric_limits<double>::infinity();
    m_notANumber = false;
    for (std::int32_t i = 0; i < m_countI; ++i) {
        for (std::int32_t j = 0; j < m_countJ; ++j) {
            // Area points are stored with the second index running fastest, while index() lays
            // grid values out with i fastest, so the source offset is computed separately.
            const std::size_t k = static_cast<std::size_t>(i * m_strideI) * static_cast<std::size_t>(count2)
                + static_cast<std::size_t>(j * m_strideJ);
            const CPointCalc& point = area.m_points[k];
            m_values[index(i, j)] = areaPointValue(area, point);
            m_obstructed[index(i, j)] = point.m_off == 1 ? 1 : 0;
            // Obstructed points keep their value but stay out of the range, so an area whose every
            // point is obstructed ends with highest −∞ and mayCross rejects every finite level.
            if (point.m_off == 1)
                continue;
            const double value = m_values[index(i, j)];
            // std::min and std::max keep the current bound when handed NaN, so a NaN never enters
            // the range; the flag records it instead.
            m_notANumber = m_notANumber || std::isnan(value);
            m_lowest = std::min(m_lowest, value);
            m_highest = std::max(m_highest, value);
        }
    }
}

bool IsolineGrid::mayCross(double level) const
{
    if (empty())
        return false;
    // Well clear of the tracer's own tolerance, so only levels far from every value are passed by.
    const double clear = 1e-9 * std::max(1.0, std::fabs(level));
    const bool allBelow = m_highest < level - clear;
    // A NaN point reads as below every level when tracing, so with one present the grid is never
    // treated as wholly above a level.
    const bool allAbove = !m_notANumber && m_lowest > level + clear;
    return !allBelow && !allAbove;
}

CVector IsolineGrid::roomPoint(double u, double v) const
{
    return m_origin + u * m_step1 + v * m_step2;
}

} // namespace kzev
