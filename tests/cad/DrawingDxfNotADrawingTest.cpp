// A file that is no DXF drawing at all, named .dxf, is refused with its reason
// instead of reading as a drawing with nothing in it; a drawing of only its
// entities, and an empty drawing as the window saves it, still read.

#include "cad/drawing/DrawingDxf.h"

#include "support/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>

namespace kzev {
namespace {

// Draws count bytes, each from 0 to 255, from a generator with a fixed seed, so every run writes
// the same content and a failing case can be repeated as it was.
std::string randomBytes(std::size_t count)
{
    std::mt19937 generator(20261211);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& b : bytes)
        b = static_cast<char>(byte(generator));
    return bytes;
}

// One file content to be refused; name becomes the suffix of the test's name through the lambda at
// the end of the instantiation.
struct NotADrawing {
    const char* name;
    std::string content;
};

// Each case gets its own temporary folder from the fixture, so the same file name can be reused
// across cases.
class DrawingDxfNotADrawing : public ::testing::TestWithParam<NotADrawing> {
protected:
    test::TempFolder folder;
};

// The content is written under a .dxf name with a non-ASCII letter, so the error must carry the
// path as given; every case must be refused with the one reason that no DXF section was found.
TEST_P(DrawingDxfNotADrawing, IsRefusedWithItsReason)
{
    const auto file = folder.path() / "výkres.dxf";
    std::ofstream(file, std::ios::binary) << GetParam().content;
    std::string error;
    const auto drawing = readDrawingDxf(file, error);
    // The streamed message is only evaluated when the expectation fails, that is when a drawing
    // was returned, so dereferencing it there reaches a value.
    EXPECT_FALSE(drawing) << "read as a drawing of " << drawing->entities().size() << " entities";
    EXPECT_EQ(error,
        "Soubor " + file.string()
            + " není čitelný výkres DXF: nenašel se v něm žádný oddíl výkresu DXF. Jde nejspíš o jiný druh souboru, "
              "nebo je soubor poškozený.");
}

// Plain text, random bytes, an empty file, entity groups without a section, a code with no value,
// a cut-off "SECTION" and a SECTION under code 1 instead of 0 all lack a section opened by code 0
// and must all give the same reason.
INSTANTIATE_TEST_SUITE_P(Files, DrawingDxfNotADrawing,
    ::testing::Values(NotADrawing { "PlainText", "Zápis z porady\nSvítidla v kanceláři 1.01 vyměnit.\n" },
        NotADrawing { "RandomBytes", randomBytes(5000) },
        NotADrawing { "Empty", "" },
        // Groups of an entity with no section around them, as a piece cut out of a drawing.
        NotADrawing { "EntityOutsideAnySection", "0\nLINE\n10\n5\n20\n7\n11\n9\n21\n7\n" },
        NotADrawing { "CodeWithoutItsValue", "0\n" },
        NotADrawing { "SectionCutShort", "0\nSECT" },
        NotADrawing { "SectionUnderAnotherCode", "1\nSECTION\n2\nENTITIES\n0\nLINE\n" }),
    [](const ::testing::TestParamInfo<NotADrawing>& info) { return std::string(info.param.name); });

// A binary DXF is refused with its own message telling how to save it as text, not with the
// no-section reason.
TEST(DrawingDxfBinary, IsSaidToBeBinaryAndHowToSaveItToBeRead)
{
    const test::TempFolder folder;
    const auto file = folder.path() / "pudorys.dxf";
    // The length 22 is given because the sentinel ends in a NUL byte, which a plain string literal
    // would stop at; random bytes follow as the binary body.
    std::ofstream(file, std::ios::binary) << std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) << randomBytes(200);
    std::string error;
    EXPECT_FALSE(readDrawingDxf(file, error));
    EXPECT_EQ(error,
        "Soubor " + file.string()
            + " je výkres DXF v binární podobě, kterou okno Výkres nečte. Uložte výkres v programu CAD jako DXF "
              "v textové podobě (ASCII) a otevřete jej znovu.");
}

// A file with no HEADER, only an ENTITIES section, must still read, once plain and once behind a
// UTF-8 byte order mark; the second round overwrites the first file.
TEST(DrawingDxfStillReads, ADrawingOfOnlyItsEntities)
{
    const test::TempFolder folder;
    for (const char* bom : { "", "\xEF\xBB\xBF" }) {
        SCOPED_TRACE(*bom ? "with a byte order mark" : "plain");
        const auto file = folder.path() / "stena.dxf";
        std::ofstream(file, std::ios::binary) << bom
                                              << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nSTENY\n10\n0.0\n20\n0.0\n30\n0.0\n"
                                                 "11\n8000.0\n21\n0.0\n31\n0.0\n0\nENDSEC\n0\nEOF\n";
        std::string error;
        const auto drawing = readDrawingDxf(file, error);
        ASSERT_TRUE(drawing) << error;
        ASSERT_EQ(drawing->entities().size(), 1u);
        // points[1] is the LINE's end point, taken from groups 11, 21 and 31.
        EXPECT_EQ(drawing->entities()[0].points[1].x, 8000.0);
        EXPECT_EQ(drawing->entities()[0].layer, "STENY");
    }
}

// Lengths straddle the 1023-byte line limit and the 2049-byte limit of kept text: 2049 A's are
// kept whole with no note, 2050 keep 2049 A's and add the note to notKept, and in every case the
// LINE after the text must still be read, so the reader resumes at the right group.
TEST(DrawingDxfStillReads, ATextLongerThanDxflibTakesIsKeptToTheLongestDxfHoldsAndWhatFollowsKept)
{
    // dxflib reads lines of up to 1023 bytes; a longer one once made it read on without end.
    const test::TempFolder folder;
    const auto file = folder.path() / "popis.dxf";
    for (const std::size_t length : { 1023u, 1024u, 2049u, 2050u, 5000u, 200000u }) {
        SCOPED_TRACE(length);
        std::ofstream(file, std::ios::binary)
            << "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nPOPISY\n10\n1.0\n20\n2.0\n30\n0.0\n40\n2.5\n1\n"
            << std::string(length, 'A') << "\r\n0\nLINE\n8\nSTENY\n10\n0.0\n20\n0.0\n30\n0.0\n11\n8000.0\n21\n0.0\n31\n0.0\n"
            << "0\nENDSEC\n0\nEOF\n";
        std::string error;
        const auto drawing = readDrawingDxf(file, error);
        ASSERT_TRUE(drawing) << error;
        ASSERT_EQ(drawing->entities().size(), 2u);
        EXPECT_EQ(drawing->entities()[0].text, std::string(std::min<std::size_t>(length, 2049), 'A'));
        EXPECT_EQ(drawing->notKept.contains("celé texty delší než 2049 bajtů"), length > 2049);
        EXPECT_EQ(drawing->entities()[1].layer, "STENY");
        EXPECT_EQ(drawing->entities()[1].points[1].x, 8000.0);
    }
}

// An empty drawing saved by the window has a section, so unlike the refused files it reads back
// with no entities and nothing noted as not kept.
TEST(DrawingDxfStillReads, AnEmptyDrawingAsTheWindowSavesIt)
{
    const test::TempFolder folder;
    const auto file = folder.path() / "prazdny.dxf";
    ASSERT_TRUE(writeDrawingDxf(CadDrawing {}, file));
    std::string error;
    const auto drawing = readDrawingDxf(file, error);
    ASSERT_TRUE(drawing) << error;
    EXPECT_TRUE(drawing->entities().empty());
    EXPECT_TRUE(drawing->notKept.empty());
}

} // namespace
} // namespace kzev
