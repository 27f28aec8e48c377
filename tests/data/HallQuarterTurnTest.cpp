// The hall drawn turned by a quarter turn is the same hall: the same points lie in its racks and
// machines, and its work planes get the same figures.

#include "DataFolder.h"

#include "calc/CalculationRun.h"
#include "model/CKzevDoc.h"
#include "platform/DataLocation.h"
#include "platform/ProfileStore.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace kzev::test {
namespace {

// A quarter turn in plan: (x, y) to (W − y, x), W the room's width. The racks' face y = 8.5 becomes
// x = 6.5, which a rack described from its lowest corner reaches as 5.3 + 1.2, not exactly.
CVector turnedDirection(const CVector& v)
{
    return { -v.y, v.x, v.z };
}

CVector turnedPlace(const CVector& p, double width)
{
    return { width - p.y, p.x, p.z };
}

// An edge along an axis made to point up its axis, the corner moved to keep the box where it was.
void fromLowestCorner(CVector& corner, CVector& edge)
{
    if (edge.x + edge.y + edge.z < 0.0) {
        corner = corner + edge;
        edge = -1.0 * edge;
    }
}

/** Turns the first room and everything in it by a quarter turn, every box described again from its lowest corner. */
void turnQuarter(CKzevDoc& doc)
{
    CRoom& room = doc.m_rooms.at(0);
    const double width = room.m_width;
    std::swap(room.m_length, room.m_width);
    for (CLampSystem& system : room.m_lampSystems) {
        system.m_origin = turnedPlace(system.m_origin, width);
        system.m_pitch1 = turnedDirection(system.m_pitch1);
        system.m_pitch2 = turnedDirection(system.m_pitch2);
        system.m_opticalAxis = turnedDirection(system.m_opticalAxis);
        system.m_c0Axis = turnedDirection(system.m_c0Axis);
        for (COneLampSystem& one : system.m_luminaires) {
            one.m_position = turnedPlace(one.m_position, width);
            one.m_opticalAxis = turnedDirection(one.m_opticalAxis);
            one.m_c0Axis = turnedDirection(one.m_c0Axis);
        }
    }
    for (CXSystem& boxes : room.m_obstacleSystems) {
        boxes.m_origin = turnedPlace(boxes.m_origin, width);
        for (CVector* edge : { &boxes.m_edgeA, &boxes.m_edgeB, &boxes.m_edgeC }) {
            *edge = turnedDirection(*edge);
            fromLowestCorner(boxes.m_origin, *edge);
        }
        for (auto [spacing, count] : { std::pair { &boxes.m_spacing1, boxes.m_count1 },
                 std::pair { &boxes.m_spacing2, boxes.m_count2 } }) {
            *spacing = turnedDirection(*spacing);
            CVector first = boxes.m_origin;
            CVector all = static_cast<double>(count - 1) * *spacing;
            fromLowestCorner(first, all);
            boxes.m_origin = first;
            if (count > 1)
                *spacing = (1.0 / static_cast<double>(count - 1)) * all;
        }
    }
    for (CWorkSystem& area : room.m_workSystems) {
        area.m_origin = turnedPlace(area.m_origin, width);
        area.m_step1 = turnedDirection(area.m_step1);
        area.m_step2 = turnedDirection(area.m_step2);
    }
}

struct Plane {
    std::size_t inside = 0;
    double em = 0.0;
    double emin = 0.0;
};

class HallQuarterTurn : public ::testing::Test {
protected:
    void SetUp() override { installProfileStore(std::make_unique<MemoryProfileStore>()); }

    std::vector<Plane> workPlanes(bool turned)
    {
        CKzevDoc doc;
        doc.m_saveBeforeCalc = 0;
        EXPECT_TRUE(doc.OnOpenDocument(shippedData() / "Vzor-hala.kzv"));
        if (turned)
            turnQuarter(doc);
        doc.m_rooms.at(0).InvalidateResults();
        LuminaireLists lists { doc.m_luminaires, doc.m_lamps, doc.m_blockPrefix, doc.m_legendKeys,
            doc.m_legendNames, doc.m_manufacturerNumbers, doc.m_manufacturerNames };
        CalculationRun run(doc, lists);
        run.m_dataFolder = shippedData();
        EXPECT_EQ(run.runRoom(0), CalcOutcome::Completed);
        std::vector<Plane> planes;
        for (const CWorkSystem& area : doc.m_rooms.at(0).m_workSystems) {
            Plane plane;
            for (const CPointCalc& p : area.m_points)
                plane.inside += p.m_off == 1 ? 1u : 0u;
            plane.em = area.m_avg[CWorkSystem::kSlotHorizontal];
            plane.emin = area.m_min[CWorkSystem::kSlotHorizontal];
            planes.push_back(plane);
        }
        return planes;
    }

    FakeServices m_fakes;
    const ScopedDataLocation m_location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
};

TEST_F(HallQuarterTurn, GivesTheSamePointsInsideObstaclesAndTheSameEmAndEmin)
{
    const std::vector<Plane> drawn = workPlanes(false);
    const std::vector<Plane> turned = workPlanes(true);
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(turned.size(), drawn.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        SCOPED_TRACE(k == 0 ? "full operation" : "night");
        // 3 racks of 12 points and 3 machines of 2; the points on the racks' faces are lit points.
        EXPECT_EQ(drawn[k].inside, 42u);
        EXPECT_EQ(turned[k].inside, drawn[k].inside);
        // Points on a face counted inside moved Em by 2.7 %. What is left is a ray from a point on a rack's face
        // that leaves the rack exactly through its edge (stopped one way round, not the other), some parts in a
        // million of Em, and the reflected pass's directions, taken in the room's axes, which move the least
        // point's mostly reflected light by some parts in ten thousand.
        EXPECT_NEAR(turned[k].em, drawn[k].em, 1e-4 * drawn[k].em);
        EXPECT_NEAR(turned[k].emin, drawn[k].emin, 1e-3 * drawn[k].emin);
    }
}

} // namespace
} // namespace kzev::test
