#pragma once

#include "model/CRoom.h"
#include "model/CWorkSystem.h"
#include "model/Quantity.h"

namespace kzev {

// Which passes a run gives an area, and which tables they read: the run, its work
// estimate and the note of what the figures were computed from all ask here.

/** Whether a run works out the area's road luminance (and so reads the road-surface table). */
[[nodiscard]] inline bool computesRoadLuminance(const CRoom& room, const CWorkSystem& area)
{
    return room.m_computeRoadLuminance == 1 && area.m_quantityCode == quantityCode(Quantity::RoadLuminance);
}

/** Whether a run rates the area's UGR (and so reads the position-index table). */
[[nodiscard]] inline bool computesUgr(const CRoom& room, const CWorkSystem& area)
{
    return room.m_computeUgr == 1 && area.m_quantityCode == quantityCode(Quantity::Ugr);
}

/** Whether a run rates the area's GR. */
[[nodiscard]] inline bool computesGr(const CRoom& room, const CWorkSystem& area)
{
    return room.m_computeGr == 1 && area.m_quantityCode == quantityCode(Quantity::Gr);
}

/** Whether the room's maintenance factors are read from the data folder's table rather than entered. */
[[nodiscard]] inline bool readsMaintenanceTable(const CRoom& room)
{
    return room.m_maintenanceFactorMode != 2;
}

} // namespace kzev
