#include "calc/AreaSummary.h"

#include "calc/PointAtPlace.h"
#include "calc/RoadFieldGrid.h"
#include "model/CRoom.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace kzev {

namespace {

constexpr double kResetMinimum = 1e10;
constexpr int kSummedSlots = 14; // slot 14 is never written here

// The point value each summary slot takes; slot 5 is the horizontal value h.
constexpr std::array<int, kSummedSlots> kSlotValues { CPointCalc::kVerticalXPlus, CPointCalc::kVerticalXMinus,
    CPointCalc::kVerticalYPlus, CPointCalc::kVerticalYMinus, CPointCalc::kHorizontalZPlus, CPointCalc::kHorizontal,
    CPointCalc::kCylindrical, CPointCalc::kCamera, CPointCalc::kSpherical, CPointCalc::kNormalPlus,
    CPointCalc::kNormalMinus, CPointCalc::kEleventh, CPointCalc::kUgr, CPointCalc::kRoadLuminance };

constexpr std::int32_t kRoadLuminanceCode = 141;
constexpr int kLaneOfOtherModeId = 63808;
constexpr int kNotComputedId = 63813;
constexpr int kFromLanesId = 63814;
constexpr int kLaneWithoutDirectionId = 63815;
constexpr int kUlFromLanesId = 63816;
constexpr int kTiFromLanesId = 63817;

// The log's line for a road field without a direction, one for each reason: it names the field whose observer
// it judges and says where he must stand, or, when he looks along a road the field lists across, how to list it.
int undirectedFieldLine(RoadFieldFault fault)
{
    switch (fault) {
    case RoadFieldFault::observerOnField:
        return 63809;
    case RoadFieldFault::observerBesideRoad:
        return 63810;
    case RoadFieldFault::fieldListedAcross:
        return 63818;
    case RoadFieldFault::acrossCarriageway:
        return 63812;
    case RoadFieldFault::none:
    case RoadFieldFault::noFirstStep:
        break;
    }
    return 63807;
}

// Whether the lane's figures are of the lighting as it is and of its carriageway's mode.
bool laneIsCurrentOfMode(const CRoom& room, std::size_t lane, std::size_t carriageway)
{
    const CWorkSystem& source = room.m_workSystems[lane];
    return lane != carriageway && source.m_resultsStale != 1
        && source.m_modeIndex == room.m_workSystems[carriageway].m_modeIndex;
}

// The horizontal value with the area's daylight options applied.
double horizontalValue(const CWorkSystem& area, const CPointCalc& point)
{
    const CViewSettings& view = area.m_viewSettings;
    double h = view.m_artificialOff == 0 ? point.value(CPointCalc::kHorizontal) : 0.0;
    if (view.m_addDaylight == 1)
        h += point.value(CPointCalc::kDaylightFactor) * view.m_outdoorIlluminance * 0.01;
    return h;
}

void resetSummary(CWorkSystem& area)
{
    for (int k = 0; k < kSummedSlots; ++k) {
        area.m_min[static_cast<std::size_t>(k)] = kResetMinimum;
        area.m_max[static_cast<std::size_t>(k)] = 0.0;
        area.m_avg[static_cast<std::size_t>(k)] = 0.0;
    }
    area.m_grMin = kResetMinimum;
    area.m_grAverage = 0.0;
    area.m_grMax = 0.0;
}

} // namespace

std::vector<std::pair<std::size_t, std::size_t>> roadLanePairs(const CRoom& room)
{
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    const std::size_t count = room.m_workSystems.size();
    const std::int32_t n1 = room.m_roadLanes1;
    const std::int32_t n2 = room.m_roadLanes2;
    const auto add = [&](std::int64_t source, std::size_t target) {
        if (source >= 0 && static_cast<std::size_t>(source) < count && target < count)
            pairs.emplace_back(static_cast<std::size_t>(source), target);
    };
    const std::int64_t firstLane = n2 > 0 ? 2 : 1;
    for (std::int32_t i = 0; i < n1; ++i)
        add(firstLane + i, 0);
    const std::int64_t secondLane = n1 > 0 ? std::int64_t { n1 } + 2 : 1;
    const std::size_t secondTarget = n1 > 0 ? 1 : 0;
    for (std::int32_t i = 0; i < n2; ++i)
        add(secondLane + i, secondTarget);
    return pairs;
}

bool laneGivesFigures(const CRoom& room, std::size_t lane, std::size_t carriageway)
{
    return laneIsCurrentOfMode(room, lane, carriageway) && roadFieldGrid(room, lane).directionKnown;
}

void mergeRoadLanes(CRoom& room)
{
    for (const auto& [sourceIndex, targetIndex] : roadLanePairs(room)) {
        // A lane without figures of the lighting as it is, of another mode's lighting, or without a direction,
        // gives nothing.
        if (!laneGivesFigures(room, sourceIndex, targetIndex))
            continue;
        const CWorkSystem& source = room.m_workSystems[sourceIndex];
        CWorkSystem& target = room.m_workSystems[targetIndex];
        // By place: a lane may list the carriageway's points in another order, or hold others besides.
        const PointAtPlace carriagewayPoint(target);
        const auto perRow = static_cast<std::size_t>(std::max(source.m_count2, 0));
        for (std::size_t p = 0; perRow > 0 && p < source.m_points.size(); ++p) {
            // A point inside an obstacle has no luminance of this run.
            if (source.m_points[p].m_off == 1)
                continue;
            const std::optional<std::size_t> at = carriagewayPoint(source.PointPosition(
                static_cast<std::int32_t>(p / perRow), static_cast<std::int32_t>(p % perRow)));
            if (!at)
                continue;
            const double lane = source.m_points[p].value(CPointCalc::kRoadLuminance);
            double& carriageway = target.m_points[*at].value(CPointCalc::kRoadLuminance);
            if (lane < carriageway)
                carriageway = lane;
        }
    }
}

void summarizeArea(CWorkSystem& area)
{
    resetSummary(area);
    double maintainedSum = 0.0;
    double initialSum = 0.0;
    std::size_t counted = 0;
    bool ugrMissing = false;
    bool grMissing = false;
    for (const CPointCalc& point : area.m_points) {
        if (point.m_off == 1)
            continue;
        ugrMissing = ugrMissing || CPointCalc::IsNotComputed(point.value(CPointCalc::kUgr));
        grMissing = grMissing || CPointCalc::IsNotComputed(point.value(CPointCalc::kGr));
        for (int k = 0; k < kSummedSlots; ++k) {
            const std::size_t slot = static_cast<std::size_t>(k);
            const double v = k == CWorkSystem::kSlotHorizontal ? horizontalValue(area, point)
                                                                : point.value(kSlotValues[slot]);
            if (v < area.m_min[slot])
                area.m_min[slot] = v;
            if (v > area.m_max[slot])
                area.m_max[slot] = v;
            area.m_avg[slot] += v;
        }
        const double gr = point.value(CPointCalc::kGr);
        area.m_grMin = std::min(area.m_grMin, gr);
        area.m_grMax = std::max(area.m_grMax, gr);
        area.m_grAverage += gr;
        maintainedSum += point.value(CPointCalc::kDirectMaintained) + point.value(CPointCalc::kReflectedMaintained);
        initialSum += point.value(CPointCalc::kDirectInitial) + point.value(CPointCalc::kReflectedInitial);
        ++counted;
    }
    if (counted == 0) {
        // Nothing to summarise: no uniformity of an earlier calculation is left standing.
        area.m_uniformity = 0.0;
        area.m_longitudinalUniformity = 0.0;
        return;
    }

    const double n = static_cast<double>(counted);
    for (int k = 0; k < kSummedSlots; ++k)
        area.m_avg[static_cast<std::size_t>(k)] /= n;
    area.m_grAverage /= n;
    // A glare figure over points of which one has none is no figure at all.
    if (ugrMissing) {
        area.m_min[CWorkSystem::kSlotUgr] = CPointCalc::kNotComputed;
        area.m_max[CWorkSystem::kSlotUgr] = CPointCalc::kNotComputed;
        area.m_avg[CWorkSystem::kSlotUgr] = CPointCalc::kNotComputed;
    }
    if (grMissing) {
        area.m_grMin = CPointCalc::kNotComputed;
        area.m_grMax = CPointCalc::kNotComputed;
        area.m_grAverage = CPointCalc::kNotComputed;
    }

    area.m_maintenanceRatio = initialSum > 0.0001 ? maintainedSum / initialSum : 0.0;

    // A dark area has no uniformity; 0 rather than the figure of an earlier calculation.
    const double meanHorizontal = area.m_avg[CWorkSystem::kSlotHorizontal];
    area.m_uniformity = std::fabs(meanHorizontal) > 0.001 ? area.m_min[CWorkSystem::kSlotHorizontal] / meanHorizontal
                                                          : 0.0;

    if (area.m_quantityCode == kRoadLuminanceCode) {
        const double meanLuminance = area.m_avg[CWorkSystem::kSlotRoadLuminance];
        if (std::fabs(meanLuminance) > 0.001)
            area.m_uniformity = area.m_min[CWorkSystem::kSlotRoadLuminance] / meanLuminance;
        area.m_longitudinalUniformity = longitudinalUniformity(area);
    }
}

RoadSummaryNotes computeIlluminance(CRoom& room, ProjectType projectType, const ThresholdIncrementPass& thresholdIncrement)
{
    RoadSummaryNotes notes;
    const bool roads = projectType == ProjectType::Roads;
    if (roads)
        mergeRoadLanes(room);

    for (CWorkSystem& area : room.m_workSystems) {
        summarizeArea(area);
        // The threshold increment is a figure of road projects; elsewhere a road field has none rather than a 0.
        if (!roads)
            area.m_thresholdIncrement = CPointCalc::kNotComputed;
    }

    if (!roads)
        return notes;
    for (std::size_t k = 0; k < room.m_workSystems.size(); ++k) {
        CWorkSystem& area = room.m_workSystems[k];
        if (area.m_quantityCode != kRoadLuminanceCode || area.m_resultsStale == 1)
            continue;
        // A lane also lies along its carriageway's road.
        const RoadFieldGrid grid = roadFieldGrid(room, k);
        area.m_longitudinalUniformity = longitudinalUniformity(area, grid);
        if (grid.directionKnown)
            continue;
        UndirectedField field { k, grid.fault, 0, area.m_tiFlag != 0 };
        for (const auto& [lane, carriageway] : roadLanePairs(room)) {
            if (lane == k)
                field.carriageway = carriageway;
        }
        notes.undirectedFields.push_back(field);
    }
    // A field the pass does not reach (a lane, an area without the flag, no basis, figures not current) shows
    // that TI was not computed.
    for (CWorkSystem& area : room.m_workSystems) {
        area.m_thresholdIncrement = CPointCalc::kNotComputed;
        if (area.m_tiFlag != 0 && area.m_resultsStale != 1 && thresholdIncrement)
            thresholdIncrement(room, area);
    }
    // Ul is a lane's figure, on its centre line: a carriageway with lanes of the lighting as it is takes
    // their lowest, not one of its merged points; one such lane without Ul leaves it none. A lane whose
    // figures are not current, or are of another mode, gives nothing; one without a direction gives nothing
    // and leaves its carriageway no Ul nor TI, which it would have given.
    std::vector<double> lanesUl(room.m_workSystems.size(), -1.0);
    std::vector<bool> laneWithoutUl(room.m_workSystems.size(), false);
    std::vector<bool> laneUndirected(room.m_workSystems.size(), false);
    for (const auto& [sourceIndex, targetIndex] : roadLanePairs(room)) {
        const CWorkSystem& source = room.m_workSystems[sourceIndex];
        if (sourceIndex != targetIndex && source.m_modeIndex != room.m_workSystems[targetIndex].m_modeIndex)
            notes.lanesOfOtherMode.emplace_back(sourceIndex, targetIndex);
        if (!laneIsCurrentOfMode(room, sourceIndex, targetIndex))
            continue;
        if (!laneGivesFigures(room, sourceIndex, targetIndex)) {
            laneUndirected[targetIndex] = true;
            notes.lanesWithoutDirection.emplace_back(sourceIndex, targetIndex);
            continue;
        }
        CWorkSystem& target = room.m_workSystems[targetIndex];
        double& ul = lanesUl[targetIndex];
        if (CPointCalc::IsNotComputed(source.m_longitudinalUniformity))
            laneWithoutUl[targetIndex] = true;
        else
            ul = ul < 0.0 ? source.m_longitudinalUniformity : std::min(ul, source.m_longitudinalUniformity);
        target.m_uniformity = std::min(target.m_uniformity, source.m_uniformity);
        target.m_thresholdIncrement = std::max(target.m_thresholdIncrement, source.m_thresholdIncrement);
    }
    for (std::size_t k = 0; k < lanesUl.size(); ++k) {
        CWorkSystem& target = room.m_workSystems[k];
        if (laneWithoutUl[k] || laneUndirected[k])
            target.m_longitudinalUniformity = CPointCalc::kNotComputed;
        else if (lanesUl[k] >= 0.0)
            target.m_longitudinalUniformity = lanesUl[k];
        if (laneUndirected[k])
            target.m_thresholdIncrement = CPointCalc::kNotComputed;
    }
    // A carriageway without a direction whose own TI would have entered has none; its lanes' is not all of it.
    for (const UndirectedField& field : notes.undirectedFields) {
        if (field.ownTi)
            room.m_workSystems[field.area].m_thresholdIncrement = CPointCalc::kNotComputed;
    }
    return notes;
}

void logRoadSummaryNotes(const CRoom& room, const RoadSummaryNotes& notes)
{
    ICalcLog& log = *services().log;
    const auto name = [&room](std::size_t k) { return room.m_workSystems[k].m_name.c_str(); };
    for (const UndirectedField& field : notes.undirectedFields) {
        // The line says what the field's summary shows: a figure it shows came from its lanes.
        const CWorkSystem& area = room.m_workSystems[field.area];
        const bool ul = !CPointCalc::IsNotComputed(area.m_longitudinalUniformity);
        const bool ti = !CPointCalc::IsNotComputed(area.m_thresholdIncrement);
        const std::string what
            = loadString(ul ? (ti ? kFromLanesId : kUlFromLanesId) : (ti ? kTiFromLanesId : kNotComputedId));
        const std::string reason = loadString(undirectedFieldLine(field.fault));
        log.addLine(field.fault == RoadFieldFault::acrossCarriageway
                ? formatC(reason.c_str(), name(field.area), name(field.carriageway), what.c_str())
                : formatC(reason.c_str(), name(field.area), what.c_str()));
    }
    for (const auto& [lane, carriageway] : notes.lanesOfOtherMode) {
        const CWorkSystem& source = room.m_workSystems[lane];
        const CWorkSystem& target = room.m_workSystems[carriageway];
        log.addLine(formatC(loadString(kLaneOfOtherModeId).c_str(), source.m_name.c_str(),
            static_cast<long>(source.m_modeIndex) + 1, target.m_name.c_str(), static_cast<long>(target.m_modeIndex) + 1));
    }
    for (const auto& [lane, carriageway] : notes.lanesWithoutDirection)
        log.addLine(formatC(loadString(kLaneWithoutDirectionId).c_str(), name(carriageway), name(lane)));
}

} // namespace kzev
