// A drawing of another program opened in the drawing window and saved again
// keeps its arcs, circles and the texts and attribute definitions of its
// blocks; what it does not keep is named by the reading.

#include "cad/ForeignDrawing.h"
#include "cad/drawing/DrawingDxf.h"
#include "cad/ReadDrawing.h"
#include "support/DrawingProgram.h"

#include "support/EzdxfScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <unistd.h>

namespace kzev {
namespace {

// Each test gets its own folder under the temporary directory, with "foreign.dxf" already written
// into it; TearDown removes the folder and every file a test saved there.
class DrawingDxfKeptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps concurrent test processes apart; tests within one
        // process reuse the name, but each one's TearDown clears it before the next SetUp.
        folder = std::filesystem::temp_directory_path() / ("kzev-drawing-kept-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Every test but the blank-attribute one reads this file, so it has to be on disk before
        // any test body runs.
        test::writeForeignDrawing(folder / "foreign.dxf");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static CadDrawing read(const std::filesystem::path& path) { return test::readDrawing(path); }

    std::filesystem::path folder;
};

// The entity names of a file, section by section ("ENTITIES ARC", "BLOCKS ATTDEF"), as its groups hold them.
std::multiset<std::string> entitiesIn(const std::filesystem::path& path)
{
    // Reads the file two lines at a time, a group code and then its value, so it relies on the
    // file holding whole pairs; an odd last line is ignored.
    std::ifstream in(path);
    std::multiset<std::string> names;
    std::string section;
    // SECTION itself is not counted, but ENDSEC, EOF, BLOCK and ENDBLK are, e.g. "ENTITIES
    // ENDSEC"; the tests only count the names they ask for.
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        // Drops trailing blanks and carriage returns, then leading blanks: "  0\r" becomes "0". A
        // value of nothing but blanks ends up empty.
        const auto trim = [](std::string& s) { s.erase(s.find_last_not_of(" \r") + 1); s.erase(0, s.find_first_not_of(' ')); };
        trim(code);
        trim(value);
        // This test runs first, so only the first code 2 after SECTION names the section; later
        // code 2 groups, such as block names, leave it as it is.
        if (code == "2" && section == "?")
            section = value;
        else if (code == "0" && value == "SECTION")
            section = "?";
        else if (code == "0")
            names.insert(section + " " + value);
    }
    return names;
}

// What ezdxf finds of a file's arcs, circles and blocks (the "kept" listing of drawing_dxf.py).
std::multiset<std::string> keptByEzdxf(const std::filesystem::path& path)
{
    // As a multiset, the listing's order does not matter but repeated lines do.
    const std::vector<std::string> lines = test::ezdxfScript("kept", path);
    return { lines.begin(), lines.end() };
}

TEST_F(DrawingDxfKeptTest, ArcCircleAndTheBlocksDefinitionAndTextAreSavedAsTheyCame)
{
    const CadDrawing drawing = read(folder / "foreign.dxf");
    const auto saved = folder / "saved.dxf";
    // The saved file is checked in two ways: by its raw groups and by reading it back.
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));

    const std::multiset<std::string> names = entitiesIn(saved);
    EXPECT_EQ(names.count("ENTITIES ARC"), 1u);
    EXPECT_EQ(names.count("ENTITIES CIRCLE"), 1u);
    EXPECT_EQ(names.count("ENTITIES INSERT"), 1u);
    EXPECT_EQ(names.count("BLOCKS ATTDEF"), 1u);
    EXPECT_EQ(names.count("BLOCKS TEXT"), 1u);
    EXPECT_EQ(names.count("BLOCKS LINE"), 1u);

    // Read back, each is as it was first read.
    const CadDrawing again = read(saved);
    ASSERT_EQ(again.entities().size(), drawing.entities().size());
    std::vector<DrawingArc> arcs;
    for (std::size_t k = 0; k < drawing.entities().size(); ++k) {
        const DrawingEntity& first = drawing.entities()[k];
        const DrawingEntity& second = again.entities()[k];
        EXPECT_EQ(second.kind, first.kind) << k;
        EXPECT_EQ(second.layer, first.layer) << k;
        EXPECT_EQ(second.color, first.color) << k;
        EXPECT_EQ(second.points, first.points) << k;
        EXPECT_EQ(second.arc, first.arc) << k;
        if (first.arc)
            arcs.push_back(*first.arc);
    }
    // Exactly two entities carry arc data: the arc, 30 to 120 degrees, and the circle, held as 0
    // to 360 with its last field set.
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0], (DrawingArc { { 100.0, 200.0, 0.0 }, 50.0, 30.0, 120.0, false }));
    EXPECT_EQ(arcs[1], (DrawingArc { { 300.0, 200.0, 0.0 }, 25.0, 0.0, 360.0, true }));
    EXPECT_EQ(drawing.entities()[1].color, 1);

    // The block is looked up in the re-read drawing, so what follows holds only if the save wrote
    // the definition and its entities.
    const DrawingBlockDefinition* block = again.findBlockDefinition("STUL");
    ASSERT_NE(block, nullptr);
    const auto definition = std::ranges::find_if(block->entities, [](const DrawingEntity& e) { return e.definition.has_value(); });
    ASSERT_NE(definition, block->entities.end());
    EXPECT_EQ(definition->definition, (DrawingAttributeDefinition { "CISLO", "Číslo stolu", 0 }));
    EXPECT_EQ(definition->text, "A12");
    EXPECT_EQ(definition->layer, "POPISY");
    EXPECT_EQ(definition->color, 3);
    EXPECT_DOUBLE_EQ(definition->height, 2.5);
    EXPECT_EQ(definition->points.front(), (DrawingPoint { 5.0, 10.0, 0.0 }));
    // The attribute definition is skipped by asking for no definition, which leaves the block's
    // plain text.
    const auto text = std::ranges::find_if(block->entities,
        [](const DrawingEntity& e) { return e.kind == DrawingEntityKind::Text && !e.definition; });
    ASSERT_NE(text, block->entities.end());
    EXPECT_EQ(text->text, "Stůl");
    EXPECT_EQ(text->points.front(), (DrawingPoint { 5.0, 20.0, 0.0 }));
}

TEST_F(DrawingDxfKeptTest, EzdxfFindsTheArcCircleAndTheBlocksDefinitionAndTextInTheSavedFile)
{
    const auto saved = folder / "saved.dxf";
    ASSERT_TRUE(writeDrawingDxf(read(folder / "foreign.dxf"), saved));
    const std::multiset<std::string> lines = keptByEzdxf(saved);
    const std::multiset<std::string> expected { "errors 0", "fixes 0",
        "ARC STENY 100.0000 200.0000 0.0000 50.0000 30.0000 120.0000", "CIRCLE STENY 300.0000 200.0000 0.0000 25.0000",
        "BLOCK STUL LINE", "BLOCK STUL ATTDEF CISLO Číslo stolu=A12", "BLOCK STUL TEXT Stůl" };
    // Whole-set equality also checks that ezdxf reports no errors or fixes and no arc, circle or
    // block entity other than these.
    EXPECT_EQ(lines, expected);
}

// An attribute definition whose default value and prompt begin and end with blanks keeps them through an unchanged
// save, and ezdxf reads them so.
TEST_F(DrawingDxfKeptTest, AnAttributeDefinitionsBlanksComeBackFromAnUnchangedSave)
{
    const auto file = folder / "blanks.dxf";
    // The default value and the prompt both begin and end with blanks, so any trimming while
    // reading or saving would show up.
    test::writeForeignDrawing(file, "  A12 ", " Číslo stolu  ");
    const CadDrawing drawing = read(file);
    const DrawingBlockDefinition* block = drawing.findBlockDefinition("STUL");
    ASSERT_NE(block, nullptr);
    const auto definition = std::ranges::find_if(block->entities, [](const DrawingEntity& e) { return e.definition.has_value(); });
    ASSERT_NE(definition, block->entities.end());
    EXPECT_EQ(definition->text, "  A12 ");
    EXPECT_EQ(definition->definition->prompt, " Číslo stolu  ");

    const auto saved = folder / "saved.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    // The line is the tag, the prompt and "=" followed by the value, each with its blanks as
    // written.
    EXPECT_EQ(keptByEzdxf(saved).count("BLOCK STUL ATTDEF CISLO  Číslo stolu  =  A12 "), 1u);
}

TEST_F(DrawingDxfKeptTest, WhatTheReadingLeavesOutIsNamedAndTheSavedFileHasNothingMoreToLose)
{
    const CadDrawing drawing = read(folder / "foreign.dxf");
    // Each entity the reading cannot hold is counted under its name, one HATCH and one SPLINE
    // here.
    EXPECT_EQ(drawing.notKept, (std::map<std::string, std::size_t> { { "HATCH", 1 }, { "SPLINE", 1 } }));
    const auto saved = folder / "saved.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    EXPECT_TRUE(read(saved).notKept.empty());
    // Nor does a drawing of no block of its own, whose last block is a paper space.
    ASSERT_TRUE(writeDrawingDxf(CadDrawing {}, saved));
    EXPECT_TRUE(read(saved).notKept.empty());
}

TEST_F(DrawingDxfKeptTest, AnArcMovedAwayFromWhatItWasReadAsIsSavedAsItsPolyline)
{
    CadDrawing drawing = read(folder / "foreign.dxf");
    const DrawingEntity& arc = drawing.entities().front();
    ASSERT_TRUE(arc.arc);
    DrawingEntity* moved = drawing.find(arc.id);
    // Only the points are moved, so the arc data still describes the old place; the save must then
    // write the points rather than an ARC.
    for (DrawingPoint& p : moved->points)
        p.x += 10.0;
    // The points are copied before the save, to compare with what is read back.
    const std::vector<DrawingPoint> points = moved->points;
    const auto saved = folder / "saved.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    const std::multiset<std::string> names = entitiesIn(saved);
    EXPECT_EQ(names.count("ENTITIES ARC"), 0u);
    // The circle was not touched, so it is still saved as a CIRCLE.
    EXPECT_EQ(names.count("ENTITIES CIRCLE"), 1u);
    const CadDrawing again = read(saved);
    EXPECT_EQ(again.entities().front().points, points);
    // What is read back has the moved points and no arc data.
    EXPECT_FALSE(again.entities().front().arc);
}

TEST_F(DrawingDxfKeptTest, AnArcAndACircleTurnedByAutomationStayAnArcAndACircle)
{
    test::DrawingProgram program;
    program.drawing = read(folder / "foreign.dxf");
    auto document = program.activeObject(std::string(kDrawingProgramId))->activeDocument();
    // The rotation centre, the world origin, is passed as a point array.
    CadVariant origin;
    (void)CreatePointSafeArray(origin, 0.0, 0.0, 0.0);
    const std::int64_t arc = program.drawing.entities()[0].id;
    const std::int64_t circle = program.drawing.entities()[1].id;
    EXPECT_EQ(document->objectName(arc), "AcDbArc");
    EXPECT_EQ(document->objectName(circle), "AcDbCircle");
    for (const std::int64_t id : { arc, circle })
        document->rotate(id, origin, 30.0 * std::numbers::pi / 180.0);
    EXPECT_EQ(document->objectName(arc), "AcDbArc");
    EXPECT_EQ(document->objectName(circle), "AcDbCircle");

    const auto saved = folder / "saved.dxf";
    ASSERT_TRUE(writeDrawingDxf(program.drawing, saved));
    // (100, 200) and (300, 200) turned 30 degrees about the origin; the arc's 30 to 120 degrees go to 60 to 150.
    const std::multiset<std::string> lines = keptByEzdxf(saved);
    // Worked: x = 100·cos30 − 200·sin30 = 86.6025 − 100 = −13.3975, y = 100·sin30 + 200·cos30 = 50
    // + 173.2051 = 223.2051; the circle gives 259.8076 − 100 = 159.8076 and 150 + 173.2051 =
    // 323.2051.
    EXPECT_TRUE(lines.contains("ARC STENY -13.3975 223.2051 0.0000 50.0000 60.0000 150.0000"));
    EXPECT_TRUE(lines.contains("CIRCLE STENY 159.8076 323.2051 0.0000 25.0000"));
    // With no POLYLINE in the entities, neither of the two was saved as a polyline.
    EXPECT_EQ(entitiesIn(saved).count("ENTITIES POLYLINE"), 0u);
}

TEST_F(DrawingDxfKeptTest, AnArcTooSmallForAFileToHoldItsRadiusIsLeftOutAndTheRestReadsBackAlike)
{
    const auto file = folder / "tiny.dxf";
    {
        std::ofstream out(file);
        // 6.9e-310 lies below the smallest normal double, about 2.2e-308.
        out << "0\nSECTION\n2\nENTITIES\n0\nARC\n8\n0\n10\n1.0\n20\n1.0\n30\n0.0\n40\n6.9e-310\n50\n0\n51\n90\n"
               "0\nCIRCLE\n8\n0\n10\n1.0\n20\n1.0\n30\n0.0\n40\n0.001\n0\nENDSEC\n0\nEOF\n";
    }
    const CadDrawing drawing = read(file);
    ASSERT_EQ(drawing.entities().size(), 1u);
    ASSERT_TRUE(drawing.entities().front().arc);
    // The only entity left has the circle's radius of 0.001, so the arc is the one dropped.
    EXPECT_DOUBLE_EQ(drawing.entities().front().arc->radius, 0.001);
    const auto saved = folder / "saved.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    const CadDrawing again = read(saved);
    ASSERT_EQ(again.entities().size(), 1u);
    // The circle's arc data comes back equal after the save.
    EXPECT_EQ(again.entities().front().arc, drawing.entities().front().arc);
}

} // namespace
} // namespace kzev
