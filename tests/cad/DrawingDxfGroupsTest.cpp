// Every group an entity of a drawing holds is its own, read as dxflib reads the
// file, and an unchanged save gives back what ezdxf read of the drawing first.

#include "cad/drawing/DrawingDxf.h"
#include "cad/ReadDrawing.h"

#include "support/EzdxfScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace kzev::test {
namespace {

class DrawingDxfGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("kzev-drawing-groups-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A file of the lines as given, each ended by a line feed (blanks kept).
    std::filesystem::path written(const std::string& name, const std::vector<std::string>& lines)
    {
        const auto file = folder / name;
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\n";
        return file;
    }
    // The model space as ezdxf reads the drawing made in the mode, and again once it is opened and saved unchanged.
    std::pair<std::vector<std::string>, std::vector<std::string>> savedUnchanged(const std::string& mode, CadDrawing& drawing)
    {
        const auto made = folder / (mode + ".dxf");
        EXPECT_TRUE(ezdxfScript(mode, made).empty());
        drawing = readDrawing(made);
        const auto saved = folder / (mode + "-ulozeny.dxf");
        EXPECT_TRUE(writeDrawingDxf(drawing, saved));
        return { ezdxfScript("groups", made), ezdxfScript("groups", saved) };
    }

    std::filesystem::path folder;
};

TEST_F(DrawingDxfGroupsTest, AFileIsReadAsDxflibReadsItEachEntityWithItsOwnGroups)
{
    // "+0" is code 0 to dxflib; "LINE " with its blank is no entity to it, and is named.
    const CadDrawing drawing = readDrawing(written("kody.dxf",
        { "0", "SECTION", "2", "ENTITIES",
          "0", "LINE", "8", "0", "39", "50", "10", "0", "20", "0", "30", "0", "11", "1", "21", "0", "31", "0",
          "+0", "LINE", "8", "0", "39", "7.9", "10", "2", "20", "0", "30", "0", "11", "3", "21", "0", "31", "0",
          "0", "LINE ", "8", "0", "39", "9", "10", "4", "20", "0", "30", "0", "11", "5", "21", "0", "31", "0",
          "0", "LINE", "8", "0", "39", "-2", "10", "6", "20", "0", "30", "0", "11", "7", "21", "0", "31", "0",
          "0", "ENDSEC", "0", "EOF" }));
    ASSERT_EQ(drawing.entities().size(), 3u);
    const double starts[] { 0.0, 2.0, 6.0 };
    const double thicknesses[] { 50.0, 7.9, -2.0 };
    for (std::size_t k = 0; k < 3; ++k) {
        const DrawingEntity& line = drawing.entities()[k];
        EXPECT_EQ(line.points.front().x, starts[k]) << k;
        EXPECT_EQ(line.thickness, thicknesses[k]) << k;
        // A thickness is no line weight.
        EXPECT_EQ(line.lineweight, -1) << k;
    }
    EXPECT_EQ(drawing.notKept, (std::map<std::string, std::size_t> { { "LINE ", 1 } }));
}

// Thicknesses and line weights ("planes"); texts' justifications, both their points, their planes and styles ("texts"),
// texts' angles on vertical planes, where every angle looks level or upright in plan ("upright").
TEST_F(DrawingDxfGroupsTest, WhatADrawingHoldsComesBackAsItWas)
{
    struct Case {
        std::string mode;
        std::size_t lines;
    };
    for (const Case& c : { Case { "planes", 7 }, Case { "texts", 20 }, Case { "upright", 7 } }) {
        SCOPED_TRACE(c.mode);
        CadDrawing drawing;
        const auto [before, after] = savedUnchanged(c.mode, drawing);
        ASSERT_EQ(before.size(), c.lines);
        EXPECT_EQ(before.front(), "errors 0");
        EXPECT_EQ(after, before);
        EXPECT_TRUE(drawing.notKept.empty());
    }
}

TEST_F(DrawingDxfGroupsTest, PaperSpaceAndMeshesAreLeftWhereTheyWereAndNamed)
{
    CadDrawing drawing;
    const auto [before, after] = savedUnchanged("spaces", drawing);
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(drawing.notKept, (std::map<std::string, std::size_t> { { "objekty výkresového prostoru (rozvržení)", 2 },
                                   { "sítě (mnohostěnné a polygonové)", 2 } }));
    // The model space keeps its line, and nothing of the paper space comes into it.
    ASSERT_EQ(drawing.entities().size(), 1u);
    EXPECT_EQ(after, (std::vector<std::string> { before[0], before[1], before[2] }));
}

TEST_F(DrawingDxfGroupsTest, ATextOnAVerticalPlaneTurnsWithItsPlane)
{
    struct Case {
        const char* name;
        DrawingPoint axis;
        // The quarter turn about the axis, in closed form.
        DrawingPoint (*turned)(const DrawingPoint&);
    };
    const Case cases[] {
        { "in plan", { 0.0, 0.0, 1.0 }, [](const DrawingPoint& p) { return DrawingPoint { -p.y, p.x, p.z }; } },
        { "about x", { 1.0, 0.0, 0.0 }, [](const DrawingPoint& p) { return DrawingPoint { p.x, -p.z, p.y }; } },
    };
    const auto made = folder / "svisle.dxf";
    EXPECT_TRUE(ezdxfScript("upright", made).empty());
    // Each text's baseline direction and normal in the world, as ezdxf reads them.
    const auto directions = [](const std::filesystem::path& file) {
        std::vector<std::pair<std::string, std::pair<DrawingPoint, DrawingPoint>>> out;
        for (const std::string& line : ezdxfScript("directions", file)) {
            char text[64] {};
            DrawingPoint d;
            DrawingPoint n;
            EXPECT_EQ(std::sscanf(line.c_str(), "TEXT %63s %lf %lf %lf %lf %lf %lf", text, &d.x, &d.y, &d.z, &n.x, &n.y,
                          &n.z),
                7)
                << line;
            out.push_back({ text, { d, n } });
        }
        return out;
    };
    const auto before = directions(made);
    ASSERT_EQ(before.size(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadDrawing drawing = readDrawing(made);
        for (const DrawingEntity& e : drawing.entities())
            turnEntity(*drawing.find(e.id), {}, c.axis, std::numbers::pi / 2.0);
        const auto saved = folder / "otocene.dxf";
        ASSERT_TRUE(writeDrawingDxf(drawing, saved));
        const auto after = directions(saved);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t k = 0; k < before.size(); ++k) {
            SCOPED_TRACE(before[k].first);
            const auto& [direction, normal] = after[k].second;
            const DrawingPoint d = c.turned(before[k].second.first);
            const DrawingPoint n = c.turned(before[k].second.second);
            EXPECT_NEAR(direction.x, d.x, 1e-4);
            EXPECT_NEAR(direction.y, d.y, 1e-4);
            EXPECT_NEAR(direction.z, d.z, 1e-4);
            EXPECT_NEAR(normal.x, n.x, 1e-4);
            EXPECT_NEAR(normal.y, n.y, 1e-4);
            EXPECT_NEAR(normal.z, n.z, 1e-4);
        }
    }
}

TEST_F(DrawingDxfGroupsTest, EachEntityOfAPaperSpaceIsNamedALightPolylineAsTheOthers)
{
    const CadDrawing drawing = readDrawing(written("rozvrzeni.dxf",
        { "0", "SECTION", "2", "ENTITIES",
          "0", "LWPOLYLINE", "8", "0", "67", "1", "90", "2", "70", "0", "10", "0", "20", "0", "10", "5", "20", "0",
          "0", "POLYLINE", "8", "0", "67", "1", "66", "1", "70", "0", "10", "0", "20", "0", "30", "0",
          "0", "VERTEX", "8", "0", "67", "1", "10", "0", "20", "0", "30", "0",
          "0", "VERTEX", "8", "0", "67", "1", "10", "5", "20", "0", "30", "0",
          "0", "SEQEND", "8", "0", "67", "1",
          "0", "LINE", "8", "0", "67", "1", "10", "0", "20", "0", "30", "0", "11", "1", "21", "0", "31", "0",
          "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "1", "21", "0", "31", "0",
          "0", "ENDSEC", "0", "EOF" }));
    EXPECT_EQ(drawing.entities().size(), 1u);
    EXPECT_EQ(drawing.notKept, (std::map<std::string, std::size_t> { { "objekty výkresového prostoru (rozvržení)", 3 } }));
}

TEST_F(DrawingDxfGroupsTest, WhatAnUnchangedSaveWouldChangeIsNamedOnOpening)
{
    const CadDrawing drawing = readDrawing(written("skupiny.dxf",
        { "0", "SECTION", "2", "ENTITIES",
          "0", "TEXT", "8", "0", "10", "0", "20", "0", "30", "0", "40", "2.5", "1", "Zrcadleny", "71", "2",
          "0", "TEXT", "8", "0", "10", "0", "20", "5", "30", "0", "40", "2.5", "1", "Rovny", "71", "0",
          "0", "LINE", "8", "0", "430", "RAL$1000", "284", "1", "10", "0", "20", "0", "30", "0", "11", "1", "21", "0", "31", "0",
          "0", "LWPOLYLINE", "8", "0", "60", "1", "90", "2", "70", "128", "10", "0", "20", "0", "10", "5", "20", "0",
          "0", "CIRCLE", "102", "{ACAD_XDICTIONARY", "360", "2A", "102", "}", "8", "0", "62", "0", "347", "3B", "390", "4C",
          "10", "0", "20", "0", "30", "0", "40", "1",
          "0", "ENDSEC", "0", "EOF" }));
    EXPECT_EQ(drawing.entities().size(), 5u);
    EXPECT_EQ(drawing.notKept, (std::map<std::string, std::size_t> { { "zrcadlení textů", 1 },
                                   { "názvy barev objektů", 1 }, { "vrhání a přijímání stínů objektů", 1 },
                                   { "souvislý vzor typu čáry křivek", 1 }, { "neviditelnost objektů", 1 },
                                   { "barva podle bloku u objektů mimo blok", 1 }, { "materiály objektů", 1 },
                                   { "styly tisku objektů", 1 }, { "slovníky rozšíření objektů", 1 } }));
}

// In an R2018 drawing group 71 of an attribute's own subclass is its kind (one line or several) and that of the
// paragraph text a multi-line attribute embeds its attachment: only a text's own mirroring is named.
TEST_F(DrawingDxfGroupsTest, OnlyATextsOwnMirroringIsNamedInAnR2018Drawing)
{
    const auto made = folder / "atributy.dxf";
    EXPECT_TRUE(ezdxfScript("attribs2018", made).empty());
    const CadDrawing drawing = readDrawing(made);
    std::vector<std::string> attributes;
    for (const DrawingEntity& entity : drawing.entities())
        for (const DrawingAttribute& attribute : entity.attributes)
            attributes.push_back(attribute.text);
    EXPECT_EQ(attributes, (std::vector<std::string> { "A0", "A1", "A2", "A3", "Dva\nradky", "Vzhuru" }));
    // The text mirrored left to right and the attribute upside down.
    EXPECT_EQ(drawing.notKept, (std::map<std::string, std::size_t> { { "zrcadlení textů", 2 } }));
}

TEST_F(DrawingDxfGroupsTest, AParagraphTextOnAPlaneOfItsOwnIsNamedOnOpening)
{
    // The first stands on a vertical plane; the second gives the world's plane, which is kept.
    const CadDrawing drawing = readDrawing(written("odstavce.dxf",
        { "0", "SECTION", "2", "ENTITIES",
          "0", "MTEXT", "8", "0", "10", "0", "20", "0", "30", "0", "40", "2.5", "1", "Svisly", "210", "0", "220", "-1", "230", "0",
          "0", "MTEXT", "8", "0", "10", "0", "20", "5", "30", "0", "40", "2.5", "1", "Rovny", "210", "0", "220", "0", "230", "1",
          "0", "ENDSEC", "0", "EOF" }));
    EXPECT_EQ(drawing.entities().size(), 2u);
    EXPECT_EQ(drawing.notKept, (std::map<std::string, std::size_t> { { "roviny odstavcových textů", 1 } }));
}

TEST_F(DrawingDxfGroupsTest, AFailureWhileTheFileIsReadIsToldWithItsReason)
{
    const auto file = written("selhani.dxf", { "0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF" });
    std::string error;
    const auto drawing = readDrawingDxf(file, error, [](double) -> bool { throw std::runtime_error("disk odpojen"); });
    EXPECT_FALSE(drawing);
    EXPECT_NE(error.find("disk odpojen"), std::string::npos) << error;
}

} // namespace
} // namespace kzev::test
