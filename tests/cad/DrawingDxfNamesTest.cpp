// Czech names and texts of a drawing in every version and code page the window
// reads, made by ezdxf: shown in UTF-8, and an unchanged save read by ezdxf as
// the drawing it came from; a one-line text holding "\P" stays one line.

#include "cad/drawing/DrawingDxf.h"
#include "cad/ReadDrawing.h"

#include "support/EzdxfScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace kzev::test {
namespace {

class DrawingDxfNamesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("kzev-drawing-names-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path made(const std::string& kind)
    {
        const auto file = folder / ("vykres-" + kind + ".dxf");
        EXPECT_TRUE(ezdxfScript("czech-" + kind, file).empty());
        return file;
    }
    static std::string bytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    std::filesystem::path folder;
};

const DrawingEntity* textOf(const CadDrawing& drawing, std::string_view text)
{
    const auto found = std::ranges::find(drawing.entities(), text, &DrawingEntity::text);
    return found == drawing.entities().end() ? nullptr : &*found;
}

TEST_P(DrawingDxfNamesTest, NamesAndTextsAreShownInCzechAndAnUnchangedSaveIsReadByEzdxfAsTheDrawing)
{
    const std::string kind = GetParam();
    const CadDrawing drawing = readDrawing(made(kind));

    EXPECT_GE(drawing.findLayer("Stěny"), 0);
    EXPECT_GE(drawing.findLayer("Světla_ŘŽ"), 0);
    EXPECT_NE(drawing.findBlockDefinition("Svítidlo_ŘŽ"), nullptr);
    const auto reference = std::ranges::find(drawing.entities(), DrawingEntityKind::Block, &DrawingEntity::kind);
    ASSERT_NE(reference, drawing.entities().end());
    ASSERT_EQ(reference->attributes.size(), 1u);
    EXPECT_EQ(reference->attributes[0].tag, "ČÍSLO_Ů");
    EXPECT_EQ(reference->attributes[0].text, "Kůň Ř 12");
    EXPECT_EQ(reference->attributes[0].style, "Popisky_ěš");
    const DrawingEntity* said = textOf(drawing, "Žluťoučký kůň úpěl ďábelské ódy ňŘ");
    EXPECT_TRUE(said && said->style == "Popisky_ěš");
    // A path is one line standing on its point: "\P" breaks only a paragraph text.
    const DrawingEntity* path = textOf(drawing, R"(C:\Projekty\Plan\výkres.dwg)");
    EXPECT_TRUE(path && path->points == (std::vector<DrawingPoint> { { 10.0, 30.0, 0.0 } }));
    if (kind != "R12") {
        EXPECT_NE(textOf(drawing, "Odstavec ňŘ\ndruhý řádek"), nullptr);
    }

    // The UTF-8 drawing as ezdxf reads it is what every one of them holds (R12 has no paragraph texts).
    std::vector<std::string> expected = ezdxfScript("names", made("R2018"));
    if (kind == "R12")
        std::erase_if(expected, [](const std::string& line) { return line.starts_with("MTEXT"); });
    const auto saved = folder / "ulozeny.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    EXPECT_EQ(ezdxfScript("names", saved), expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, DrawingDxfNamesTest, ::testing::Values("R12", "R2000", "R2018", "R2018-1250"),
    [](const auto& info) {
        std::string name = info.param;
        std::ranges::replace(name, '-', '_');
        return name;
    });

TEST_F(DrawingDxfNamesTest, ALetterBeyondTheCodePageAndABackslashOfAParagraphComeBackAsTheyWere)
{
    // A name and texts with letters neither code page 1250 nor its escape of four digits holds alone (an
    // ohm, a musical symbol beyond the first 65,536), and a paragraph's backslash written as "\\" before a P.
    const auto file = folder / "znaky.dxf";
    std::ofstream(file, std::ios::binary) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n"
                                             "0\nSECTION\n2\nENTITIES\n"
                                             "0\nTEXT\n8\nOdpor_\xCE\xA9\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\n"
                                             "Noty \xF0\x9D\x84\x9E a \xCE\xA9\n"
                                             "0\nMTEXT\n8\n0\n10\n0\n20\n10\n30\n0\n40\n2.5\n1\nC:\\\\Plan\\Pdruh\xC3\xBD\n"
                                             "0\nENDSEC\n0\nEOF\n";
    const CadDrawing drawing = readDrawing(file);
    ASSERT_EQ(drawing.entities().size(), 2u);
    EXPECT_EQ(drawing.entities()[0].layer, "Odpor_Ω");
    EXPECT_EQ(drawing.entities()[0].text, "Noty 𝄞 a Ω");
    EXPECT_EQ(drawing.entities()[1].text.find('\n'), drawing.entities()[1].text.rfind('\n'));

    const auto saved = folder / "znaky-ulozene.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    const CadDrawing back = readDrawing(saved);
    ASSERT_EQ(back.entities().size(), 2u);
    EXPECT_EQ(back.entities()[0].layer, "Odpor_Ω");
    EXPECT_EQ(back.entities()[0].text, "Noty 𝄞 a Ω");
    EXPECT_EQ(back.entities()[1].text, drawing.entities()[1].text);
    // Written as other programs read them: the escapes, in the code page the header names.
    const std::string written = bytes(saved);
    EXPECT_NE(written.find("Odpor_\\U+03A9"), std::string::npos);
    EXPECT_NE(written.find("Noty \\U+D834\\U+DD1E a \\U+03A9"), std::string::npos);
    EXPECT_NE(written.find("C:\\\\Plan\\Pdruh\xFD"), std::string::npos);
}

TEST_F(DrawingDxfNamesTest, ALongParagraphOfGreekAndCyrillicIsSavedInPiecesEachReadOnItsOwnAsItsPart)
{
    // Each of its letters is written as a \U+XXXX of seven bytes: the text is far longer than a piece of 250.
    const auto file = folder / "odstavec.dxf";
    const std::vector<std::string> made = ezdxfScript("long-paragraph", file);
    ASSERT_EQ(made.size(), 1u);
    const std::string original = made[0].substr(std::string("MTEXT ").size());
    const CadDrawing drawing = readDrawing(file);
    ASSERT_EQ(drawing.entities().size(), 1u);
    ASSERT_EQ(drawing.entities()[0].text, original);

    const auto saved = folder / "odstavec-ulozeny.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    std::string joined;
    std::size_t pieces = 0;
    std::vector<std::string> whole;
    for (const std::string& line : ezdxfScript("pieces", saved)) {
        if (line.starts_with("PIECE ")) {
            // Read on its own, a piece holds no part of an escape.
            const std::string piece = line.substr(std::string("PIECE ").size());
            EXPECT_EQ(piece.find("\\U"), std::string::npos) << piece;
            joined += piece;
            ++pieces;
        } else if (line.starts_with("MTEXT ")) {
            whole.push_back(line.substr(std::string("MTEXT ").size()));
        }
    }
    EXPECT_GT(pieces, 2u);
    EXPECT_EQ(joined, original);
    EXPECT_EQ(whole, std::vector<std::string> { original });
}

} // namespace
} // namespace kzev::test
