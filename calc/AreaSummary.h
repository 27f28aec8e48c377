#pragma once

#include "calc/MaintenanceFactor.h"
#include "calc/RoadFieldGrid.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class CRoom;
class CWorkSystem;

namespace kzev {

/** Fills the threshold increment of one road field (the road-lighting glare pass). */
using ThresholdIncrementPass = std::function<void(const CRoom& room, CWorkSystem& area)>;

/**
 * Returns the (lane field, carriageway field) index pairs of a road room:
 * the N1 lanes of the first carriageway go into area 0, the N2 lanes of the
 * second into area 1 (area 0 when the first has no lanes). Pairs naming an
 * area the room does not have are left out.
 */
[[nodiscard]] std::vector<std::pair<std::size_t, std::size_t>> roadLanePairs(const CRoom& room);

/**
 * Whether the lane gives its carriageway its points and ratios: only when its
 * figures are current, of the carriageway's own mode, and its road's direction
 * can be told (RoadFieldGrid, in its room).
 */
[[nodiscard]] bool laneGivesFigures(const CRoom& room, std::size_t lane, std::size_t carriageway);

/**
 * Gives every point of a carriageway field the least road luminance at the
 * same place over its lane fields whose figures are current and of its own
 * mode, however each field lists its points; a lane point at no place of the
 * carriageway, or inside an obstacle, gives nothing.
 */
void mergeRoadLanes(CRoom& room);

/**
 * Fills the area's summary from its points: minimum, maximum and mean per
 * summary slot and of GR, the maintenance ratio Z, the uniformity and, for a
 * road field, the luminance uniformity and the longitudinal uniformity (the
 * least over the largest road luminance on the centre line of the observer's
 * lane).
 * Points inside obstacles are left out. When a counted point's UGR (or GR)
 * is not computed, so are the area's UGR (or GR) figures. An area without a counted point keeps
 * the reset summary (minima 1e10, maxima and means 0) and a uniformity of 0.
 */
void summarizeArea(CWorkSystem& area);

/** A road field with current figures whose direction cannot be told: no Ul nor TI of its own. */
struct UndirectedField {
    std::size_t area = 0;
    RoadFieldFault fault = RoadFieldFault::noFirstStep;
    /** The carriageway a lane would run across (RoadFieldFault::acrossCarriageway). */
    std::size_t carriageway = 0;
    /** Whether it would add a TI of its own (a carriageway's TI then is none, its lanes' not being all of it). */
    bool ownTi = false;
};

/** What the summaries of a road room found that the calculation log tells. */
struct RoadSummaryNotes {
    std::vector<UndirectedField> undirectedFields;
    /** (lane, carriageway) pairs of different modes: the lane gives its carriageway nothing. */
    std::vector<std::pair<std::size_t, std::size_t>> lanesOfOtherMode;
    /** (lane, carriageway) pairs of a current lane of its mode without a direction: the carriageway has no Ul nor TI. */
    std::vector<std::pair<std::size_t, std::size_t>> lanesWithoutDirection;
};

/**
 * The summaries of every visual-task area of the room, whatever its mode or
 * switched-off flag. A road project first merges the lanes into the
 * carriageways, and afterwards computes the threshold increment of the fields
 * that ask for it and hold figures of the lighting as it is (through the pass
 * given) and gathers the road figures of the lanes that give figures
 * (laneGivesFigures) into the carriageways: the lowest U0, the highest TI and
 * the lowest Ul (a carriageway without such a lane keeps its own Ul, one with
 * such a lane without Ul has none). A current lane of the carriageway's mode
 * whose direction cannot be told gives it nothing and leaves it no Ul nor TI,
 * which it would have given; so does a carriageway without a direction that
 * would have added its own TI. A field whose threshold increment or Ul nothing
 * computed holds CPointCalc::kNotComputed.
 */
RoadSummaryNotes computeIlluminance(
    CRoom& room, ProjectType projectType, const ThresholdIncrementPass& thresholdIncrement = {});

/**
 * Writes the notes into the calculation log, one line each, naming the fields;
 * a field without a direction is said to have what its summary shows (a Ul or
 * TI from its lanes) and no other figure.
 */
void logRoadSummaryNotes(const CRoom& room, const RoadSummaryNotes& notes);

} // namespace kzev
