// The largest project the program accepts, grown from the shipped hall.
#pragma once

#include "LargeHall.h"

namespace kzev::bench {

// Grows the first room of the shipped hall to the largest project the program accepts. A divisor above 1 keeps its
// pitches, its luminaires' and boxes' density and its grids' spacing on a floor that many times narrower each way
// (4: a 25.6 m hall, 64 × 64 luminaires, 25 × 25 boxes, 256 × 256 points), for a machine or a time too short for the
// whole.
inline void growToLargest(CKzevDoc& doc, int divisor = 1)
{
    divisor = std::max(divisor, 1);
    CRoom& room = doc.m_rooms.at(0);
    room.m_length = 102.4 / divisor;
    room.m_width = 102.4 / divisor;
    const std::size_t modes = room.m_modes.size();
    const std::int32_t luminaires = 256 / divisor;
    CLampSystem& general = room.m_lampSystems.at(0);
    general.m_pitch1 = { 0.4, 0.0, 0.0 };
    general.m_pitch2 = { 0.0, 0.4, 0.0 };
    general.m_origin = { 0.2, 0.2, general.m_origin.z };
    general.m_count1 = luminaires;
    general.m_count2 = luminaires;
    general.m_numberOfLuminaires = luminaires * luminaires;
    kzev::layOutRegularLuminaires(general, modes);
    packMachines(doc, 100 / divisor);
    bool first = true;
    for (CWorkSystem& plane : room.m_workSystems) {
        const double step = first ? 0.1 : 1.0;
        plane.m_origin = { 0.5 * step, 0.5 * step, plane.m_origin.z };
        plane.m_step1 = { step, 0.0, 0.0 };
        plane.m_step2 = { 0.0, step, 0.0 };
        plane.m_count1 = (first ? 1024 : 102) / divisor;
        plane.m_count2 = plane.m_count1;
        plane.m_points.assign(static_cast<std::size_t>(plane.m_count1) * static_cast<std::size_t>(plane.m_count2),
            CPointCalc {});
        first = false;
    }
}

} // namespace kzev::bench
