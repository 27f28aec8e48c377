#include "calc/RoadFieldGrid.h"

#include "model/CWorkSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kzev {

namespace {

// The observer sees the field's centre along a step when within this angle of it, degrees.
constexpr double kAlongWithin = 30.0;

CVector inPlan(const CVector& v)
{
    return { v.x, v.y, 0.0 };
}

} // namespace

RoadFieldGrid roadFieldGrid(const CWorkSystem& area)
{
    RoadFieldGrid grid;
    const auto count1 = static_cast<std::size_t>(std::max(area.m_count1, 0));
    const auto count2 = static_cast<std::size_t>(std::max(area.m_count2, 0));
    grid.perRow = count2;
    // The observer stands before the field on the road: the step he looks along is the road's.
    const double half1 = 0.5 * static_cast<double>(std::max<std::size_t>(count1, 1) - 1);
    const double half2 = 0.5 * static_cast<double>(std::max<std::size_t>(count2, 1) - 1);
    const CVector centre = area.m_origin + half1 * area.m_step1 + half2 * area.m_step2;
    const CVector sight = inPlan(centre - area.m_cameraPosition);
    // How nearly each step points at him: |cos| of the angle between the lines, 0 for a step of no length.
    const auto alignment = [&](const CVector& step) {
        const CVector flat = inPlan(step);
        if (!(flat.Length() > 1e-9) || !(sight.Length() > 1e-9))
            return 0.0;
        return AbsCosBetween(flat, sight);
    };
    const double alignment1 = alignment(area.m_step1);
    const double alignment2 = alignment(area.m_step2);
    grid.alongIsFirst = alignment1 >= alignment2;
    grid.alongCount = grid.alongIsFirst ? count1 : count2;
    grid.acrossCount = grid.alongIsFirst ? count2 : count1;
    grid.alongStep = grid.alongIsFirst ? area.m_step1 : area.m_step2;
    grid.acrossStep = grid.alongIsFirst ? area.m_step2 : area.m_step1;
    const double within = std::cos(DegToRad(kAlongWithin));
    if (!(std::max(alignment1, alignment2) >= within) || !(std::min(alignment1, alignment2) < within))
        return grid;
    // The driver goes from the observer's side over the field, whichever way its points are listed.
    const CVector along = inPlan(grid.alongStep).Normalized();
    const double towardsField = DotProduct(sight, along);
    grid.axis = towardsField < 0.0 ? -1.0 * along : along;
    // An observer on the field, not before nor behind it, gives the road no way.
    const double halfLength = 0.5 * static_cast<double>(std::max<std::size_t>(grid.alongCount, 1) - 1)
        * std::fabs(DotProduct(inPlan(grid.alongStep), along));
    grid.directionKnown = std::fabs(towardsField) > halfLength;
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
    if (!grid.directionKnown)
        return CPointCalc::kNotComputed;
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
