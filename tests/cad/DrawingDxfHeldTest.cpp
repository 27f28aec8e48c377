// What an architect's drawing holds beyond its points, made by ezdxf, comes
// back from an unchanged save as ezdxf read it first: polylines of arcs and
// widths at their elevation (also in a block), array inserts, line types,
// weights, true colours and thickness, layers off and locked, text styles and
// justification, attributes with blanks and their planes. Arcs of polylines
// are drawn and selected as arcs, array inserts draw every copy, and what the
// window still does not keep is named on reading.

#include "cad/drawing/CadCommandProcessor.h"
#include "cad/drawing/DrawingDxf.h"
#include "cad/ReadDrawing.h"
#include "support/DrawingProgram.h"

#include "support/EzdxfScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kzev::test {
namespace {

class DrawingDxfHeldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("kzev-drawing-held-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static CadDrawing read(const std::filesystem::path& path) { return test::readDrawing(path); }
    std::filesystem::path held()
    {
        const auto file = folder / "pudorys.dxf";
        EXPECT_TRUE(ezdxfScript("held", file).empty());
        return file;
    }
    std::filesystem::path written(const std::string& name, const std::string& groups)
    {
        const auto file = folder / name;
        std::ofstream out(file, std::ios::binary);
        std::istringstream in(groups);
        for (std::string group; in >> group;)
            out << group << "\n";
        return file;
    }

    std::filesystem::path folder;
};

TEST_F(DrawingDxfHeldTest, AnUnchangedSaveIsReadByEzdxfAsTheDrawingItCameFrom)
{
    const auto file = held();
    const std::vector<std::string> before = ezdxfScript("holds", file);
    ASSERT_GT(before.size(), 10u);
    ASSERT_EQ(before.front(), "errors 0");
    const CadDrawing drawing = read(file);
    EXPECT_TRUE(drawing.notKept.empty());
    const auto saved = folder / "ulozeny.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    EXPECT_EQ(ezdxfScript("holds", saved), before);
    // Read again, the drawing is the one first read.
    const CadDrawing again = read(saved);
    ASSERT_EQ(again.entities().size(), drawing.entities().size());
    for (std::size_t k = 0; k < drawing.entities().size(); ++k) {
        EXPECT_EQ(again.entities()[k].points, drawing.entities()[k].points) << k;
        EXPECT_EQ(again.entities()[k].shape, drawing.entities()[k].shape) << k;
    }
}

TEST_F(DrawingDxfHeldTest, APolylineOfArcsTurnsWithTheRestAndIsSavedWithItsBulgesAndWidths)
{
    DrawingProgram program;
    program.drawing = read(held());
    program.processor.type("_rotate _all \n0,0 90\n");
    const auto saved = folder / "otoceny.dxf";
    ASSERT_TRUE(writeDrawingDxf(program.drawing, saved));
    // (10, 0) and (10, 10) turned a quarter about the origin go to (0, 10) and (-10, 10); bulges and widths stay.
    const std::vector<std::string> lines = ezdxfScript("holds", saved);
    EXPECT_NE(std::ranges::find(lines,
                  "MODEL POLYLINE STENY 1 elevation 5.0000 width 0.0000 thickness 0.0000 "
                  "0.0000,0.0000,0.5000,0.7000,0.5000 0.0000,10.0000,0.0000,0.0000,0.0000 "
                  "-10.0000,10.0000,0.2000,0.2000,1.0000 STENY 256 BYLAYER -1 None"),
        lines.end());
}

// The polyline's first segment, (0, 0) to (10, 0) with bulge 0.5, is an arc of 4 atan 0.5 = 106.26 degrees:
// radius 10 / (2 sin 53.13) = 6.25 about (5, 3.75), reaching down to (5, -2.5). Steps of 10 degrees along it
// stay above y = -2.478 near its foot, the chord at y = 0.
struct CrossingCase {
    const char* name;
    DrawingPoint first;
    DrawingPoint second;
    bool taken;
};

class DrawingDxfCrossingTest : public DrawingDxfHeldTest, public ::testing::WithParamInterface<CrossingCase> { };

TEST_P(DrawingDxfCrossingTest, ACrossingWindowTakesAPolylineByItsTrueArc)
{
    const CadDrawing drawing = read(held());
    const auto polyline = std::ranges::find_if(drawing.entities(), [](const DrawingEntity& e) { return e.layer == "STENY"; });
    ASSERT_NE(polyline, drawing.entities().end());
    const std::vector<std::int64_t> taken = crossingSelection(drawing, GetParam().first, GetParam().second);
    EXPECT_EQ(std::ranges::find(taken, polyline->id) != taken.end(), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Windows, DrawingDxfCrossingTest,
    ::testing::Values(CrossingCase { "ThroughTheArcsFoot", { 4.8, -2.499, 0.0 }, { 5.2, -2.49, 0.0 }, true },
        CrossingCase { "JustBelowIt", { 4.8, -2.6, 0.0 }, { 5.2, -2.501, 0.0 }, false },
        CrossingCase { "BetweenArcAndChord", { 4.0, -2.4, 0.0 }, { 6.0, -0.5, 0.0 }, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingDxfHeldTest, AnArcOfAPolylineIsDrawnAlongItsCircle)
{
    const CadDrawing drawing = read(held());
    const auto polyline = std::ranges::find_if(drawing.entities(), [](const DrawingEntity& e) { return e.layer == "STENY"; });
    ASSERT_NE(polyline, drawing.entities().end());
    // The points from (0, 0) up to (10, 0), the first arc, lie on its circle.
    const auto end = std::ranges::find(polyline->points, DrawingPoint { 10.0, 0.0, 5.0 });
    ASSERT_NE(end, polyline->points.end());
    ASSERT_GT(end - polyline->points.begin(), 5);
    for (auto p = polyline->points.begin(); p != end; ++p) {
        EXPECT_NEAR(std::hypot(p->x - 5.0, p->y - 3.75), 6.25, 1e-9);
        EXPECT_EQ(p->z, 5.0);
    }
}

// A block of a unit square inserted at (100, 100) in 3 columns 3 apart and 2 rows 2 apart: turned a quarter,
// the columns run up and the rows to the left.
struct ArrayCase {
    const char* degrees;
    DrawingPoint least;
    DrawingPoint most;
};

class DrawingDxfArrayTest : public DrawingDxfHeldTest, public ::testing::WithParamInterface<ArrayCase> { };

TEST_P(DrawingDxfArrayTest, AnArrayInsertDrawsEveryCopy)
{
    const CadDrawing drawing = read(written("pole.dxf",
        std::string("0 SECTION 2 BLOCKS 0 BLOCK 8 0 2 SLOUP 70 0 10 0 20 0 30 0 3 SLOUP "
                    "0 LWPOLYLINE 8 0 90 4 70 1 10 0 20 0 10 1 20 0 10 1 20 1 10 0 20 1 0 ENDBLK 8 0 0 ENDSEC "
                    "0 SECTION 2 ENTITIES 0 INSERT 8 0 100 AcDbMInsertBlock 2 SLOUP 10 100 20 100 30 0 50 ")
            + GetParam().degrees + " 70 3 71 2 44 3 45 2 0 ENDSEC 0 EOF"));
    ASSERT_EQ(drawing.entities().size(), 1u);
    EXPECT_EQ(blockOutline(drawing, drawing.entities().front()).size(), 6u * 4u);
    const auto box = drawing.extents();
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->first.x, GetParam().least.x, 1e-9);
    EXPECT_NEAR(box->first.y, GetParam().least.y, 1e-9);
    EXPECT_NEAR(box->second.x, GetParam().most.x, 1e-9);
    EXPECT_NEAR(box->second.y, GetParam().most.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Turns, DrawingDxfArrayTest,
    ::testing::Values(ArrayCase { "0", { 100.0, 100.0, 0.0 }, { 107.0, 103.0, 0.0 } },
        ArrayCase { "90", { 97.0, 100.0, 0.0 }, { 100.0, 107.0, 0.0 } }),
    [](const auto& info) { return "Degrees" + std::string(info.param.degrees); });

TEST_F(DrawingDxfHeldTest, WhatTheWindowStillDoesNotKeepOfAnEntityIsNamedOnceForEachEntity)
{
    const CadDrawing drawing = read(written("vlastnosti.dxf",
        "0 SECTION 2 ENTITIES "
        "0 LINE 8 0 48 2.0 440 33554559 10 0 20 0 30 0 11 1 21 1 31 0 "
        "0 LINE 8 0 48 1.0 10 0 20 0 30 0 11 1 21 1 31 0 1001 ACAD 1000 a 1001 JINA 1000 b "
        "0 ENDSEC 0 EOF"));
    EXPECT_EQ(drawing.notKept, (std::map<std::string, std::size_t> { { "průhlednost objektů", 1 },
                                   { "rozšířená data objektů", 1 }, { "měřítko typu čáry objektů", 1 } }));
    const auto saved = folder / "ulozeny.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    EXPECT_TRUE(read(saved).notKept.empty());
}

} // namespace
} // namespace kzev::test
