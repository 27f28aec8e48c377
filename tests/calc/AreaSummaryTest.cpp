#include "calc/AreaSummary.h"
#include "model/CRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace kzev::test {
namespace {

// An area of rows × columns points whose horizontal value (6) is given per point.
CWorkSystem areaWithHorizontal(std::int32_t rows, std::int32_t columns, const std::vector<double>& values)
{
    CWorkSystem area;
    area.m_count1 = rows;
    area.m_count2 = columns;
    area.m_points.resize(values.size());
    for (std::size_t p = 0; p < values.size(); ++p)
        area.m_points[p].value(CPointCalc::kHorizontal) = values[p];
    return area;
}

TEST(AreaSummary, MinimumMaximumMeanAndUniformityPerSlot)
{
    CWorkSystem area = areaWithHorizontal(2, 2, { 100.0, 200.0, 300.0, 400.0 });
    for (std::size_t p = 0; p < 4; ++p) {
        CPointCalc& point = area.m_points[p];
        point.value(CPointCalc::kCylindrical) = 10.0 * static_cast<double>(p + 1);
        point.value(CPointCalc::kCamera) = 5.0;
        point.value(CPointCalc::kUgr) = 15.0 + static_cast<double>(p);
        point.value(CPointCalc::kGr) = 40.0 - static_cast<double>(p);
        point.value(CPointCalc::kDirectMaintained) = 80.0;
        point.value(CPointCalc::kReflectedMaintained) = 20.0;
        point.value(CPointCalc::kDirectInitial) = 100.0;
        point.value(CPointCalc::kReflectedInitial) = 25.0;
    }
    area.m_min[CWorkSystem::kSlotFifteenth] = 7.0;

    summarizeArea(area);

    struct Row {
        const char* name;
        int slot;
        double min, max, mean;
    };
    const Row rows[] = {
        { "horizontal", CWorkSystem::kSlotHorizontal, 100.0, 400.0, 250.0 },
        { "cylindrical", CWorkSystem::kSlotCylindrical, 10.0, 40.0, 25.0 },
        { "camera", CWorkSystem::kSlotCamera, 5.0, 5.0, 5.0 },
        { "UGR", CWorkSystem::kSlotUgr, 15.0, 18.0, 16.5 },
        { "unlit X+", CWorkSystem::kSlotVerticalXPlus, 0.0, 0.0, 0.0 },
    };
    for (const Row& row : rows) {
        const auto slot = static_cast<std::size_t>(row.slot);
        EXPECT_DOUBLE_EQ(area.m_min[slot], row.min) << row.name;
        EXPECT_DOUBLE_EQ(area.m_max[slot], row.max) << row.name;
        EXPECT_DOUBLE_EQ(area.m_avg[slot], row.mean) << row.name;
    }
    EXPECT_DOUBLE_EQ(area.m_grMin, 37.0);
    EXPECT_DOUBLE_EQ(area.m_grMax, 40.0);
    EXPECT_DOUBLE_EQ(area.m_grAverage, 38.5);
    EXPECT_DOUBLE_EQ(area.m_uniformity, 100.0 / 250.0);
    EXPECT_DOUBLE_EQ(area.m_maintenanceRatio, 100.0 / 125.0);
    EXPECT_EQ(area.m_min[CWorkSystem::kSlotFifteenth], 7.0) << "slot 14 is not the summary's";
}

TEST(AreaSummary, PointsInsideObstaclesAreLeftOut)
{
    CWorkSystem area = areaWithHorizontal(1, 3, { 0.0, 300.0, 500.0 });
    area.m_points[0].m_off = 1; // dark, but inside a box

    summarizeArea(area);

    EXPECT_DOUBLE_EQ(area.m_min[CWorkSystem::kSlotHorizontal], 300.0);
    EXPECT_DOUBLE_EQ(area.m_avg[CWorkSystem::kSlotHorizontal], 400.0);
    EXPECT_DOUBLE_EQ(area.m_uniformity, 0.75);
}

TEST(AreaSummary, AreasWithoutCountedPointsKeepTheResetSummaryAndTheNextAreaFollows)
{
    CRoom room;
    room.m_workSystems.clear();
    CWorkSystem allHidden = areaWithHorizontal(1, 2, { 100.0, 200.0 });
    for (CPointCalc& p : allHidden.m_points)
        p.m_off = 1;
    CWorkSystem noPoints = areaWithHorizontal(0, 0, {});
    CWorkSystem lit = areaWithHorizontal(1, 2, { 100.0, 300.0 });
    for (CWorkSystem* area : { &allHidden, &noPoints }) {
        area->m_uniformity = 0.8; // from an earlier calculation
        area->m_maintenanceRatio = 0.7;
        room.m_workSystems.push_back(*area);
    }
    room.m_workSystems.push_back(lit);

    computeIlluminance(room, ProjectType::Interior);

    for (std::size_t i = 0; i < 2; ++i) {
        const CWorkSystem& area = room.m_workSystems[i];
        EXPECT_EQ(area.m_min[CWorkSystem::kSlotHorizontal], 1e10) << i;
        EXPECT_EQ(area.m_max[CWorkSystem::kSlotHorizontal], 0.0) << i;
        EXPECT_EQ(area.m_avg[CWorkSystem::kSlotHorizontal], 0.0) << i;
        EXPECT_EQ(area.m_grMin, 1e10) << i;
        EXPECT_EQ(area.m_uniformity, 0.0) << i << ": no uniformity of an earlier calculation";
        EXPECT_EQ(area.m_maintenanceRatio, 0.7) << i;
    }
    EXPECT_DOUBLE_EQ(room.m_workSystems[2].m_avg[CWorkSystem::kSlotHorizontal], 200.0);
    EXPECT_DOUBLE_EQ(room.m_workSystems[2].m_uniformity, 0.5);
}

TEST(AreaSummary, SwitchedOffAndOtherModeAreasAreSummarisedToo)
{
    CRoom room;
    room.m_workSystems = { areaWithHorizontal(1, 1, { 120.0 }) };
    room.m_workSystems[0].m_excluded = 1;
    room.m_workSystems[0].m_modeIndex = 5;

    computeIlluminance(room, ProjectType::Interior);

    EXPECT_DOUBLE_EQ(room.m_workSystems[0].m_avg[CWorkSystem::kSlotHorizontal], 120.0);
}

TEST(AreaSummary, UniformityAndMaintenanceRatioOfADarkArea)
{
    CWorkSystem area = areaWithHorizontal(1, 2, { 0.0, 0.0015 });
    area.m_uniformity = 0.6;
    area.m_points[0].value(CPointCalc::kDirectInitial) = 0.0001;

    summarizeArea(area);

    EXPECT_EQ(area.m_uniformity, 0.0) << "mean 0.00075 is no light to be uniform";
    EXPECT_EQ(area.m_maintenanceRatio, 0.0) << "initial sum 0.0001 or less";
}

TEST(AreaSummary, DaylightSwitchesShapeTheHorizontalValue)
{
    struct Case {
        const char* name;
        std::int32_t artificialOff;
        std::int32_t addDaylight;
        double expected;
    };
    const Case cases[] = {
        { "artificial only", 0, 0, 300.0 },
        { "artificial and daylight", 0, 1, 300.0 + 2.0 * 20000.0 * 0.01 },
        { "daylight only", 1, 1, 2.0 * 20000.0 * 0.01 },
        { "neither", 1, 0, 0.0 },
    };
    for (const Case& c : cases) {
        CWorkSystem area = areaWithHorizontal(1, 1, { 300.0 });
        area.m_points[0].value(CPointCalc::kDaylightFactor) = 2.0;
        area.m_viewSettings.m_artificialOff = c.artificialOff;
        area.m_viewSettings.m_addDaylight = c.addDaylight;
        summarizeArea(area);
        EXPECT_DOUBLE_EQ(area.m_avg[CWorkSystem::kSlotHorizontal], c.expected) << c.name;
    }
}

// A road field of rows × columns points with the road luminance given per point.
CWorkSystem roadField(std::int32_t rows, std::int32_t columns, const std::vector<double>& luminance)
{
    CWorkSystem area = areaWithHorizontal(rows, columns, std::vector<double>(luminance.size(), 10.0));
    area.m_quantityCode = 141;
    for (std::size_t p = 0; p < luminance.size(); ++p)
        area.m_points[p].value(CPointCalc::kRoadLuminance) = luminance[p];
    return area;
}

TEST(AreaSummary, RoadFieldUniformitiesAreOfLuminance)
{
    // Three rows along the road (x), three lines across it at y 0, 1 and 2 m:
    //   line y 0: 1.5, 1.2, 2.5   line y 1: 2.0, 1.0, 3.0   line y 2: 1.8, 1.4, 2.6
    const std::vector<double> byRows { 1.5, 2.0, 1.8, 1.2, 1.0, 1.4, 2.5, 3.0, 2.6 };
    std::vector<double> byLines(byRows.size());
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j)
            byLines[j * 3 + i] = byRows[i * 3 + j];
    }
    struct Case {
        const char* name;
        double observerY;
        bool acrossFirst; // the points listed line by line across the road
        double ul;        // least over largest on the observer's line
    };
    const Case cases[] = {
        { "observer on the middle line", 1.0, false, 1.0 / 3.0 },
        { "observer on the first line", 0.1, false, 1.2 / 2.5 },
        { "observer on the last line", 1.9, false, 1.4 / 2.6 },
        // Listed across first, the road runs along y: the observer stands beside it.
        { "listed across the road first", 1.0, true, CPointCalc::kNotComputed },
    };
    for (const Case& c : cases) {
        CWorkSystem area = roadField(3, 3, c.acrossFirst ? byLines : byRows);
        area.m_step1 = c.acrossFirst ? CVector { 0.0, 1.0, 0.0 } : CVector { 1.0, 0.0, 0.0 };
        area.m_step2 = c.acrossFirst ? CVector { 1.0, 0.0, 0.0 } : CVector { 0.0, 1.0, 0.0 };
        area.m_origin = { 0.0, 0.0, 0.0 };
        area.m_cameraPosition = { -60.0, c.observerY, 1.5 };

        summarizeArea(area);

        EXPECT_DOUBLE_EQ(area.m_longitudinalUniformity, c.ul) << c.name;
        const double mean = (1.5 + 2.0 + 1.8 + 1.2 + 1.0 + 1.4 + 2.5 + 3.0 + 2.6) / 9.0;
        EXPECT_DOUBLE_EQ(area.m_uniformity, 1.0 / mean) << c.name;
    }
}

TEST(AreaSummary, TurnedLaneTakesItsCentreLineAlongItsOwnDirection)
{
    // A lane turned by 30 degrees about its first point: three rows 1 m apart along it, three lines 1 m
    // apart across it, its observer 60 m before it on the middle line. Only the middle line varies
    // (1, 2, 1.5 along the lane): Ul = 1 / 2, whereas either edge line would give 1.
    const double turn = std::numbers::pi / 6.0;
    const CVector along { std::cos(turn), std::sin(turn), 0.0 };
    const CVector across { -std::sin(turn), std::cos(turn), 0.0 };
    const double middle[] = { 1.0, 2.0, 1.5 };
    for (const bool acrossFirst : { false, true }) {
        CWorkSystem area = roadField(3, 3, std::vector<double>(9, 1.0));
        area.m_origin = { 0.0, 0.0, 0.0 };
        area.m_step1 = acrossFirst ? across : along;
        area.m_step2 = acrossFirst ? along : across;
        for (std::size_t i = 0; i < 3; ++i)
            area.m_points[acrossFirst ? 3 + i : i * 3 + 1].value(CPointCalc::kRoadLuminance) = middle[i];
        area.m_cameraPosition = across - 60.0 * along + CVector { 0.0, 0.0, 1.5 };

        summarizeArea(area);

        // Listed across first, the lane's road runs across it: its observer stands beside that road.
        EXPECT_DOUBLE_EQ(area.m_longitudinalUniformity, acrossFirst ? CPointCalc::kNotComputed : 0.5)
            << (acrossFirst ? "across first" : "along first");
    }
}

TEST(AreaSummary, RoadFieldOfOneLineTakesItAsItsCentreLine)
{
    struct Case {
        const char* name;
        std::int32_t count1, count2;
        CVector step1, step2;
        CVector observer;
    };
    const Case cases[] = {
        { "three rows of one point", 3, 1, { 1.0, 0.0, 0.0 }, { 0.0, 1.0, 0.0 }, { -60.0, 0.5, 1.5 } },
        { "three rows of one point along y", 3, 1, { 0.0, 1.0, 0.0 }, { 1.0, 0.0, 0.0 }, { 0.5, -60.0, 1.5 } },
    };
    for (const Case& c : cases) {
        CWorkSystem area = roadField(c.count1, c.count2, { 1.0, 2.0, 3.0 });
        area.m_step1 = c.step1;
        area.m_step2 = c.step2;
        area.m_cameraPosition = c.observer;

        summarizeArea(area);

        EXPECT_DOUBLE_EQ(area.m_longitudinalUniformity, 1.0 / 3.0) << c.name;
        EXPECT_DOUBLE_EQ(area.m_uniformity, 0.5) << c.name;
    }
}

// A road room: carriageway 0, then lanes; every field 2 × 1 points along x, its observer 60 m before it.
CRoom roadRoom(std::int32_t lanes1, std::int32_t lanes2, const std::vector<std::vector<double>>& fields)
{
    CRoom room;
    room.m_roadLanes1 = lanes1;
    room.m_roadLanes2 = lanes2;
    room.m_workSystems.clear();
    for (const auto& luminance : fields) {
        room.m_workSystems.push_back(roadField(2, 1, luminance));
        room.m_workSystems.back().m_cameraPosition = { -60.0, 0.0, 1.5 };
    }
    return room;
}

TEST(AreaSummary, LanesMergeIntoTheirCarriagewayPointByPoint)
{
    CRoom room = roadRoom(2, 0, { { 5.0, 5.0 }, { 2.0, 4.0 }, { 3.0, 1.0 }, { 0.5, 0.5 } });

    computeIlluminance(room, ProjectType::Roads);

    const CWorkSystem& carriageway = room.m_workSystems[0];
    EXPECT_EQ(carriageway.m_points[0].value(CPointCalc::kRoadLuminance), 2.0);
    EXPECT_EQ(carriageway.m_points[1].value(CPointCalc::kRoadLuminance), 1.0);
    EXPECT_EQ(room.m_workSystems[3].m_points[0].value(CPointCalc::kRoadLuminance), 0.5) << "not a lane of the road";
    EXPECT_DOUBLE_EQ(carriageway.m_min[CWorkSystem::kSlotRoadLuminance], 1.0);
}

// How a field lists its points over the same places.
enum class Listing { AlongFirst, FromTheEnd, FromTheFarEdge };

// A road field over x = x0 .. x0 + rows - 1 along the road and y = 0, 1, 2 across it, listed as said,
// whose road luminance at each place is `luminance` of it.
CWorkSystem fieldOverPlaces(Listing listing, double x0, std::int32_t rows,
    const std::function<double(const CVector&)>& luminance)
{
    CWorkSystem area;
    area.m_quantityCode = 141;
    const CVector along { 1.0, 0.0, 0.0 };
    const CVector across { 0.0, 1.0, 0.0 };
    area.m_origin = { listing == Listing::FromTheEnd ? x0 + rows - 1 : x0, listing == Listing::FromTheFarEdge ? 2.0 : 0.0,
        0.0 };
    area.m_step1 = listing == Listing::FromTheEnd ? -1.0 * along : along;
    area.m_step2 = listing == Listing::FromTheFarEdge ? -1.0 * across : across;
    area.m_count1 = rows;
    area.m_count2 = 3;
    area.m_points.resize(static_cast<std::size_t>(area.m_count1 * area.m_count2));
    // Its observer before it on the road's line: a lane without a direction would give its carriageway nothing.
    area.m_cameraPosition = { -60.0, 1.0, 1.5 };
    for (std::int32_t i = 0; i < area.m_count1; ++i) {
        for (std::int32_t j = 0; j < area.m_count2; ++j) {
            CPointCalc& point = area.m_points[static_cast<std::size_t>(i * area.m_count2 + j)];
            point.value(CPointCalc::kHorizontal) = 10.0;
            point.value(CPointCalc::kRoadLuminance) = luminance(area.PointPosition(i, j));
        }
    }
    return area;
}

TEST(AreaSummary, LanesMergeIntoTheirCarriagewayByPlaceWhateverTheirListing)
{
    // A carriageway of two rows (x 0 and 1) and three lines (y 0, 1, 2), and its three lanes over the same
    // places, each listed its own way. Lane 1 has a row more, at x -1, where the carriageway has no point.
    CRoom room;
    room.m_roadLanes1 = 3;
    room.m_roadLanes2 = 0;
    room.m_workSystems = {
        fieldOverPlaces(Listing::AlongFirst, 0.0, 2, [](const CVector&) { return 9.0; }),
        fieldOverPlaces(Listing::AlongFirst, -1.0, 3, [](const CVector& p) { return p.x < -0.5 ? 0.1 : 1.0 + p.y; }),
        fieldOverPlaces(Listing::FromTheEnd, 0.0, 2, [](const CVector& p) { return 3.5 - p.y + p.x; }),
        fieldOverPlaces(Listing::FromTheFarEdge, 0.0, 2, [](const CVector& p) { return 1.2 + p.x; }),
    };

    computeIlluminance(room, ProjectType::Roads);

    // The least of the lanes at each place, by hand:
    //   x 0: y 0 min(1, 3.5, 1.2) = 1, y 1 min(2, 2.5, 1.2) = 1.2, y 2 min(3, 1.5, 1.2) = 1.2
    //   x 1: y 0 min(1, 4.5, 2.2) = 1, y 1 min(2, 3.5, 2.2) = 2,   y 2 min(3, 2.5, 2.2) = 2.2
    const double expected[] = { 1.0, 1.2, 1.2, 1.0, 2.0, 2.2 };
    const CWorkSystem& carriageway = room.m_workSystems[0];
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(carriageway.m_points[k].value(CPointCalc::kRoadLuminance), expected[k]) << "point " << k;
    EXPECT_DOUBLE_EQ(carriageway.m_avg[CWorkSystem::kSlotRoadLuminance], 8.6 / 6.0);
}

TEST(AreaSummary, SecondCarriagewayTakesItsOwnLanes)
{
    // N1 = 1, N2 = 1: area 0, area 1, lane of the first (2), lane of the second (3).
    CRoom room = roadRoom(1, 1, { { 5.0, 5.0 }, { 6.0, 6.0 }, { 4.0, 4.5 }, { 3.0, 7.0 } });
    EXPECT_EQ(roadLanePairs(room), (std::vector<std::pair<std::size_t, std::size_t>> { { 2, 0 }, { 3, 1 } }));

    computeIlluminance(room, ProjectType::Roads);

    EXPECT_EQ(room.m_workSystems[0].m_points[1].value(CPointCalc::kRoadLuminance), 4.5);
    EXPECT_EQ(room.m_workSystems[1].m_points[0].value(CPointCalc::kRoadLuminance), 3.0);
    EXPECT_EQ(room.m_workSystems[1].m_points[1].value(CPointCalc::kRoadLuminance), 6.0);
}

TEST(AreaSummary, LaneCountsBeyondTheFieldsAreSkipped)
{
    CRoom room = roadRoom(5, 0, { { 5.0, 5.0 }, { 2.0, 4.0 } });
    EXPECT_EQ(roadLanePairs(room).size(), 1u);
}

TEST(AreaSummary, InteriorProjectsNeverMergeLanes)
{
    CRoom room = roadRoom(2, 0, { { 5.0, 5.0 }, { 2.0, 4.0 }, { 3.0, 1.0 } });
    room.m_workSystems[0].m_thresholdIncrement = 9.0;

    computeIlluminance(room, ProjectType::Interior);

    EXPECT_EQ(room.m_workSystems[0].m_points[0].value(CPointCalc::kRoadLuminance), 5.0);
    // TI is a figure of road projects: none here, rather than a figure no pass computed.
    EXPECT_TRUE(CPointCalc::IsNotComputed(room.m_workSystems[0].m_thresholdIncrement));
}

TEST(AreaSummary, FieldsNoPassReachedHoldNoThresholdIncrement)
{
    // Area 0 and 1 the carriageways, 2 and 3 their lanes; only carriageway 0 asks for TI.
    CRoom room = roadRoom(1, 1, { { 5.0, 5.0 }, { 6.0, 6.0 }, { 4.0, 4.5 }, { 3.0, 7.0 } });
    for (CWorkSystem& area : room.m_workSystems)
        area.m_thresholdIncrement = 4.0; // a stale figure of an earlier calculation
    room.m_workSystems[0].m_tiFlag = 1;
    const ThresholdIncrementPass ti = [](const CRoom&, CWorkSystem& area) { area.m_thresholdIncrement = 7.5; };

    computeIlluminance(room, ProjectType::Roads, ti);

    EXPECT_EQ(room.m_workSystems[0].m_thresholdIncrement, 7.5);
    for (std::size_t k : { 1u, 2u, 3u })
        EXPECT_TRUE(CPointCalc::IsNotComputed(room.m_workSystems[k].m_thresholdIncrement)) << "area " << k;

    // Without a pass nothing is computed anywhere, and no figure stands for it.
    computeIlluminance(room, ProjectType::Roads);
    for (const CWorkSystem& area : room.m_workSystems)
        EXPECT_TRUE(CPointCalc::IsNotComputed(area.m_thresholdIncrement)) << area.m_name;
}

TEST(AreaSummary, RoadFiguresOfTheLanesGatherIntoTheCarriageway)
{
    CRoom room = roadRoom(2, 0, { { 5.0, 5.0 }, { 2.0, 4.0 }, { 3.0, 1.0 } });
    for (CWorkSystem& area : room.m_workSystems)
        area.m_tiFlag = 1;
    room.m_workSystems[0].m_tiFlag = 0;
    std::vector<const CWorkSystem*> asked;
    const ThresholdIncrementPass ti = [&](const CRoom&, CWorkSystem& area) {
        asked.push_back(&area);
        area.m_thresholdIncrement = &area == &room.m_workSystems[1] ? 12.0 : 8.0;
    };

    computeIlluminance(room, ProjectType::Roads, ti);

    EXPECT_EQ(asked.size(), 2u) << "only fields with the TI flag";
    const CWorkSystem& carriageway = room.m_workSystems[0];
    EXPECT_EQ(carriageway.m_thresholdIncrement, 12.0) << "the largest";
    // Merged carriageway 2, 1 (2/3), lane 1: 2, 4 (2/3), lane 2: 3, 1 (1/2).
    EXPECT_DOUBLE_EQ(carriageway.m_uniformity, 0.5) << "the smallest";
}

TEST(AreaSummary, CarriagewayTakesTheLowestLongitudinalUniformityOfItsLanes)
{
    // Two rows along the road, two lines across (y 0 and 1). Each lane's observer stands on its own line:
    // lane 1 on y 0 (2, 4: Ul 0.5), lane 2 on y 1 (3, 3.6: Ul 5/6). The merged carriageway, its observer
    // on y 0, holds 2, 3 there (2/3): a figure of no lane.
    CRoom room = roadRoom(2, 0, { { 5.0, 5.0, 5.0, 5.0 }, { 2.0, 4.0, 4.0, 5.0 }, { 3.0, 3.0, 3.0, 3.6 } });
    for (CWorkSystem& area : room.m_workSystems) {
        area.m_count1 = 2;
        area.m_count2 = 2;
        area.m_origin = { 0.0, 0.0, 0.0 };
        area.m_cameraPosition = { -60.0, 0.0, 1.5 }; // before the field, along x
    }
    room.m_workSystems[2].m_cameraPosition.y = 1.0;

    computeIlluminance(room, ProjectType::Roads);
    EXPECT_DOUBLE_EQ(room.m_workSystems[1].m_longitudinalUniformity, 0.5);
    EXPECT_DOUBLE_EQ(room.m_workSystems[2].m_longitudinalUniformity, 3.0 / 3.6);
    EXPECT_DOUBLE_EQ(room.m_workSystems[0].m_longitudinalUniformity, 0.5) << "its lanes' lowest";

    // A lane whose figures are not of the lighting as it is gives the carriageway nothing.
    room.m_workSystems[1].m_resultsStale = 1;
    computeIlluminance(room, ProjectType::Roads);
    EXPECT_DOUBLE_EQ(room.m_workSystems[0].m_longitudinalUniformity, 3.0 / 3.6);
}

TEST(AreaSummary, ALaneNotCurrentGivesItsCarriagewayNothing)
{
    // Lane 1 took no part in a run after the lighting changed: its points were cleared. Lane 2 was computed.
    CRoom room = roadRoom(2, 0, { { 5.0, 5.0 }, { 0.0, 0.0 }, { 3.0, 2.0 } });
    room.m_workSystems[1].m_resultsStale = 1;
    for (CPointCalc& point : room.m_workSystems[1].m_points)
        point.value(CPointCalc::kHorizontal) = 0.0;
    for (CWorkSystem& area : room.m_workSystems)
        area.m_tiFlag = 1;
    // The carriageway 6 %, lane 2 8 %; lane 1 would get 20 % were it asked.
    const double figures[] = { 6.0, 20.0, 8.0 };
    const ThresholdIncrementPass ti = [&](const CRoom&, CWorkSystem& area) {
        area.m_thresholdIncrement = figures[static_cast<std::size_t>(&area - room.m_workSystems.data())];
    };

    computeIlluminance(room, ProjectType::Roads, ti);

    const CWorkSystem& carriageway = room.m_workSystems[0];
    EXPECT_EQ(carriageway.m_points[1].value(CPointCalc::kRoadLuminance), 2.0);
    EXPECT_DOUBLE_EQ(carriageway.m_uniformity, 2.0 / 2.5) << "lane 2's, the dark lane 1 counts for nothing";
    EXPECT_EQ(carriageway.m_thresholdIncrement, 8.0) << "lane 2's, above the carriageway's own";
    EXPECT_TRUE(CPointCalc::IsNotComputed(room.m_workSystems[1].m_thresholdIncrement))
        << "no TI of figures not current";
}

TEST(AreaSummary, ALaneOfAnotherModeGivesItsCarriagewayNothingAndIsNoted)
{
    // The carriageway 5, 4 (U0 0.889); its lane 2, 4 in the night mode.
    CRoom room = roadRoom(1, 0, { { 5.0, 4.0 }, { 2.0, 4.0 } });
    room.m_workSystems[1].m_modeIndex = 1;
    for (CWorkSystem& area : room.m_workSystems)
        area.m_tiFlag = 1;
    const ThresholdIncrementPass ti = [&](const CRoom&, CWorkSystem& area) {
        area.m_thresholdIncrement = &area == &room.m_workSystems[0] ? 6.0 : 20.0;
    };

    const RoadSummaryNotes notes = computeIlluminance(room, ProjectType::Roads, ti);

    const CWorkSystem& carriageway = room.m_workSystems[0];
    EXPECT_EQ(carriageway.m_points[0].value(CPointCalc::kRoadLuminance), 5.0);
    EXPECT_DOUBLE_EQ(carriageway.m_uniformity, 4.0 / 4.5) << "its own";
    EXPECT_EQ(carriageway.m_thresholdIncrement, 6.0) << "its own";
    EXPECT_EQ(notes.lanesOfOtherMode, (std::vector<std::pair<std::size_t, std::size_t>> { { 1, 0 } }));
}

} // namespace
} // namespace kzev::test
