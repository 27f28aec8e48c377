#include "calc/RoadFieldGrid.h"

#include "calc/AreaSummary.h"
#include "model/CRoom.h"
#include "model/CWorkSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kzev {

namespace {

// Room for rounding in the plan's lengths, metres.
constexpr double kOnTheLine = 1e-6;
// How far beside a field's edge line its observer may stand at least, metres: half a lane, for a
// field of one line or of lines closer together.
constexpr double kBesideEdge = 1.75;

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
    grid.alongCount = count1;
    grid.acrossCount = count2;
    grid.alongStep = area.m_step1;
    grid.acrossStep = area.m_step2;
    // The field says how the road runs: along its first step. Its observer only tells the way the driver goes.
    const CVector flatAlong = inPlan(area.m_step1);
    if (!(flatAlong.Length() > 1e-9))
        return grid;
    const double half1 = 0.5 * static_cast<double>(std::max<std::size_t>(count1, 1) - 1);
    const double half2 = 0.5 * static_cast<double>(std::max<std::size_t>(count2, 1) - 1);
    const CVector centre = area.m_origin + half1 * area.m_step1 + half2 * area.m_step2;
    const CVector sight = inPlan(centre - area.m_cameraPosition);
    // The driver goes from the observer's side over the field, whichever way its points are listed.
    const CVector along = flatAlong.Normalized();
    const double towardsField = DotProduct(sight, along);
    grid.axis = towardsField < 0.0 ? -1.0 * along : along;
    // He stands on the road's line: within the field's width across it and one step of its points (or half a
    // lane) beyond either edge.
    const CVector square { -along.y, along.x, 0.0 };
    const double acrossStep = std::fabs(DotProduct(inPlan(area.m_step2), square));
    const double acrossLength = static_cast<double>(std::max<std::size_t>(count2, 1) - 1) * acrossStep;
    const double alongLength = 2.0 * half1 * flatAlong.Length();
    if (!(std::fabs(DotProduct(sight, square)) <= 0.5 * acrossLength + std::max(acrossStep, kBesideEdge) + kOnTheLine)) {
        // Judged by the same rule with the steps swapped, he stands on the line of a road across the first step:
        // before or behind the field along its second step, looking along a road the field lists across.
        const bool onLineAcross = std::fabs(towardsField)
            <= 0.5 * alongLength + std::max(flatAlong.Length(), kBesideEdge) + kOnTheLine;
        grid.fault = onLineAcross ? RoadFieldFault::fieldListedAcross : RoadFieldFault::observerBesideRoad;
        return grid;
    }
    // An observer on the field, not before nor behind it, gives the road no way.
    if (!(std::fabs(towardsField) > 0.5 * alongLength)) {
        grid.fault = RoadFieldFault::observerOnField;
        return grid;
    }
    grid.directionKnown = true;
    grid.fault = RoadFieldFault::none;
    return grid;
}

RoadFieldGrid roadFieldGrid(const CRoom& room, std::size_t index)
{
    const CWorkSystem& area = room.m_workSystems.at(index);
    RoadFieldGrid grid = roadFieldGrid(area);
    if (!grid.directionKnown)
        return grid;
    // A lane lies on its carriageway's road: its observer, not the carriageway's, is misplaced when the two
    // would have the road run across each other.
    for (const auto& [lane, carriageway] : roadLanePairs(room)) {
        if (lane != index || carriageway == index)
            continue;
        const RoadFieldGrid road = roadFieldGrid(room.m_workSystems[carriageway]);
        if (road.directionKnown && std::fabs(DotProduct(road.axis, grid.axis)) < std::sqrt(0.5)) {
            grid.directionKnown = false;
            grid.fault = RoadFieldFault::acrossCarriageway;
        }
    }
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
    return longitudinalUniformity(area, roadFieldGrid(area));
}

double longitudinalUniformity(const CWorkSystem& area, const RoadFieldGrid& grid)
{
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
