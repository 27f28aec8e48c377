#pragma once

#include "model/CVector.h"

#include <cstddef>
#include <cstdint>

class CRoom;
class CWorkSystem;

namespace kzev {

/** Why a road field has no direction; none when it has one. */
enum class RoadFieldFault {
    none,
    noFirstStep,        ///< its first step has no length in plan: no road runs along it
    observerOnField,    ///< he stands on the field, neither before nor behind it
    observerBesideRoad, ///< he stands beside the road
    fieldListedAcross,  ///< he stands before or behind the field along its second step: it lists the road across
    acrossCarriageway,  ///< a lane whose road would run across its carriageway's
};

/**
 * A road field's points seen along the road, however the field is turned in
 * plan. The road runs along the field's first step (its rows lie across the
 * road, one a step further along it); its luminance observer (the camera)
 * only tells the way the driver goes: from the observer's side over the
 * field. The observer is judged against that line: the direction cannot be
 * told when he stands beside the road (farther from the field's centre line
 * across the road than half its width plus one step of its points, or 1.75 m
 * when that is more), or on the field rather than before or behind it, nor
 * for a first step without length in plan: the fault says which. Beside the
 * road, he looks along a road the field lists across when the same rule with
 * the steps swapped puts him on its line (before or behind the field along its
 * second step, within its length along the first step and one step or 1.75 m
 * beyond either end). The luminaires
 * never tell the direction. Counts are those of the field, 0 for a negative
 * one.
 */
struct RoadFieldGrid {
    bool directionKnown = false;
    RoadFieldFault fault = RoadFieldFault::noFirstStep;
    std::size_t alongCount = 0;
    std::size_t acrossCount = 0;
    CVector alongStep { 1.0, 0.0, 0.0 };
    CVector acrossStep { 0.0, 1.0, 0.0 };
    /** Unit vector in plan along the road, the way its driver goes: from the observer's side over the field. */
    CVector axis { 1.0, 0.0, 0.0 };
    std::size_t perRow = 0; // the field's count 2

    /** Index into the field's points of the point `along` steps along the road and `across` across it. */
    [[nodiscard]] std::size_t index(std::size_t along, std::size_t across) const
    {
        return along * perRow + across;
    }
};

[[nodiscard]] RoadFieldGrid roadFieldGrid(const CWorkSystem& area);

/**
 * As above for area `index` of the room: a lane has no direction either when
 * its road would run more nearly across its carriageway's road than along it
 * (the carriageway's own observer telling that one); its observer stands beside
 * the road. A lane whose carriageway has no direction keeps its own.
 */
[[nodiscard]] RoadFieldGrid roadFieldGrid(const CRoom& room, std::size_t index);

/**
 * Returns the line of points along the road that lies nearest the field's
 * luminance observer across the road: the centre line of the observer's
 * lane (its camera stands there). 0 for a field without points across.
 */
[[nodiscard]] std::size_t observerLine(const CWorkSystem& area, const RoadFieldGrid& grid);

/**
 * The longitudinal uniformity of a road field: the least road luminance over
 * the largest along the observer's centre line (a field of one line has that
 * line), points inside obstacles left out; 0 when the line has no point or
 * no light; CPointCalc::kNotComputed when the field's direction cannot be told.
 */
[[nodiscard]] double longitudinalUniformity(const CWorkSystem& area);

/** As above, along the rows of the grid given (one that knows the room's luminaire rows). */
[[nodiscard]] double longitudinalUniformity(const CWorkSystem& area, const RoadFieldGrid& grid);

} // namespace kzev
