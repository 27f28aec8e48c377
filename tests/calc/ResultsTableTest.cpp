#include "calc/ResultsTable.h"
#include "model/CWorkSystem.h"

#include <gtest/gtest.h>

namespace kzev::test {
namespace {

// 3 rows along x from 1.0 m by 0.5 m, 2 columns along y from 2.0 m by 0.25 m,
// horizontal illuminance 10·i + j + 0.25 at point (i, j).
CWorkSystem sampleArea()
{
    CWorkSystem area;
    area.m_quantityCode = 94;
    area.m_origin = { 1.0, 2.0, 0.85 };
    area.m_step1 = { 0.5, 0.0, 0.0 };
    area.m_step2 = { 0.0, 0.25, 0.0 };
    area.m_count1 = 3;
    area.m_count2 = 2;
    area.m_points.resize(6);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j)
            area.m_points[static_cast<std::size_t>(i * 2 + j)].value(CPointCalc::kHorizontal) = 10.0 * i + j + 0.25;
    }
    return area;
}

TEST(ResultsTable, RowsAlongXColumnsFromTheLastY)
{
    EXPECT_EQ(resultsTableText(sampleArea()),
        "\t1000\t1500\t2000\t\n"
        "2250\t1,2\t11,2\t21,2\t\n"
        "2000\t0,2\t10,2\t20,2\t\n");
}

TEST(ResultsTable, ValuesGetOneDecimalWithACommaAndCoordinatesNone)
{
    CWorkSystem area = sampleArea();
    area.m_count1 = 1;
    area.m_count2 = 1;
    area.m_origin = { 0.0004, -1.2346, 0.0 };
    area.m_points.assign(1, CPointCalc {});
    area.m_points[0].value(CPointCalc::kHorizontal) = 123.45;
    EXPECT_EQ(resultsTableText(area), "\t0\t\n-1235\t123,5\t\n");
    // A value far beyond 16 characters a cell still fits whole.
    area.m_points[0].value(CPointCalc::kHorizontal) = 1e30;
    EXPECT_EQ(resultsTableText(area), "\t0\t\n-1235\t1000000000000000019884624838656,0\t\n");
}

// Each axis is headed by the coordinate that changes along its pitch, as the printed table heads it: a grid turned
// by 90 degrees by y along its first pitch and x along its second, a wall by z up it.
TEST(ResultsTable, EachAxisIsHeadedByTheCoordinateThatChangesAlongItsPitch)
{
    const struct {
        const char* name;
        CVector origin;
        CVector step1;
        CVector step2;
        const char* table;
    } cases[] = {
        { "turned by 90 degrees", { 6.0, 1.0, 0.85 }, { 0.0, 0.5, 0.0 }, { -0.5, 0.0, 0.0 },
            "\t1000\t1500\t2000\t\n5500\t1,2\t11,2\t21,2\t\n6000\t0,2\t10,2\t20,2\t\n" },
        { "turned by 180 degrees", { 6.0, 4.0, 0.85 }, { -0.5, 0.0, 0.0 }, { 0.0, -0.25, 0.0 },
            "\t6000\t5500\t5000\t\n3750\t1,2\t11,2\t21,2\t\n4000\t0,2\t10,2\t20,2\t\n" },
        { "a wall along x", { 1.0, 0.0, 0.5 }, { 0.5, 0.0, 0.0 }, { 0.0, 0.0, 0.25 },
            "\t1000\t1500\t2000\t\n750\t1,2\t11,2\t21,2\t\n500\t0,2\t10,2\t20,2\t\n" },
        // Turned by 270 degrees about a corner the turn left a rounding short of 0: headed 0 as print heads it.
        { "turned by 270 degrees", { -1e-13, 4.0, 0.85 }, { 0.0, -0.5, 0.0 }, { 0.5, 0.0, 0.0 },
            "\t4000\t3500\t3000\t\n500\t1,2\t11,2\t21,2\t\n0\t0,2\t10,2\t20,2\t\n" },
        // Along both x and y alike the later names the pitch; the other pitch takes what is left.
        { "skew", { 1.0, 2.0, 0.0 }, { 0.5, 0.5, 0.0 }, { -1.0, 0.25, 0.0 },
            "\t2000\t2500\t3000\t\n0\t1,2\t11,2\t21,2\t\n1000\t0,2\t10,2\t20,2\t\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWorkSystem area = sampleArea();
        area.m_origin = c.origin;
        area.m_step1 = c.step1;
        area.m_step2 = c.step2;
        EXPECT_EQ(resultsTableText(area), c.table);
    }
}

// Points whose counts do not match the area's make no table, as in print.
TEST(ResultsTable, AnAreaWhoseCountsDoNotMatchItsPointsHasNoTable)
{
    CWorkSystem area = sampleArea();
    area.m_points.resize(5);
    EXPECT_EQ(resultsTableText(area), "");
}

} // namespace
} // namespace kzev::test
