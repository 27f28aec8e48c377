#include "model/AreaGrid.h"
#include "model/CWorkSystem.h"
#include "model/PointGrid.h"

#include <gtest/gtest.h>

namespace kzev {
namespace {

TEST(PitchAxis, APitchIsNamedByTheCoordinateThatChangesMostAlongIt)
{
    struct Case {
        CVector pitch;
        std::optional<int> axis;
    };
    const Case cases[] = {
        { { 0.5, 0.0, 0.0 }, 0 },
        { { -0.5, 0.0, 0.0 }, 0 }, // backwards along x is still X
        { { 0.0, 1.0, 0.0 }, 1 },
        { { 0.0, 0.0, 2.0 }, 2 },
        { { 0.866, 0.5, 0.0 }, 0 },  // turned by 30 degrees: mostly along x
        { { -0.5, 0.866, 0.0 }, 1 }, // its square, mostly along y
        { { 0.5, 0.5, 0.0 }, 1 },    // diagonal: of two alike the later
        { { 0.0, 0.0, 0.0 }, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(pitchAxis(c.pitch), c.axis) << c.pitch.x << " " << c.pitch.y << " " << c.pitch.z;
    EXPECT_EQ(axisLetter(1), 'Y');
}

TEST(PointGridAxes, AGridTurnedBy45DegreesNamesItsRowsAndColumnsApart)
{
    CWorkSystem area;
    area.m_count1 = 2;
    area.m_count2 = 3;
    area.m_points.resize(6);
    area.m_step1 = { 0.5, 0.5, 0.0 };
    area.m_step2 = { -0.5, 0.5, 0.0 };
    const std::optional<PointGridAxes> grid = pointGridAxes(area);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->cornerLabel(), "X\\Y");
    // A grid that is not turned keeps its own letters.
    area.m_step1 = { 0.0, 1.0, 0.0 };
    area.m_step2 = { 0.0, 0.0, 0.25 };
    ASSERT_TRUE(pointGridAxes(area));
    EXPECT_EQ(pointGridAxes(area)->cornerLabel(), "Z\\Y");
}

// One line of points is laid with a pitch of 0 across it: it has its table all the same, its one heading on the
// plane's other axis.
TEST(PointGridAxes, ALineLaidWithoutAPitchHasItsTable)
{
    struct Case {
        const char* name;
        AreaOrientation plane;
        CVector step1;
        CVector step2;
        const char* corner;
    };
    const Case cases[] = {
        { "a row along x", AreaOrientation::Horizontal, { 1.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0 }, "Y\\X" },
        { "a column along y", AreaOrientation::Horizontal, { 0.0, 0.0, 0.0 }, { 0.0, 0.5, 0.0 }, "Y\\X" },
        { "a line up a wall", AreaOrientation::VerticalYZ, { 0.0, 0.0, 0.0 }, { 0.0, 0.0, 0.5 }, "Z\\Y" },
        { "one point", AreaOrientation::VerticalXZ, { 0.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0 }, "Z\\X" },
    };
    for (const Case& c : cases) {
        CWorkSystem area;
        area.m_viewCode = viewCodeOf(c.plane);
        area.m_step1 = c.step1;
        area.m_step2 = c.step2;
        ASSERT_TRUE(layOutByPitch(area, c.plane, RoomExtents {}, false)) << c.name;
        ASSERT_TRUE(area.m_count1 == 1 || area.m_count2 == 1) << c.name;
        const std::optional<PointGridAxes> grid = pointGridAxes(area);
        ASSERT_TRUE(grid) << c.name;
        EXPECT_EQ(grid->cornerLabel(), c.corner) << c.name;
    }
    // Two points at one place are no line of a table.
    CWorkSystem doubled;
    doubled.m_count1 = 2;
    doubled.m_count2 = 1;
    doubled.m_points.resize(2);
    doubled.m_step1 = { 0.0, 0.0, 0.0 };
    doubled.m_step2 = { 0.0, 0.0, 0.0 };
    EXPECT_FALSE(pointGridAxes(doubled));
}

TEST(PointValueText, ValuesByQuantityAndDashForPointsLeftOut)
{
    CWorkSystem area;
    area.m_count1 = 1;
    area.m_count2 = 3;
    area.m_points.resize(3);
    area.m_points[0].value(CPointCalc::kHorizontal) = 12.345;
    area.m_points[1].value(CPointCalc::kHorizontal) = 400.0;
    area.m_points[1].m_off = 1;
    area.m_points[2].value(CPointCalc::kHorizontal) = 100.0;
    area.m_points[2].value(CPointCalc::kDaylightFactor) = 2.0;
    EXPECT_EQ(pointValueText(area, 0), "12.3");
    EXPECT_EQ(pointValueText(area, 1), "-");
    EXPECT_EQ(pointValueText(area, 7), "-");
    // Daylight added: 2 % of 20 000 lx on top of the artificial 100 lx.
    area.m_viewSettings.m_addDaylight = 1;
    EXPECT_EQ(pointValueText(area, 2), "500.0");
    area.m_viewSettings.m_artificialOff = 1;
    EXPECT_EQ(pointValueText(area, 2), "400.0");
    // A glare value that could not be computed reads as it does on the plan.
    area.m_quantityCode = 89;
    area.m_points[0].value(CPointCalc::kUgr) = CPointCalc::kNotComputed;
    EXPECT_EQ(pointValueText(area, 0), "\u2013");
}

} // namespace
} // namespace kzev
