// The drawing window's command line: the command lines the CAD link types
// build the entities they ask for, and the prompts wait for the user.

#include "cad/drawing/CadCommandProcessor.h"
#include "cad/drawing/DrawingDxf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <unistd.h>

namespace kzev {
namespace {

// %g drops trailing zeros and keeps six significant digits: 1000.0 prints as 1000 and 1.23 as
// 1.23. Values within 1e-9 of zero print as 0, so -0 or the tiny remainder left by a 90 degree
// rotation matches "0".
std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", std::abs(value) < 1e-9 ? 0.0 : value);
    return buffer;
}

std::string point(const DrawingPoint& p) { return "(" + number(p.x) + "," + number(p.y) + "," + number(p.z) + ")"; }

// One line per entity, the way a reader of the drawing would describe it.
std::vector<std::string> describe(const CadDrawing& drawing)
{
    std::vector<std::string> out;
    for (const DrawingEntity& e : drawing.entities()) {
        std::string line;
        // Every kind gets its own format. Rotations are stored in radians and printed in degrees,
        // so a quarter turn shows as r=90.
        switch (e.kind) {
        case DrawingEntityKind::Line:
            line = "LINE " + e.layer + " " + point(e.points[0]) + "-" + point(e.points[1]);
            break;
        case DrawingEntityKind::Polyline:
            line = std::string("POLYLINE ") + (e.closed ? "closed" : "open");
            for (const DrawingPoint& p : e.points)
                line += " " + point(p);
            break;
        case DrawingEntityKind::Text:
            // The attachment is printed only when it is not zero, so only the paragraph texts show
            // a=.
            line = "TEXT " + e.layer + " " + point(e.points[0]) + " h=" + number(e.height) + " r="
                + number(e.rotation * 180.0 / std::numbers::pi) + " j=" + std::to_string(static_cast<int>(e.justification))
                + (e.attachment ? " a=" + std::to_string(e.attachment) : "") + " " + e.text;
            break;
        case DrawingEntityKind::Block:
            line = "BLOCK " + e.layer + " " + e.blockName + " " + point(e.points[0]) + " s=" + number(e.scale[0]) + ","
                + number(e.scale[1]) + " r=" + number(e.rotation * 180.0 / std::numbers::pi);
            for (const DrawingAttribute& a : e.attributes)
                line += " " + a.tag + "=" + a.text;
            break;
        }
        // Colour 256 is not printed; any other value appears as c=, e.g. c=1 after _-color _r in
        // the glare-mark case.
        if (e.color != 256)
            line += " c=" + std::to_string(e.color);
        out.push_back(line);
    }
    return out;
}

// name becomes the test name, typed is fed to the processor in one call, and entities lists the
// expected descriptions in drawing order.
struct CommandCase {
    const char* name;
    std::string typed;
    std::vector<std::string> entities;
};

class DrawingCommands : public ::testing::TestWithParam<CommandCase> { };

// Each case must leave the processor idle at its "Příkaz: " prompt, so no command may be left
// waiting for input.
TEST_P(DrawingCommands, BuildTheEntitiesAndEndAtThePrompt)
{
    CadDrawing drawing;
    CadCommandProcessor processor(drawing);
    // The whole text goes in one call. In BlockAtScale, "_s 50" sets both scales to 50, and the
    // rest of the line fills SVITIDLO. In GenericBlockFromItsFile, the block is named after the
    // file stem tvmluni, with x scale 120 and y scale 60.
    processor.type(GetParam().typed);
    EXPECT_EQ(describe(drawing), GetParam().entities);
    EXPECT_FALSE(processor.busy());
    EXPECT_EQ(processor.commandLineText(), "Příkaz: ");
}

// Points after @ are relative to the last one, so @6000,0 from (-50,150) reaches (5950,150), and
// _c closes back to the start. A polar point @350<0 from (1000,2000) gives (1350,2000), @75<90
// goes up to 2075, and both <270 and <-90 go down. A paragraph box from (1000,4897) by @750,400
// hangs its text from (1000,5297). Without _h the height is 2.5, and a \r inside the text becomes
// a newline. Turning by 90 about the origin maps (x,y) to (-y,x): (-5,8) becomes (-8,-5).
INSTANTIATE_TEST_SUITE_P(Texts, DrawingCommands,
    ::testing::Values(
        CommandCase { "LayerThenLine", "_-layer _n ZEV_IZO\n_s ZEV_IZO\n\n_line 1000,2000,800 3000,2000,800\n\n",
            { "LINE ZEV_IZO (1000,2000,800)-(3000,2000,800)" } },
        CommandCase { "RelativeAndClosingLine", "_line -50,150 @6000,0 @0,-2100 @-6000,0 _c\n",
            { "LINE 0 (-50,150,0)-(5950,150,0)", "LINE 0 (5950,150,0)-(5950,-1950,0)",
                "LINE 0 (5950,-1950,0)-(-50,-1950,0)", "LINE 0 (-50,-1950,0)-(-50,150,0)" } },
        CommandCase { "RedGlareMarkWithPolarPoints",
            "_-layer _n ZEV_GLAREMARKS\n_s ZEV_GLAREMARKS\n\n_-color _r\n"
            "_line 1000.000000,2000.000000,0.000000 @350<0 @75<90 @75<270 @75<-90  ",
            { "LINE ZEV_GLAREMARKS (1000,2000,0)-(1350,2000,0) c=1", "LINE ZEV_GLAREMARKS (1350,2000,0)-(1350,2075,0) c=1",
                "LINE ZEV_GLAREMARKS (1350,2075,0)-(1350,2000,0) c=1",
                "LINE ZEV_GLAREMARKS (1350,2000,0)-(1350,1925,0) c=1" } },
        CommandCase { "BlockAtScale", "_-insert DAD31\n_s 50 1000,2000,2800 270 0 0 0 0 -50 -50 1 2 3 4 5 6\n",
            { "BLOCK 0 DAD31 (1000,2000,2800) s=50,50 r=270 SVITIDLO=0 0 0 0 -50 -50 1 2 3 4 5 6 POPIS=" } },
        CommandCase { "GenericBlockFromItsFile", "_-insert C:\\Kzev\\\\tvmluni.dwg\n1000,2000,0 120 60 270 data\n",
            { "BLOCK 0 tvmluni (1000,2000,0) s=120,60 r=270 SVITIDLO=data POPIS=" } },
        CommandCase { "AttributeOfTheLastBlock",
            "_-insert DAD41\n_s 100 0,0,0 0 x\n_-attedit _y \nPOPIS\n\n_l  _v _r A12\n\n",
            { "BLOCK 0 DAD41 (0,0,0) s=100,100 r=0 SVITIDLO=x POPIS=A12" } },
        CommandCase { "AttributeOfTheBlockCrossedByTheWindow",
            "_-insert DAD41\n_s 1 5000,5000,0 0 x\n_-insert DAD41\n_s 1 9000,5000,0 0 y\n"
            "_line 9000,5000 9000,5000\n\n_-attedit _y \nPOPIS\n\n_c @-650,-650 @1300,1300  _v _r C12\n\n",
            { "BLOCK 0 DAD41 (5000,5000,0) s=1,1 r=0 SVITIDLO=x POPIS=",
                "BLOCK 0 DAD41 (9000,5000,0) s=1,1 r=0 SVITIDLO=y POPIS=C12",
                "LINE 0 (9000,5000,0)-(9000,5000,0)" } },
        CommandCase { "ValueLabelCentred", "_-text _m 100.000000,200.000000,0.000000 100 0 1.23\r",
            { "TEXT 0 (100,200,0) h=100 r=0 j=1 1.23" } },
        CommandCase { "IsolineLabelTurnedAboutItsPoint", "_-text 500,100,0 100 0 A1\n_rotate _l  @0,0 90.0\n",
            { "TEXT 0 (500,100,0) h=100 r=90 j=0 A1" } },
        // A paragraph text hangs from the top left of its box, wherever the first corner was.
        CommandCase { "ParagraphText", "_-mtext 1000,4897 _h 100 @750,400 M.č.\r\r",
            { "TEXT 0 (1000,5297,0) h=100 r=0 j=0 a=1 M.č." } },
        CommandCase { "ParagraphTextBoxDrawnDownwards", "_-mtext 0,-103 _h 100 @1750,-200 Soubor\r\r",
            { "TEXT 0 (0,-103,0) h=100 r=0 j=0 a=1 Soubor" } },
        CommandCase { "ParagraphTextAtTheMiddleItsJustificationNames",
            "_-mtext 0,0 _j _mc _h 50 @1000,200 Stůl\r\r", { "TEXT 0 (500,100,0) h=50 r=0 j=0 a=5 Stůl" } },
        CommandCase { "ParagraphTextBottomRightOfABoxGivenLeftwards",
            "_-mtext 1000,0 _j br @-1000,200 A\rB\r\r", { "TEXT 0 (1000,0,0) h=2.5 r=0 j=0 a=9 A\nB" } },
        // The window near the inner corner of an L crosses none of its sides: only the line turns.
        CommandCase { "CrossingWindowNearTheInnerCornerOfAnLLeavesItOut",
            "_pline 0,30 0,0 30,0\n\n_line -5,8 20,8\n\n_rotate _c 5,5 10,10 \n0,0 90\n",
            { "POLYLINE open (0,30,0) (0,0,0) (30,0,0)", "LINE 0 (-8,-5,0)-(-8,20,0)" } },
        CommandCase { "EraseTheLastObject", "_line 0,0 1,1\n\n_ERASE _l\n\n", {} },
        CommandCase { "UnknownCommandIsPassedOver", "_-attext _o _p  _s a\nb\n_redraw\n", {} }),
    [](const auto& info) { return info.param.name; });

// taken says whether the window from (0,0) to (10,10) should select the single entity.
struct CrossingCase {
    const char* name;
    DrawingEntity entity;
    bool taken;
};

// Two points of an open shape make a Line; any other count, or a closed shape, makes a Polyline.
DrawingEntity polyline(std::vector<DrawingPoint> points, bool closed = false)
{
    DrawingEntity e;
    e.kind = points.size() == 2 && !closed ? DrawingEntityKind::Line : DrawingEntityKind::Polyline;
    e.points = std::move(points);
    e.closed = closed;
    return e;
}

DrawingEntity arc(DrawingArc from)
{
    // The arc's points come from arcPolyline, and a full circle closes them. The kind is forced to
    // Polyline even when only two points result, and the arc is kept on the entity.
    DrawingEntity e = polyline(arcPolyline(from), from.circle);
    e.kind = DrawingEntityKind::Polyline;
    e.arc = from;
    return e;
}

class CrossingWindow : public ::testing::TestWithParam<CrossingCase> { };

// The window from (0, 0) to (10, 10).
TEST_P(CrossingWindow, TakesWhatItCrossesOrHolds)
{
    CadDrawing drawing;
    drawing.add(GetParam().entity);
    // The corners (10,0) and (0,10) are opposite corners of the same window as (0,0) to (10,10).
    EXPECT_EQ(crossingSelection(drawing, { 10.0, 0.0, 0.0 }, { 0.0, 10.0, 0.0 }).size(), GetParam().taken ? 1u : 0u);
}

// Overlapping bounding boxes are not enough: an entity is taken only when part of it enters the
// window. LinePassingACorner lies on x + y = 21, just past the corner (10,10), where x + y = 20.
// The arc of radius 12 about the origin passes between the window's sides, since its far corner is
// 14.1 away. The arc about (-10,-10) stays 2.1 short of the window.
INSTANTIATE_TEST_SUITE_P(Entities, CrossingWindow,
    ::testing::Values(CrossingCase { "LineCrossing", polyline({ { -5.0, 5.0, 0.0 }, { 20.0, 7.0, 0.0 } }), true },
        CrossingCase { "LineInside", polyline({ { 2.0, 2.0, 0.0 }, { 8.0, 3.0, 0.0 } }), true },
        CrossingCase { "LinePassingACorner", polyline({ { -5.0, 26.0, 0.0 }, { 26.0, -5.0, 0.0 } }), false },
        CrossingCase { "LWhoseBoxHoldsTheWindow",
            polyline({ { -20.0, 30.0, 0.0 }, { -20.0, -20.0, 0.0 }, { 30.0, -20.0, 0.0 } }), false },
        CrossingCase { "ClosedOutlineAroundTheWindow",
            polyline({ { -1.0, -1.0, 0.0 }, { 11.0, -1.0, 0.0 }, { 11.0, 11.0, 0.0 }, { -1.0, 11.0, 0.0 } }, true), false },
        CrossingCase { "ClosingSideCrossing",
            polyline({ { -1.0, 5.0, 0.0 }, { -1.0, 20.0, 0.0 }, { 20.0, 5.0, 0.0 } }, true), true },
        CrossingCase { "ArcCrossing", arc({ { 0.0, 0.0, 0.0 }, 12.0, 0.0, 90.0, false }), true },
        CrossingCase { "ArcWhoseBoxOverlapsTheWindow", arc({ { -10.0, -10.0, 0.0 }, 12.0, 0.0, 90.0, false }), false },
        CrossingCase { "ArcTurnedAwayFromTheWindow", arc({ { 0.0, 0.0, 0.0 }, 12.0, 90.0, 360.0, false }), false },
        CrossingCase { "CircleAroundTheWindow", arc({ { 5.0, 5.0, 0.0 }, 100.0, 0.0, 360.0, true }), false },
        CrossingCase { "CircleInside", arc({ { 5.0, 5.0, 0.0 }, 2.0, 0.0, 360.0, true }), true }),
    [](const auto& info) { return info.param.name; });

class DrawingPrompts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test processes from sharing the folder.
        folder = std::filesystem::temp_directory_path() / ("kzev-drawing-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The processor's DXF output goes through this hook, which writes only the entities whose
        // ids it is given.
        processor.writeDxf = [this](const std::vector<std::int64_t>& ids, const std::filesystem::path& path) {
            return writeDrawingDxf(drawing, path, &ids);
        };
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    CadDrawing drawing;
    CadCommandProcessor processor { drawing };
    std::filesystem::path folder;
};

TEST_F(DrawingPrompts, PointPickedForIdLeadsTheTemporaryLineThatGoesOutAsDxf)
{
    // _ID waits for a picked point. The pick then becomes the last point, so "@0,0 @10,0" draws
    // from (1200,3400) to (1210,3400).
    processor.type("_ID\n");
    EXPECT_TRUE(processor.busy());
    EXPECT_TRUE(processor.wantsPoint());
    EXPECT_NE(processor.commandLineText(), "Příkaz: ");

    ASSERT_TRUE(processor.pick({ 1200, 3400, 0 }));
    EXPECT_EQ(processor.commandLineText(), "Příkaz: ");
    processor.type("_line @0,0 @10,0 \n");
    const auto file = folder / "Line.dxf";
    // The file is written before the erase, so it still holds the line after the drawing has been
    // emptied.
    processor.type("_filedia 0\n._dxfout " + file.string() + "\n_o _l   _filedia 1\n");
    processor.type("_ERASE _l\n\n");

    EXPECT_TRUE(drawing.entities().empty());
    std::string error;
    const auto back = readDrawingDxf(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(describe(*back), (std::vector<std::string> { "LINE 0 (1200,3400,0)-(1210,3400,0)" }));
}

TEST_F(DrawingPrompts, PolylineTakesPickedVerticesUntilEnter)
{
    // _pline keeps asking for vertices while picks arrive; the preview shows the three taken so
    // far, and a lone Enter ends the polyline.
    processor.type("_plinetype 1\n_pline\n");
    for (const DrawingPoint& p : { DrawingPoint { 0, 0, 0 }, DrawingPoint { 4000, 0, 0 }, DrawingPoint { 4000, 3000, 0 } })
        ASSERT_TRUE(processor.pick(p));
    EXPECT_TRUE(processor.busy());
    EXPECT_EQ(processor.preview().size(), 3u);

    processor.type("\n");
    EXPECT_FALSE(processor.busy());
    EXPECT_EQ(describe(drawing), (std::vector<std::string> { "POLYLINE open (0,0,0) (4000,0,0) (4000,3000,0)" }));
}

TEST_F(DrawingPrompts, CancelDropsTheCommandAndWhatWasTypedAhead)
{
    processor.type("_line 0,0\n");
    ASSERT_TRUE(processor.busy());
    // Cancelling drops the half-typed line, so "10,10" is then read as a command name and rejected
    // as unknown.
    processor.cancel();
    processor.type("10,10\n");

    EXPECT_FALSE(processor.busy());
    EXPECT_TRUE(drawing.entities().empty());
    EXPECT_EQ(processor.history().back(), "Neznámý příkaz \"10,10\".");
}

TEST_F(DrawingPrompts, BadPointIsAskedAgain)
{
    // "abc" is not a point, so the prompt repeats, and "10,0" then completes the line from (0,0).
    processor.type("_line 0,0 abc 10,0\n\n");
    EXPECT_EQ(describe(drawing), (std::vector<std::string> { "LINE 0 (0,0,0)-(10,0,0)" }));
}

} // namespace
} // namespace kzev
