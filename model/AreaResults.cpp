#include "model/AreaResults.h"

#include "model/CRoom.h"
#include "model/CWorkSystem.h"

#include <algorithm>
#include <tuple>

namespace kzev {

namespace {

// What decides where an area's values stand and what they are: its grid, its quantity and how it is computed.
auto computedAs(const CWorkSystem& a)
{
    return std::tie(a.m_origin, a.m_step1, a.m_step2, a.m_viewDirection, a.m_normal, a.m_cameraPosition, a.m_count1,
        a.m_count2, a.m_reflectance, a.m_viewCode, a.m_quantityCode, a.m_normalMode, a.m_markingExcluded, a.m_tilt,
        a.m_firstDirection, a.m_directionCount, a.m_directionStep, a.m_modeIndex, a.m_reflectedComponent, a.m_tiFlag,
        a.m_drivingDirection);
}

bool isOwnArea(const CRoom& room, const CWorkSystem& area)
{
    const auto& areas = room.m_workSystems;
    return std::any_of(areas.begin(), areas.end(), [&](const CWorkSystem& own) { return &own == &area; });
}

} // namespace

bool roomFiguresCurrent(const CRoom& room)
{
    // A run clears the room's valid mark before it touches a figure and sets it once every figure is whole.
    return room.m_resultsValid == 1 && tablesStand(room.m_tablesReadFrom);
}

void followDataFolder(std::vector<CRoom>& rooms, const std::filesystem::path& folder)
{
    for (CRoom& room : rooms) {
        if (!tablesStandIn(room.m_tablesReadFrom, folder))
            room.InvalidateResults();
    }
}

std::optional<AreaResults> AreaResults::of(const CRoom& room, const CWorkSystem& area)
{
    if (!roomFiguresCurrent(room) || area.m_resultsStale == 1 || !isOwnArea(room, area))
        return std::nullopt;
    return AreaResults(room, area);
}

std::optional<AreaResults> AreaResults::ofCopy(const CRoom& room, const CWorkSystem& own, const CWorkSystem& copy)
{
    if (!of(room, own) || copy.m_resultsStale == 1 || copy.m_points.size() != own.m_points.size()
        || computedAs(copy) != computedAs(own))
        return std::nullopt;
    return AreaResults(room, copy);
}

} // namespace kzev
