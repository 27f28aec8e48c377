/*
 * Tests for tracing isolines through a grid of computed values on a work area, for loading that
 * grid, and for the helpers that style and label the lines. floorArea fills a CWorkSystem with
 * values from a function, gridOf runs it through test::ComputedRoom into an IsolineGrid, and
 * traceIsolines(grid, level) returns the lines as IsolinePoints in grid coordinates (u along i, v
 * along j). aboveOnTheRight checks the direction in which each line is walked. The later tests
 * check how values, obstructions and the plane come into the grid, and how pens, colours, labels
 * and level lists are chosen.
 */
#include "calc/IsolineGrid.h"
#include "calc/IsolineTracer.h"
#include "model/CRoom.h"
#include "support/ComputedRoom.h"
#include "model/CWorkSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kzev {
namespace {

// A floor area of ni × nj points 1 m apart whose horizontal illuminance is f(i, j).
CWorkSystem floorArea(int ni, int nj, const std::function<double(int, int)>& f)
{
    CWorkSystem area;
    area.m_origin = { 0.0, 0.0, 0.75 };
    area.m_step1 = { 1.0, 0.0, 0.0 };
    area.m_step2 = { 0.0, 1.0, 0.0 };
    area.m_count1 = ni;
    area.m_count2 = nj;
    // Points are stored with j running fastest, at index i * nj + j: with ni = 5, nj = 4, point
    // (2, 3) is entry 11. A 0 × 0 area gets no points at all.
    area.m_points.resize(static_cast<std::size_t>(ni * nj));
    for (int i = 0; i < ni; ++i)
        for (int j = 0; j < nj; ++j)
            area.m_points[static_cast<std::size_t>(i * nj + j)].value(CPointCalc::kHorizontal) = f(i, j);
    return area;
}

IsolineGrid gridOf(const CWorkSystem& area)
{
    IsolineGrid grid;
    // The grid is loaded from the results of a room computed from this area, so it holds only what
    // the load step takes from those results.
    grid.load(test::ComputedRoom(area).results());
    return grid;
}

// Whether the grid end above the level of each segment's first edge lies on the segment's right.
bool aboveOnTheRight(const IsolineGrid& grid, const Isoline& line, double level)
{
    for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
        const IsolinePoint& a = line.points[k];
        const IsolinePoint& b = line.points[k + 1];
        // Crossings on a row edge have a whole v, those on a column edge a whole u.
        const bool onColumn = a.v != std::floor(a.v);
        const int i = static_cast<int>(std::floor(a.u));
        const int j = static_cast<int>(std::floor(a.v));
        const int i2 = onColumn ? i : i + 1;
        const int j2 = onColumn ? j + 1 : j;
        // A value equal to the level counts as above it, so a crossing on a grid point takes that
        // point as the higher end.
        const bool firstAbove = grid.value(i, j) >= level;
        const double hu = firstAbove ? i : i2;
        const double hv = firstAbove ? j : j2;
        // Two-dimensional cross product of the segment a→b with the vector from a to the higher
        // end; negative means that end lies to the right. Example: a = (1.5, 0), b = (1.5, 1) and
        // higher end (2, 0) give 0 · 0 − 1 · 0.5 = −0.5.
        const double side = (b.u - a.u) * (hv - a.v) - (b.v - a.v) * (hu - a.u);
        // Zero fails as well, so a higher end lying on the segment's own line is not accepted.
        if (side >= 0.0)
            return false;
    }
    // A line of fewer than two points has no segment to check and passes.
    return true;
}

struct RampCase {
    const char* name;
    double level;
    double expectedU;
};

class LinearRamp : public ::testing::TestWithParam<RampCase> {};

// Values 100 × i: the isoline of level L is the straight line u = L / 100.
TEST_P(LinearRamp, GivesOneStraightLineAtTheLevelsPlace)
{
    const RampCase& c = GetParam();
    // The values run from 0 at i = 0 to 400 at i = 4 and do not change with j.
    const CWorkSystem area = floorArea(5, 4, [](int i, int) { return 100.0 * i; });
    const IsolineGrid grid = gridOf(area);

    // Level 150 falls between i = 1 (100) and i = 2 (200) in every row, at u = 1 + 50 / 100 = 1.5.
    const std::vector<Isoline> lines = traceIsolines(grid, c.level);

    ASSERT_EQ(lines.size(), 1u);
    const Isoline& line = lines[0];
    EXPECT_FALSE(line.closed);
    ASSERT_EQ(line.points.size(), 4u); // one crossing per row of points
    for (const IsolinePoint& p : line.points)
        EXPECT_NEAR(p.u, c.expectedU, 1e-6) << "at v = " << p.v;
    // From border to border, higher values on the right: walked towards +v.
    EXPECT_DOUBLE_EQ(line.points.front().v, 0.0);
    EXPECT_DOUBLE_EQ(line.points.back().v, 3.0);
    EXPECT_TRUE(aboveOnTheRight(grid, line, c.level));
}

// Each case's name becomes the name of its test instance.
INSTANTIATE_TEST_SUITE_P(Levels, LinearRamp,
    ::testing::Values(RampCase { "between_points", 150.0, 1.5 }, RampCase { "near_the_start", 10.0, 0.1 },
        RampCase { "near_the_end", 399.0, 3.99 },
        // Values lying exactly on the level keep the line on those points.
        RampCase { "on_grid_points", 100.0, 1.0 }, RampCase { "on_inner_grid_points", 300.0, 3.0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsolineTracer, LevelsOutsideTheRangeOfValuesDrawNothing)
{
    const IsolineGrid grid = gridOf(floorArea(5, 4, [](int i, int) { return 100.0 * i; }));

    // The ramp's values lie from 0 to 400, so −1 lies under all of them and 400.5 over all of
    // them.
    EXPECT_TRUE(traceIsolines(grid, -1.0).empty());
    EXPECT_TRUE(traceIsolines(grid, 400.5).empty());
}

// Rotationally symmetric bump with its top 100 at grid point (5, 5).
double bump(int i, int j)
{
    // The lowest value is −100, at the four corners, where (i − 5)² + (j − 5)² = 50.
    return 100.0 - 4.0 * ((i - 5) * (i - 5) + (j - 5) * (j - 5));
}

TEST(IsolineTracer, RadialBumpGivesOneClosedLoopPerLevel)
{
    const IsolineGrid grid = gridOf(floorArea(11, 11, bump));

    for (double level : { 30.0, 60.0, 90.0 }) {
        const std::vector<Isoline> lines = traceIsolines(grid, level);

        ASSERT_EQ(lines.size(), 1u) << level;
        const Isoline& loop = lines[0];
        EXPECT_TRUE(loop.closed);
        EXPECT_EQ(loop.points.front(), loop.points.back());
        // Closed around the top: every crossing lies at the level's radius,
        // within the error of linear interpolation between grid points.
        const double radius = std::sqrt((100.0 - level) / 4.0);
        for (const IsolinePoint& p : loop.points)
            EXPECT_NEAR(std::hypot(p.u - 5.0, p.v - 5.0), radius, 0.25) << level;
        EXPECT_TRUE(aboveOnTheRight(grid, loop, level)) << level;
    }
}

// Levels at the very top or bottom of the values, or beside an obstructed value beyond all others: a
// value on the level counts as above it, and a point in an obstacle is no value at all.
TEST(IsolineTracer, LevelsAtTheEdgesOfTheValuesAreTracedAsTheTopAndBottomLie)
{
    CWorkSystem area = floorArea(11, 11, bump);
    // This grid is loaded before the point below is changed, so it holds the plain bump.
    const IsolineGrid grid = gridOf(area);
    // Entry 2 · 11 + 2 is grid point (2, 2), which takes a value far above the top and is then
    // marked as an obstruction.
    area.m_points[2 * 11 + 2].value(CPointCalc::kHorizontal) = 1000.0;
    area.m_points[2 * 11 + 2].m_off = 1;
    const IsolineGrid obstructed = gridOf(area);
    struct Case {
        const char* name;
        const IsolineGrid& grid;
        double level;
        std::size_t lines;
    };
    // Level −100 gives no line because every value is on or above it. Just over it, the four
    // corners, each −100, lie below and each gets its own line. At 500 the only value above is the
    // obstructed one, which does not count.
    const Case cases[] = {
        { "on_the_top", grid, 100.0, 1 },
        { "within_a_rounding_of_the_top", grid, 100.0 + 1e-13, 1 },
        { "just_over_the_top", grid, 100.0 + 1e-6, 0 },
        { "on_the_lowest", grid, -100.0, 0 },
        { "just_under_the_lowest", grid, -100.0 - 1e-6, 0 },
        { "just_over_the_lowest", grid, -100.0 + 1e-6, 4 },
        { "under_an_obstructed_highest", obstructed, 500.0, 0 },
        { "on_the_top_beside_an_obstructed_highest", obstructed, 100.0, 1 },
    };
    for (const Case& c : cases) {
        const std::vector<Isoline> lines = traceIsolines(c.grid, c.level);
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        // The top within a rounding of the level counts as on it.
        const double side = std::fabs(c.level - 100.0) < 1e-12 ? 100.0 : c.level;
        for (const Isoline& line : lines)
            EXPECT_TRUE(aboveOnTheRight(c.grid, line, side)) << c.name;
    }
}

TEST(IsolineTracer, LoopsAroundTwoBumpsStaySeparate)
{
    const IsolineGrid grid = gridOf(floorArea(15, 7, [](int i, int j) {
        // a and b are the squared distances from the two tops at (3, 3) and (11, 3). Halfway
        // between them, at i = 7, each term is 100 · e⁻⁴, about 1.8, so the sum stays far under
        // level 50 and the loops cannot join.
        const double a = (i - 3) * (i - 3) + (j - 3) * (j - 3);
        const double b = (i - 11) * (i - 11) + (j - 3) * (j - 3);
        return 100.0 * std::exp(-a / 4.0) + 100.0 * std::exp(-b / 4.0);
    }));

    const std::vector<Isoline> lines = traceIsolines(grid, 50.0);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].closed);
    EXPECT_TRUE(lines[1].closed);
    // The lines must come in this order: the loop round the top at smaller u first.
    EXPECT_LT(lines[0].points[0].u, 7.0);
    EXPECT_GT(lines[1].points[0].u, 7.0);
}

struct SaddleCase {
    const char* name;
    double v00, v10, v11, v01; // corners (0,0), (1,0), (1,1), (0,1)
    // The two segments, each as the pair of edges its ends lie on.
    IsolinePoint first[2];
    IsolinePoint second[2];
};

class Saddle : public ::testing::TestWithParam<SaddleCase> {};

bool sameSegment(const Isoline& line, const IsolinePoint (&ends)[2])
{
    if (line.points.size() != 2)
        return false;
    auto near = [](const IsolinePoint& a, const IsolinePoint& b) {
        return std::fabs(a.u - b.u) < 1e-9 && std::fabs(a.v - b.v) < 1e-9;
    };
    // Either direction of the segment is accepted.
    return (near(line.points[0], ends[0]) && near(line.points[1], ends[1]))
        || (near(line.points[0], ends[1]) && near(line.points[1], ends[0]));
}

// A saddle cell joins its two corners above the level: both segments cut off a corner below it.
TEST_P(Saddle, IsResolvedByJoiningTheCornersAboveTheLevel)
{
    const SaddleCase& c = GetParam();
    // corners[i][j] is the value at point (i, j), so the saddle's corners can be given in the
    // order v00, v10, v11, v01.
    const double corners[2][2] = { { c.v00, c.v01 }, { c.v10, c.v11 } };
    const IsolineGrid grid = gridOf(floorArea(2, 2, [&](int i, int j) { return corners[i][j]; }));

    const std::vector<Isoline> lines = traceIsolines(grid, 50.0);

    ASSERT_EQ(lines.size(), 2u);
    const bool inOrder = sameSegment(lines[0], c.first) && sameSegment(lines[1], c.second);
    // The order of the two lines is not fixed.
    const bool swapped = sameSegment(lines[0], c.second) && sameSegment(lines[1], c.first);
    EXPECT_TRUE(inOrder || swapped);
    for (const Isoline& line : lines)
        EXPECT_TRUE(aboveOnTheRight(grid, line, 50.0));
}

INSTANTIATE_TEST_SUITE_P(Cells, Saddle,
    ::testing::Values(
        // (0,0) and (1,1) above: segments around (1,0) and around (0,1).
        SaddleCase { "high_on_the_rising_diagonal", 100, 0, 100, 0, { { 0.5, 0.0 }, { 1.0, 0.5 } },
            { { 0.0, 0.5 }, { 0.5, 1.0 } } },
        // (1,0) and (0,1) above: segments around (0,0) and around (1,1).
        SaddleCase { "high_on_the_falling_diagonal", 0, 100, 0, 100, { { 0.5, 0.0 }, { 0.0, 0.5 } },
            { { 0.5, 1.0 }, { 1.0, 0.5 } } },
        // Unequal corners move the crossings but not the pairing.
        SaddleCase { "unequal_corners", 90, 10, 60, 40, { { 0.5, 0.0 }, { 1.0, 0.8 } },
            { { 0.0, 0.8 }, { 0.5, 1.0 } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsolineTracer, SaddleCellsInsideAGridKeepEveryLineSimple)
{
    // A checkerboard of highs and lows: every inner cell is a saddle.
    const IsolineGrid grid = gridOf(floorArea(6, 6, [](int i, int j) { return (i + j) % 2 == 0 ? 100.0 : 0.0; }));

    // Half of the 36 points, those with i + j odd, are lows. Each of the 25 cells has its two lows
    // on one diagonal.
    const std::vector<Isoline> lines = traceIsolines(grid, 50.0);

    // Each of the 18 low points gets its own line around it, never a cross.
    std::size_t segments = 0;
    for (const Isoline& line : lines) {
        // A line of n points has n − 1 segments; a closed loop repeats its first point, so this
        // holds for loops as well.
        segments += line.points.size() - 1;
        EXPECT_TRUE(aboveOnTheRight(grid, line, 50.0));
    }
    EXPECT_EQ(lines.size(), 18u);
    EXPECT_EQ(segments, 2u * 25u); // two segments per cell
}

TEST(IsolineTracer, ObstructedPointEndsTheLinesThatReachIt)
{
    CWorkSystem area = floorArea(5, 5, [](int i, int) { return 100.0 * i; });
    // Entry 1 · 5 + 2 is (1, 2), the lower end of the edge that the crossing at v = 2 lies on.
    area.m_points[1 * 5 + 2].m_off = 1; // grid point (1, 2)
    const IsolineGrid grid = gridOf(area);

    const std::vector<Isoline> lines = traceIsolines(grid, 150.0);

    // The line u = 1.5 loses its crossing at v = 2 and the two segments beside it.
    ASSERT_EQ(lines.size(), 2u);
    // What is left is the segment from v = 0 to 1 and the one from v = 3 to 4, two points each.
    EXPECT_EQ(lines[0].points.size(), 2u);
    EXPECT_EQ(lines[1].points.size(), 2u);
    for (const Isoline& line : lines) {
        EXPECT_FALSE(line.closed);
        for (const IsolinePoint& p : line.points) {
            EXPECT_NEAR(p.u, 1.5, 1e-9);
            EXPECT_NE(p.v, 2.0);
        }
    }
}

TEST(IsolineTracer, AreasWithoutCellsDrawNothing)
{
    const auto ramp = [](int i, int j) { return 100.0 * (i + j); };

    // None of these areas has two points in both directions, so there is no cell to trace through.
    EXPECT_TRUE(traceIsolines(gridOf(floorArea(1, 1, ramp)), 50.0).empty());
    EXPECT_TRUE(traceIsolines(gridOf(floorArea(1, 6, ramp)), 150.0).empty());
    EXPECT_TRUE(traceIsolines(gridOf(floorArea(6, 1, ramp)), 150.0).empty());
    EXPECT_TRUE(traceIsolines(gridOf(floorArea(0, 0, ramp)), 50.0).empty());
}

TEST(IsolineGrid, LoadsValuesObstructionsAndThePlaneOfTheArea)
{
    CWorkSystem area = floorArea(3, 2, [](int i, int j) { return 10.0 * i + j; });
    area.m_origin = { 1.0, 2.0, 0.8 };
    area.m_step1 = { 0.5, 0.0, 0.0 };
    area.m_step2 = { 0.0, 0.25, 0.0 };
    // Entry 2 · 2 + 1 is point (2, 1).
    area.m_points[2 * 2 + 1].m_off = 1;

    const IsolineGrid grid = gridOf(area);

    ASSERT_EQ(grid.countI(), 3);
    ASSERT_EQ(grid.countJ(), 2);
    // 10 · 2 + 1 = 21, so the value kept here is the one the area holds for point (2, 1).
    EXPECT_DOUBLE_EQ(grid.value(2, 1), 21.0);
    EXPECT_DOUBLE_EQ(grid.value(1, 0), 10.0);
    EXPECT_TRUE(grid.obstructed(2, 1));
    EXPECT_FALSE(grid.obstructed(1, 1));
    EXPECT_DOUBLE_EQ(grid.x0(), 1.0);
    EXPECT_DOUBLE_EQ(grid.y0(), 2.0);
    EXPECT_DOUBLE_EQ(grid.dx(), 0.5);
    EXPECT_DOUBLE_EQ(grid.dy(), 0.25);
    // Room point = origin + u · step1 + v · step2: x = 1 + 1.5 · 0.5 = 1.75, y = 2 + 1 · 0.25 =
    // 2.25, and z stays at 0.8.
    const CVector p = grid.roomPoint(1.5, 1.0);
    EXPECT_DOUBLE_EQ(p.x, 1.75);
    EXPECT_DOUBLE_EQ(p.y, 2.25);
    EXPECT_DOUBLE_EQ(p.z, 0.8);
}

TEST(IsolineGrid, WallsTwoAndFourUseTheRoomsYAndZ)
{
    CWorkSystem area = floorArea(2, 2, [](int, int) { return 0.0; });
    area.m_viewCode = 117;
    area.m_origin = { 4.0, 1.0, 0.5 };
    area.m_step1 = { 0.0, 2.0, 0.0 };
    area.m_step2 = { 0.0, 0.0, 0.5 };

    const IsolineGrid grid = gridOf(area);

    // With this view code, the grid's x and y come from the room's y and z: x0 = 1 and y0 = 0.5,
    // the origin's y and z.
    EXPECT_DOUBLE_EQ(grid.x0(), 1.0);
    EXPECT_DOUBLE_EQ(grid.y0(), 0.5);
    EXPECT_DOUBLE_EQ(grid.dx(), 2.0);
    EXPECT_DOUBLE_EQ(grid.dy(), 0.5);
    // Room point (4, 1 + 1 · 2, 0.5 + 1 · 0.5) = (4, 3, 1): x stays at the origin's.
    const CVector p = grid.roomPoint(1.0, 1.0);
    EXPECT_DOUBLE_EQ(p.x, 4.0);
    EXPECT_DOUBLE_EQ(p.y, 3.0);
    EXPECT_DOUBLE_EQ(p.z, 1.0);
}

TEST(IsolineGrid, LargerAreaIsSampledDownWithinTheGrid)
{
    const CWorkSystem area = floorArea(2500, 3, [](int i, int) { return static_cast<double>(i); });

    const IsolineGrid grid = gridOf(area);

    EXPECT_LE(grid.countI(), IsolineGrid::kMaxPoints);
    EXPECT_EQ(grid.strideI(), 3);
    // With stride 3, the 2500 points give grid points 0, 3, …, 2499, which makes 834.
    EXPECT_EQ(grid.countI(), 834);
    EXPECT_EQ(grid.countJ(), 3);
    // Grid point i is area point 3 i, and lies where that point lies.
    EXPECT_DOUBLE_EQ(grid.value(833, 2), 2499.0);
    EXPECT_DOUBLE_EQ(grid.roomPoint(833.0, 0.0).x, 2499.0);
    // 1000.5 lies between grid point 333 (value 999) and 334 (value 1002), at u = 333.5, which
    // maps back to room x = 333.5 · 3 = 1000.5.
    const std::vector<Isoline> lines = traceIsolines(grid, 1000.5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(grid.roomPoint(lines[0].points[0].u, 0.0).x, 1000.5, 1e-9);
}

TEST(IsolineGrid, AreaWithMissingPointsLoadsNothing)
{
    CWorkSystem area = floorArea(3, 3, [](int, int) { return 1.0; });
    // A 3 × 3 area needs 9 points; one too few leaves the whole grid empty, as does a negative
    // count below.
    area.m_points.resize(8);

    EXPECT_TRUE(gridOf(area).empty());
    area.m_count1 = -3;
    EXPECT_TRUE(gridOf(area).empty());
}

TEST(IsolineGrid, ValuesFollowTheQuantityAndTheDaylightSettings)
{
    CWorkSystem area = floorArea(2, 2, [](int, int) { return 200.0; });
    CPointCalc& p = area.m_points[0];
    p.value(CPointCalc::kDaylightFactor) = 2.0;
    p.value(CPointCalc::kNormalPlus) = 100.0;
    p.value(CPointCalc::kUgr) = 17.0;

    EXPECT_DOUBLE_EQ(areaPointValue(area, p), 200.0);
    area.m_viewSettings.m_addDaylight = 1;
    area.m_viewSettings.m_outdoorIlluminance = 10000.0;
    // 400 is the horizontal 200 plus 2 % of the outdoor 10000.
    EXPECT_DOUBLE_EQ(areaPointValue(area, p), 400.0);
    area.m_viewSettings.m_artificialOff = 1;
    // With artificial light off, 200 matches the daylight part alone: 2 % of 10000.
    EXPECT_DOUBLE_EQ(areaPointValue(area, p), 200.0);
    area.m_quantityCode = 166;
    area.m_reflectance = 0.5;
    EXPECT_NEAR(areaPointValue(area, p), 15.915497620314795, 1e-12);
    area.m_quantityCode = 89;
    // This quantity code reads the kUgr value set above.
    EXPECT_DOUBLE_EQ(areaPointValue(area, p), 17.0);
}

struct PenCase {
    double level;
    double limit;
    IsolinePen pen;
};

TEST(IsolineStyle, PenFollowsTheLimitValue)
{
    for (const PenCase& c : { PenCase { 500.0, 500.0, IsolinePen::AtLimit },
             PenCase { 500.00005, 500.0, IsolinePen::AtLimit }, PenCase { 400.0, 500.0, IsolinePen::BelowLimit },
             PenCase { 600.0, 500.0, IsolinePen::AboveLimit }, PenCase { 1.0, 1.0, IsolinePen::AtLimit } })
        EXPECT_EQ(isolinePenFor(c.level, c.limit), c.pen) << c.level;
}

TEST(IsolineStyle, PenColoursFromTheViewSettingsWithWhiteFallingBackToTheDefaults)
{
    // Built with the white colours, each pen falls back to its default colour.
    CViewSettings settings(CRoom::kWhiteColours);

    EXPECT_EQ(isolinePenColour(settings, IsolinePen::BelowLimit), CViewSettings::kGreen);
    EXPECT_EQ(isolinePenColour(settings, IsolinePen::AtLimit), CViewSettings::kBlue);
    EXPECT_EQ(isolinePenColour(settings, IsolinePen::AboveLimit), CViewSettings::kRed);
    settings.m_colors[4] = 0x123456;
    // A set colour, black (0) included, is returned as it is rather than replaced by the default.
    settings.m_colors[6] = 0x000000;
    EXPECT_EQ(isolinePenColour(settings, IsolinePen::BelowLimit), 0x123456u);
    EXPECT_EQ(isolinePenColour(settings, IsolinePen::AboveLimit), 0x000000u);
}

TEST(IsolineStyle, LabelsAndLevelTexts)
{
    // The labels keep two decimals for 0.5, one for 7.5 and none for 500.
    EXPECT_EQ(isolineLabel(0.5), "0.50");
    EXPECT_EQ(isolineLabel(7.5), "7.5");
    EXPECT_EQ(isolineLabel(500.0), "500");
    EXPECT_DOUBLE_EQ(isolineLevelValue("750"), 750.0);
    // A decimal comma is read like a point. Words, nan and values past the range of a double all
    // give 0.
    EXPECT_DOUBLE_EQ(isolineLevelValue("0,5"), 0.5);
    EXPECT_DOUBLE_EQ(isolineLevelValue("abc"), 0.0);
    EXPECT_DOUBLE_EQ(isolineLevelValue("nan"), 0.0);
    EXPECT_DOUBLE_EQ(isolineLevelValue("1e999"), 0.0);
}

TEST(IsolineStyle, LevelsAndLimitByQuantityGroup)
{
    CWorkSystem area;
    area.m_viewSettings.m_ugrLimit = 22.0;

    area.m_quantityCode = 89;
    EXPECT_EQ(isolineLevelsOf(area).texts, area.m_viewSettings.m_isoUgr);
    // For this quantity code the limit is the view settings' UGR limit; for the codes below the
    // limit is fixed: 1, 50 and 500.
    EXPECT_DOUBLE_EQ(isolineLevelsOf(area).limit, 22.0);
    area.m_quantityCode = 141;
    EXPECT_DOUBLE_EQ(isolineLevelsOf(area).limit, 1.0);
    area.m_quantityCode = 161;
    EXPECT_DOUBLE_EQ(isolineLevelsOf(area).limit, 50.0);
    area.m_quantityCode = 95;
    EXPECT_EQ(isolineLevelsOf(area).texts, area.m_viewSettings.m_isoIlluminance);
    EXPECT_DOUBLE_EQ(isolineLevelsOf(area).limit, 500.0);
}

} // namespace
} // namespace kzev
