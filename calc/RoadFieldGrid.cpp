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
    grid.alongStep = grid.alongIsFirst ? area.m_step1 : area.m_step2;
    grid.acrossStep = grid.alongIsFirst ? area.m_step2 : area.m_step1;
    // A field listed against the driving direction runs along the same road.
    const double sign = grid.alongStep.x < 0.0 ? -1.0 : 1.0;
    const CVector inPlan { sign * grid.alongStep.x, sign * grid.alongStep.y, 0.0 };
    if (inPlan.Length() > 1e-12)
        grid.axis = inPlan.Normalized();
    return grid;
}

std::size_t observerLine(const CWorkSystem& area, const RoadFieldGrid& grid)
{
    // Distances across the road, square to its axis in plan, whichever way the field is turned.
    const CVector square { -grid.axis.y, grid.axis.x, 0.0 };
    std::size_t nearest = 0;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < grid.acrossCount; ++j) {
        const CVector line = area.m_origin + static_cast<double>(j) * grid.acrossStep;
        const double distance = std::fabs(DotProduct(line - area.m_cameraPosition, square));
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
    const std::size_t line = observerLine(area, grid);
    double least = std::numeric_limits<double>::infinity();
    double most = 0.0;
    for (std::size_t i = 0; i < grid.alongCount && grid.acrossCount > 0; ++i) {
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
