#include "calc/RoadFieldGrid.h"

#include "model/CWorkSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kzev {

RoadFieldGrid roadFieldGrid(const CWorkSystem& area)
{
    RoadFieldGrid grid;
    const auto count1 = static_cast<std::size_t>(std::max(area.m_count1, 0));
    const auto count2 = static_cast<std::size_t>(std::max(area.m_count2, 0));
    grid.perRow = count2;
    grid.alongIsFirst = std::fabs(area.m_step1.x) >= std::fabs(area.m_step2.x);
    grid.alongCount = grid.alongIsFirst ? count1 : count2;
    grid.acrossCount = grid.alongIsFirst ? count2 : count1;
    grid.alongStepX = grid.alongIsFirst ? area.m_step1.x : area.m_step2.x;
    return grid;
}

std::size_t observerLine(const CWorkSystem& area, const RoadFieldGrid& grid)
{
    const CVector& across = grid.alongIsFirst ? area.m_step2 : area.m_step1;
    std::size_t nearest = 0;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < grid.acrossCount; ++j) {
        const double y = area.m_origin.y + static_cast<double>(j) * across.y;
        const double distance = std::fabs(y - area.m_cameraPosition.y);
        if (distance < nearestDistance) {
            nearest = j;
            nearestDistance = distance;
        }
    }
    return nearest;
}

double longitudinalUniformity(const CWorkSystem& area)
{
    const RoadFieldGrid grid = roadFieldGrid(area);
    // A single line along the road is no lane's points across: no centre line to tell.
    if (grid.acrossCount < 2)
        return 0.0;
    const std::size_t line = observerLine(area, grid);
    double least = std::numeric_limits<double>::infinity();
    double most = 0.0;
    for (std::size_t i = 0; i < grid.alongCount; ++i) {
        const std::size_t k = grid.index(i, line);
        if (k >= area.m_points.size())
            break;
        const CPointCalc& point = area.m_points[k];
        if (point.m_off == 1)
            continue;
        const double v = point.value(CPointCalc::kRoadLuminance);
        least = std::min(least, v);
        most = std::max(most, v);
    }
    return most > 0.0 ? least / most : 0.0;
}

} // namespace kzev
