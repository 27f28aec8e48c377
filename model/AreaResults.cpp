#include "model/AreaResults.h"

#include "model/CRoom.h"
#include "model/CWorkSystem.h"

namespace kzev {

std::optional<AreaResults> AreaResults::of(const CRoom& room, const CWorkSystem& area)
{
    // A run clears the room's valid mark before it touches a figure and sets it once every figure is whole.
    if (room.m_resultsValid != 1 || area.m_resultsStale == 1)
        return std::nullopt;
    return AreaResults(room, area);
}

} // namespace kzev
