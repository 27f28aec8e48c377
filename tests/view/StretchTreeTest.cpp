/*
 * Checks that a traced level's stretch tree, asked with a window test, returns exactly the stretch
 * places that testing every stretch's box one by one finds, in the same order. The fixture fills
 * one room with a 240 x 240 grid of wavy illuminance and hands the document to a plan view. Each
 * table row lays the plan out at 1000 x 700, in plan or in depth, and tries three levels traced
 * from the same figures. A separate test asks empty trees.
 */
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "platform/RecordingSurface.h"
#include "support/FakeServices.h"
#include "view/AreaFigures.h"
#include "view/PlanView.h"
#include "view/ResultLayers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kzev;

namespace {

// A 12 x 12 m room with a 240 x 240-point floor area 5 cm apart whose illuminance waves in both directions:
// each level is many closed and open lines of many stretches.
class StretchTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        fakes.view.selected = 0;
        CRoom room;
        room.m_length = 12.0;
        room.m_width = 12.0;
        room.m_lampSystems.clear();
        room.m_viewSettings.m_luminaires = 0;
        CWorkSystem& area = room.m_workSystems.front();
        area.m_origin = CVector { 0.0, 0.0, 0.85 };
        area.m_step1 = CVector { 0.05, 0.0, 0.0 };
        area.m_step2 = CVector { 0.0, 0.05, 0.0 };
        // 240 steps of 0.05 m span 12 m, so the area covers the whole room.
        area.m_count1 = kSide;
        area.m_count2 = kSide;
        // Points are stored row by row at i * kSide + j, 57,600 in all.
        area.m_points.resize(static_cast<std::size_t>(kSide * kSide));
        // Values run from 100 to 500 lx (300 ± 200), so each tested level of 150, 300 and 420 lx
        // crosses the area many times.
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j)
                area.m_points[static_cast<std::size_t>(i * kSide + j)].value(CPointCalc::kHorizontal)
                    = 300.0 + 200.0 * std::sin(i * 0.11) * std::cos(j * 0.07);
        }
        room.m_resultsValid = 1;
        doc.m_rooms = { room };
        plan.setDocument(&doc);
        plan.setSceneShown(true);
    }

    static constexpr int kSide = 240;
    test::FakeServices fakes;
    CKzevDoc doc;
    PlanView plan;
};

// The stretches a window finds by place are exactly those whose box can come into it, as judged one by one.
TEST_F(StretchTreeTest, FindsExactlyTheStretchesThatReachIntoTheWindow)
{
    const struct {
        const char* name;
        std::int32_t draw3D;
        DeviceRect window;
    } rows[] = {
        { "the whole plan", 0, { -100000, -100000, 100000, 100000 } },
        { "a corner", 0, { 0, 0, 120, 90 } },
        { "a strip across the middle", 0, { -100000, 300, 100000, 310 } },
        { "a few pixels", 0, { 400, 400, 403, 402 } },
        { "beside the plan", 0, { 5000, 5000, 6000, 6000 } },
        { "a corner in depth", 1, { 0, 0, 200, 150 } },
        { "the middle in depth", 1, { 350, 250, 650, 450 } },
    };
    CWorkSystem& area = doc.m_rooms.front().m_workSystems.front();
    AreaFigures figures;
    figures.update(*AreaResults::of(doc.m_rooms.front(), area));
    const IsolineGrid& grid = figures.grid();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        doc.m_rooms.front().m_viewSettings.m_draw3D = row.draw3D;
        RecordingSurface surface;
        // The layout is asked for again so that the projection used by reaches matches this row's
        // draw3D.
        plan.requestLayout();
        plan.drawPlan(surface, 1000, 700);
        // The box's low corner and its two far edges make a parallelogram; the overlap test
        // includes equal edges, so a box that only touches the window still counts.
        const auto reaches = [&](const GridBox& box) {
            const CVector corner = grid.roomPoint(box.lowU, box.lowV);
            const DeviceRect bounds = plan.projection().boundsOf(
                corner, grid.roomPoint(box.highU, box.lowV) - corner, grid.roomPoint(box.lowU, box.highV) - corner);
            return bounds.left <= row.window.right && row.window.left <= bounds.right
                && bounds.top <= row.window.bottom && row.window.top <= bounds.bottom;
        };
        std::size_t stretches = 0;
        for (const double level : { 150.0, 300.0, 420.0 }) {
            const TracedLevel& traced = figures.isolines(level);
            std::vector<StretchPlace> oneByOne;
            // Stretches are collected line by line, then stretch by stretch, so the tree must give
            // its places in that same order.
            for (std::size_t l = 0; l < traced.stretches.size(); ++l) {
                for (std::size_t s = 0; s < traced.stretches[l].size(); ++s) {
                    if (reaches(traced.stretches[l][s].box))
                        oneByOne.push_back({ l, s });
                }
                stretches += traced.stretches[l].size();
            }
            EXPECT_EQ(traced.tree.find(reaches), oneByOne) << level << " lx";
        }
        // The count covers all three levels of the row.
        EXPECT_GT(stretches, 100u) << "lines of many stretches";
    }
}

TEST(StretchTree, AnEmptyLevelFindsNothing)
{
    EXPECT_TRUE(StretchTree().find([](const GridBox&) { return true; }).empty());
    // A tree of two empty lines also has nothing to find.
    EXPECT_TRUE(StretchTree({ {}, {} }).find([](const GridBox&) { return true; }).empty());
}

} // namespace
