// The drawing window's DXF against an independent reader: what the window
// writes ezdxf reads as the window showed it (angles, points in the world,
// layers, colours, attributes and their visibility), passing its audit with
// nothing to mend; what ezdxf writes the window shows as ezdxf reports it; and
// a drawing read and written again gives the same file apart from handles.

#include "cad/drawing/DrawingDxf.h"
#include "platform/CadAutomation.h"
#include "support/DrawingProgram.h"
#include "support/EzdxfScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <unistd.h>

namespace kzev::test {
namespace {

using Listing = std::vector<std::string>;

// A listing as the script printed it, for a failure's message.
std::string printed(const Listing& listing)
{
    std::string text;
    for (const std::string& line : listing)
        text += line + "\n";
    return text;
}

// Whether a line of the listing begins with the text.
bool listsLineStarting(const Listing& listing, const std::string& start)
{
    return std::ranges::any_of(listing, [&start](const std::string& line) { return line.starts_with(start); });
}

// Whether a line of the listing ends with the text.
bool listsLineEnding(const Listing& listing, const std::string& end)
{
    return std::ranges::any_of(listing, [&end](const std::string& line) { return line.ends_with(end); });
}

std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return std::string(text) == "-0.0000" ? "0.0000" : text;
}

std::string point(const DrawingPoint& p) { return number(p.x) + " " + number(p.y) + " " + number(p.z); }

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The line ezdxf lists for an entity of the window (the listing's form is in drawing_dxf.py).
std::string listed(const DrawingEntity& e)
{
    const std::string head = e.layer + " " + std::to_string(e.color) + " ";
    switch (e.kind) {
    case DrawingEntityKind::Line:
        return "LINE " + head + point(e.points[0]) + " " + point(e.points[1]);
    case DrawingEntityKind::Polyline: {
        std::string line = "POLYLINE " + head + (e.closed ? "1" : "0");
        for (const DrawingPoint& p : e.points)
            line += " " + number(p.x) + "," + number(p.y) + "," + number(p.z);
        return line;
    }
    case DrawingEntityKind::Text: {
        std::string text = e.text;
        for (std::size_t at; (at = text.find('\n')) != std::string::npos;)
            text.replace(at, 1, "\\P");
        if (e.attachment != 0 || e.text.find('\n') != std::string::npos)
            return "MTEXT " + head + number(e.height) + " " + number(degrees(e.rotation)) + " "
                + std::to_string(e.attachment) + " " + point(e.points[0]) + " " + text;
        return "TEXT " + head + number(e.height) + " " + number(degrees(e.rotation)) + " " + point(e.points[0]) + " "
            + text;
    }
    case DrawingEntityKind::Block: {
        std::string line = "INSERT " + head + e.blockName + " " + point(e.points[0]) + " " + point(e.normal) + " "
            + number(e.scale[0]) + " " + number(e.scale[1]) + " " + number(e.scale[2]) + " "
            + number(degrees(e.rotation)) + " ";
        for (std::size_t i = 0; i < e.attributes.size(); ++i)
            line += (i ? "|" : "") + e.attributes[i].tag + "=" + e.attributes[i].text + "="
                + (e.attributes[i].invisible ? "invisible" : "visible");
        return line;
    }
    }
    return {};
}

// Each layer and entity of the drawing against ezdxf's listing of the file, in order.
void expectListedAsHeld(const CadDrawing& drawing, const Listing& lines)
{
    ASSERT_GE(lines.size(), 2u) << printed(lines);
    EXPECT_EQ(lines[0], "errors 0") << printed(lines);
    EXPECT_EQ(lines[1], "fixes 0") << printed(lines);
    const std::size_t layers = drawing.layers().size();
    ASSERT_EQ(lines.size() - 2, layers + drawing.entities().size()) << printed(lines);
    for (std::size_t i = 0; i < layers; ++i)
        EXPECT_EQ(lines[i + 2], "LAYER " + drawing.layers()[i].name + " " + std::to_string(drawing.layers()[i].color));
    for (std::size_t i = 0; i < drawing.entities().size(); ++i)
        EXPECT_EQ(lines[i + 2 + layers], listed(drawing.entities()[i])) << i;
}

// The file without its handles (groups 5, 105, 330, 340, 350, 360 and the header's seed).
std::string withoutHandles(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string out;
    std::string code;
    std::string value;
    bool seed = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        const std::string c = code.substr(code.find_first_not_of(' '));
        const bool handle = c == "5" || c == "105" || c == "330" || c == "340" || c == "350" || c == "360";
        out += c + "\n" + (handle || seed ? std::string("#") : value) + "\n";
        seed = c == "9" && value == "$HANDSEED";
    }
    return out;
}

class DrawingDxfExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("kzev-drawing-exchange-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    /** Draws what the window's users draw: luminaires upright and tilted, rotated texts, a room outline. */
    void draw()
    {
        CadCommandProcessor& p = program.processor;
        p.type("_-layer _n ZEV_LUMINAIRES\n_s ZEV_LUMINAIRES\n\n");
        p.type("_-insert DAD31\n_s 50 1000,2000,2800 270 0 0 0 0 -50 -50 1 12 3 4 5 6\n");
        p.type("_-attedit _y \nPOPIS\n\n_l  _v _r A12\n\n");
        // A luminaire tilted 30 degrees about an axis along y, then turned 40 degrees about the vertical.
        auto document = program.activeObject(std::string(kDrawingProgramId))->activeDocument();
        CadVariant at;
        CadVariant axis;
        CadVariant up;
        (void)CreatePointSafeArray(at, 3000.0, 1500.0, 2800.0);
        (void)CreatePointSafeArray(axis, 3000.0, 1499.0, 2800.0);
        (void)CreatePointSafeArray(up, 3000.0, 1500.0, 2801.0);
        const CadObjectId tilted = document->insertBlock(at, "DAD31", 50.0, 50.0, 50.0, 0.25);
        document->setAttributeText(document->attributes(tilted).front(), "0 0 0 0 -50 -50 2 1 3 4 5 6");
        document->rotate3d(tilted, at, axis, 30.0 * std::numbers::pi / 180.0);
        document->rotate3d(tilted, at, up, 40.0 * std::numbers::pi / 180.0);
        p.type("_-layer _n ZEV_IZO\n_s ZEV_IZO\n\n_line 0,0,800 4000,0,800\n\n");
        p.type("_-color 3\n_-text 500,100,0 100 -20.77 500\n_-text 2000,100,0 100 90 Svisle\n");
        p.type("_-color _bylayer\n_-mtext 0,-500 _h 50 @1000,200 Zpracovatel\r\r");
        p.type("_-text _tl 0,-2000,0 50 0 UGR=19.0\r_pline 0,0 4000,0 4000,3000 _c\n");
        p.type("_rotate _l \n4000,3000 15\n");
    }

    DrawingProgram program;
    std::filesystem::path folder;
};

TEST_F(DrawingDxfExchangeTest, WhatTheWindowWritesEzdxfReadsAsTheWindowShowedIt)
{
    draw();
    const DrawingEntity& tilted = program.drawing.entities()[1];
    ASSERT_NE(tilted.normal.z, 1.0);
    EXPECT_NEAR(tilted.points[0].x, 3000.0, 1e-9);
    EXPECT_TRUE(program.drawing.entities()[0].attributes[0].invisible);
    EXPECT_FALSE(program.drawing.entities()[0].attributes[1].invisible);
    const auto file = folder / "okno.dxf";
    ASSERT_TRUE(writeDrawingDxf(program.drawing, file));

    const Listing listing = ezdxfScript("list", file);
    expectListedAsHeld(program.drawing, listing);
    // The rotations as typed, not as degrees taken for radians.
    EXPECT_TRUE(listsLineStarting(listing, "TEXT ZEV_IZO 3 100.0000 -20.7700 500.0000 100.0000 0.0000 500"))
        << printed(listing);
    EXPECT_TRUE(listsLineStarting(listing, "TEXT ZEV_IZO 3 100.0000 90.0000 2000.0000 100.0000 0.0000 Svisle"))
        << printed(listing);
    EXPECT_TRUE(listsLineStarting(listing, "INSERT ZEV_LUMINAIRES 256 DAD31 3000.0000 1500.0000 2800.0000 "))
        << printed(listing);
}

TEST_F(DrawingDxfExchangeTest, WhatEzdxfWritesTheWindowShowsAsEzdxfReportsIt)
{
    const auto file = folder / "ezdxf.dxf";
    ezdxfScript("make", file);
    std::string error;
    const auto read = readDrawingDxf(file, error);
    ASSERT_TRUE(read) << error;

    const Listing listing = ezdxfScript("list", file);
    expectListedAsHeld(*read, listing);
    // Paragraph text at 45 degrees; the tilted luminaire at its point in the world with its invisible data.
    EXPECT_TRUE(
        listsLineStarting(listing, "MTEXT POPISY 256 40.0000 45.0000 5 500.0000 2500.0000 0.0000 Odstavec\\Pdruhý díl"))
        << printed(listing);
    EXPECT_TRUE(listsLineStarting(listing, "INSERT SVETLA 256 DAD31 3000.0000 1500.0000 2800.0000 0.0000 -0.5000 0.8660 "
                                           "50.0000 50.0000 50.0000 15.0000 SVITIDLO=1 2 3=invisible"))
        << printed(listing);
}

TEST_F(DrawingDxfExchangeTest, ABlockIsDrawnFromItsDefinitionWhereEzdxfPlacesItsInsert)
{
    const auto file = folder / "stul.dxf";
    // ezdxf's own placing of the block's rectangle, line and circle at the insert, scaled and turned.
    const Listing placed = ezdxfScript("blocks", file);
    ASSERT_EQ(placed.size(), 3u);
    std::string error;
    const auto read = readDrawingDxf(file, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->entities().size(), 1u) << "the block's shapes are not model space";
    const DrawingEntity& insert = read->entities()[0];
    ASSERT_EQ(insert.kind, DrawingEntityKind::Block);
    ASSERT_EQ(insert.attributes.size(), 1u);
    EXPECT_EQ(insert.attributes[0].text, "Stůl 1");

    const auto segments = blockOutline(*read, insert);
    // Four sides, the line, and the circle in steps of at most 10 degrees.
    ASSERT_EQ(segments.size(), 4u + 1u + 36u);
    std::string rectangle = "POLYLINE 1";
    for (std::size_t k = 0; k < 4; ++k) {
        rectangle += " " + number(segments[k].first.x) + "," + number(segments[k].first.y);
        EXPECT_EQ(segments[k].second, segments[(k + 1) % 4].first) << "the rectangle is closed";
    }
    EXPECT_EQ(rectangle, placed[0]);
    EXPECT_EQ("LINE " + number(segments[4].first.x) + " " + number(segments[4].first.y) + " "
            + number(segments[4].second.x) + " " + number(segments[4].second.y),
        placed[1]);
    // The circle, scaled unevenly, is ezdxf's ellipse: every vertex on it.
    double cx = 0, cy = 0, mx = 0, my = 0, ratio = 0;
    ASSERT_EQ(std::sscanf(placed[2].c_str(), "ELLIPSE %lf %lf %lf %lf %lf", &cx, &cy, &mx, &my, &ratio), 5)
        << placed[2];
    const double major = std::hypot(mx, my);
    const double minor = major * ratio;
    for (std::size_t k = 5; k < segments.size(); ++k) {
        const DrawingPoint& p = segments[k].first;
        const double u = ((p.x - cx) * mx + (p.y - cy) * my) / major;
        const double v = (-(p.x - cx) * my + (p.y - cy) * mx) / major;
        EXPECT_NEAR(u * u / (major * major) + v * v / (minor * minor), 1.0, 1e-3) << k;
        EXPECT_EQ(segments[k].second, segments[k + 1 < segments.size() ? k + 1 : 5].first) << "the circle is closed";
    }

    // Saved again, the block goes out as it came in rather than as the luminaire symbol.
    const auto again = folder / "stul-znovu.dxf";
    ASSERT_TRUE(writeDrawingDxf(*read, again));
    const auto back = readDrawingDxf(again, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->entities().size(), 1u);
    const auto segmentsAgain = blockOutline(*back, back->entities()[0]);
    ASSERT_EQ(segmentsAgain.size(), segments.size());
    for (std::size_t k = 0; k < segments.size(); ++k) {
        EXPECT_NEAR(segmentsAgain[k].first.x, segments[k].first.x, 1e-6) << k;
        EXPECT_NEAR(segmentsAgain[k].first.y, segments[k].first.y, 1e-6) << k;
    }
}

TEST_F(DrawingDxfExchangeTest, ReadingAndWritingAgainGivesTheSameFileApartFromHandles)
{
    draw();
    const auto made = folder / "ezdxf.dxf";
    ezdxfScript("make", made);
    std::string error;
    const auto fromEzdxf = readDrawingDxf(made, error);
    ASSERT_TRUE(fromEzdxf) << error;

    for (const CadDrawing& start : { program.drawing, *fromEzdxf }) {
        const auto first = folder / "first.dxf";
        const auto second = folder / "second.dxf";
        ASSERT_TRUE(writeDrawingDxf(start, first));
        const auto back = readDrawingDxf(first, error);
        ASSERT_TRUE(back) << error;
        ASSERT_TRUE(writeDrawingDxf(*back, second));
        EXPECT_EQ(withoutHandles(second), withoutHandles(first));
    }
}

TEST_F(DrawingDxfExchangeTest, AttributesStayWhereTheyStoodAndTurnWithTheirReference)
{
    // References scaled and turned, one attribute turned otherwise than its reference, one centred on its
    // alignment point on a layer and in a style of its own.
    const auto file = folder / "atributy.dxf";
    ezdxfScript("attributes", file);
    const Listing before = ezdxfScript("attribs", file);
    ASSERT_EQ(before.size(), 5u) << printed(before);
    std::string error;
    auto read = readDrawingDxf(file, error);
    ASSERT_TRUE(read) << error;
    const auto saved = folder / "ulozeno.dxf";
    ASSERT_TRUE(writeDrawingDxf(*read, saved));
    EXPECT_EQ(ezdxfScript("attribs", saved), before);

    // The first reference turned 90 degrees about its insertion point (10, 30) takes its attributes along:
    // (1.2, 30.5) at 75 degrees goes to (9.5, 21.2) at 165, (14.5, 22.25) at 30 to (17.75, 34.5) at 120.
    program.drawing = std::move(*read);
    program.processor.type("_rotate _c 0,20 20,40 \n10,30 90\n");
    ASSERT_TRUE(writeDrawingDxf(program.drawing, saved));
    const Listing turned = ezdxfScript("attribs", saved);
    ASSERT_EQ(turned.size(), 5u);
    EXPECT_EQ(turned[0], "errors 0");
    EXPECT_EQ(turned[1], "fixes 0");
    EXPECT_EQ(turned[2], "ATTRIB SVT POPIS A12 9.5000 21.2000 0.0000 2.5000 165.0000 0 0 0.0000 0.0000 0.0000 0 Standard");
    EXPECT_EQ(turned[3],
        "ATTRIB SVT CISLO Č. 7 17.7500 34.5000 0.0000 1.7500 120.0000 1 2 17.7500 34.5000 0.0000 POPISY ISOCP");
    EXPECT_EQ(turned[4], before[4]) << "the other reference stays";
}

// A Czech text of so many bytes in UTF-8, of whole letters.
std::string czech(std::size_t bytes)
{
    const std::string sentence = "Žluťoučký kůň úpěl ďábelské ódy. ";
    std::string text;
    for (std::size_t at = 0; text.size() < bytes; at = (at + 1) % sentence.size()) {
        std::size_t letter = 1;
        while (at + letter < sentence.size() && (static_cast<unsigned char>(sentence[at + letter]) & 0xC0) == 0x80)
            ++letter;
        text += text.size() + letter <= bytes ? sentence.substr(at, letter) : std::string(".");
        at += letter - 1;
    }
    return text;
}

TEST_F(DrawingDxfExchangeTest, LongTextsAreKeptWholeAndOneTooLongIsNamedWithoutASplitLetter)
{
    const std::string czechText = czech(1224);
    ASSERT_EQ(czechText.size(), 1224u);
    const std::string plain(2000, 'x');
    // 2048 bytes and then two-byte letters: the longest DXF holds, 2049 bytes, ends inside a letter.
    std::string tooLong(2048, 'a');
    for (int i = 0; i < 500; ++i)
        tooLong += "ž";
    const auto file = folder / "dlouhe.dxf";
    std::ofstream(file, std::ios::binary)
        << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        << "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\n" << czechText << "\n"
        << "0\nMTEXT\n8\n0\n10\n0\n20\n10\n30\n0\n40\n2.5\n41\n100\n71\n1\n1\n" << plain << "\n"
        << "0\nTEXT\n8\n0\n10\n0\n20\n20\n30\n0\n40\n2.5\n1\n" << tooLong << "\n0\nENDSEC\n0\nEOF\n";
    std::string error;
    const auto read = readDrawingDxf(file, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->entities().size(), 3u);
    EXPECT_EQ(read->entities()[0].text, czechText);
    EXPECT_EQ(read->entities()[1].text, plain);
    EXPECT_EQ(read->entities()[2].text, std::string(2048, 'a'));
    EXPECT_EQ(read->notKept, (std::map<std::string, std::size_t> { { "celé texty delší než 2049 bajtů", 1 } }));

    const auto saved = folder / "dlouhe-ulozene.dxf";
    ASSERT_TRUE(writeDrawingDxf(*read, saved));
    const Listing listing = ezdxfScript("list", saved);
    EXPECT_TRUE(listsLineEnding(listing, " " + czechText)) << printed(listing).substr(0, 300);
    EXPECT_TRUE(listsLineEnding(listing, " " + plain));
    EXPECT_TRUE(listsLineEnding(listing, " " + std::string(2048, 'a')));
    const auto back = readDrawingDxf(saved, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->entities()[0].text, czechText);
    EXPECT_EQ(back->entities()[1].text, plain);
    EXPECT_TRUE(back->notKept.empty());

    // A letter the file's code page lacks is written as its escape, not as a question mark.
    DrawingEntity other = back->entities()[0];
    other.text = "Piñata Ω";
    program.drawing.add(other);
    ASSERT_TRUE(writeDrawingDxf(program.drawing, saved));
    const Listing escaped = ezdxfScript("list", saved);
    EXPECT_TRUE(listsLineEnding(escaped, " Piñata Ω")) << printed(escaped);
}

TEST_F(DrawingDxfExchangeTest, ReadingTellsItsProgressAndStopsWhenAsked)
{
    for (int i = 0; i < 5000; ++i) {
        DrawingEntity line;
        line.points = { { 0.0, 10.0 * i, 0.0 }, { 1000.0, 10.0 * i, 0.0 } };
        program.drawing.add(std::move(line));
    }
    const auto file = folder / "cary.dxf";
    ASSERT_TRUE(writeDrawingDxf(program.drawing, file));

    std::vector<double> shares;
    std::string error;
    const auto whole = readDrawingDxf(file, error, [&shares](double share) {
        shares.push_back(share);
        return true;
    });
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->entities().size(), 5000u);
    ASSERT_GE(shares.size(), 2u);
    EXPECT_GT(shares.front(), 0.0);
    EXPECT_LE(shares.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));

    const auto stopped = readDrawingDxf(file, error, [](double) { return false; });
    EXPECT_FALSE(stopped);
    EXPECT_NE(error.find("přerušeno"), std::string::npos) << error;
}

} // namespace
} // namespace kzev::test
