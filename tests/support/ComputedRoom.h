#pragma once

#include "model/AreaResults.h"
#include "model/CRoom.h"

namespace kzev::test {

/** A room whose run completed, holding one area: what turns figures into labels and lines reads them from it. */
struct ComputedRoom {
    explicit ComputedRoom(const CWorkSystem& area)
    {
        room.m_resultsValid = 1;
        room.m_workSystems = { area };
    }
    /** The area's figures, current. */
    [[nodiscard]] AreaResults results() const { return *AreaResults::of(room, room.m_workSystems.front()); }

    CRoom room;
};

} // namespace kzev::test
