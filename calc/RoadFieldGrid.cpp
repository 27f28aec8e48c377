#include "calc/RoadFieldGrid.h"

#include "calc/AreaSummary.h"
#include "model/CRoom.h"
#include "model/CWorkSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kzev {

namespace {

// The observer sees the field's centre along a step when within this angle of it, degrees.
constexpr double kAlongWithin = 30.0;
// The observer sees every point of the field within this angle of the road's line, degrees.
constexpr double kFieldWithin = 30.0;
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
    // A road field is longer along the road than across it (one spacing of the luminaires by a lane or a
    // carriageway): the road runs along its longer side, the observer telling it only for a square field.
    const double length1 = static_cast<double>(count1) * inPlan(area.m_step1).Length();
    const double length2 = static_cast<double>(count2) * inPlan(area.m_step2).Length();
    const bool squareField = std::fabs(length1 - length2) <= kOnTheLine * std::max({ length1, length2, 1.0 });
    const bool observerAlongFirst = alignment1 >= alignment2;
    grid.alongIsFirst = squareField ? observerAlongFirst : length1 > length2;
    grid.alongCount = grid.alongIsFirst ? count1 : count2;
    grid.acrossCount = grid.alongIsFirst ? count2 : count1;
    grid.alongStep = grid.alongIsFirst ? area.m_step1 : area.m_step2;
    grid.acrossStep = grid.alongIsFirst ? area.m_step2 : area.m_step1;
    const double within = std::cos(DegToRad(kAlongWithin));
    if (!(std::max(alignment1, alignment2) >= within) || !(std::min(alignment1, alignment2) < within))
        return grid;
    // One who sees the field along its short side stands beside the road, however far off.
    if (observerAlongFirst != grid.alongIsFirst) {
        grid.fault = RoadFieldFault::observerBesideRoad;
        return grid;
    }
    // The driver goes from the observer's side over the field, whichever way its points are listed.
    const CVector along = inPlan(grid.alongStep).Normalized();
    const double towardsField = DotProduct(sight, along);
    grid.axis = towardsField < 0.0 ? -1.0 * along : along;
    // An observer on the field, not before nor behind it, gives the road no way.
    const double alongLength = static_cast<double>(std::max<std::size_t>(grid.alongCount, 1) - 1)
        * std::fabs(DotProduct(inPlan(grid.alongStep), along));
    if (!(std::fabs(towardsField) > 0.5 * alongLength)) {
        grid.fault = RoadFieldFault::observerOnField;
        return grid;
    }
    // Nor does one beside the road: he stands on its line, within the field's width across it and
    // one step of its points (or half a lane) beyond either edge.
    const CVector square { -along.y, along.x, 0.0 };
    const double acrossStep = std::fabs(DotProduct(inPlan(grid.acrossStep), square));
    const double acrossLength = static_cast<double>(std::max<std::size_t>(grid.acrossCount, 1) - 1) * acrossStep;
    const double besideEdge = std::max(acrossStep, kBesideEdge);
    if (!(std::fabs(DotProduct(sight, square)) <= 0.5 * acrossLength + besideEdge + kOnTheLine)) {
        grid.fault = RoadFieldFault::observerBesideRoad;
        return grid;
    }
    // Placed before the field as a road's observer is, he sees all of it in a narrow view ahead; one who
    // sees part of it far off the road's line stands beside it, where a step across points at him.
    const double narrow = std::tan(DegToRad(kFieldWithin));
    for (const double i : { 0.0, 2.0 * half1 }) {
        for (const double j : { 0.0, 2.0 * half2 }) {
            const CVector corner = area.m_origin + i * area.m_step1 + j * area.m_step2;
            const CVector seen = inPlan(corner - area.m_cameraPosition);
            const double ahead = DotProduct(seen, grid.axis);
            if (!(ahead > 0.0 && std::fabs(DotProduct(seen, square)) <= narrow * ahead + kOnTheLine)) {
                grid.fault = RoadFieldFault::fieldOutOfView;
                return grid;
            }
        }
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
