// A text's special codes and \M+ letters are shown as the letters they stand for, kept in the
// drawing and its save as the file gave them; a paragraph text's pieces end between letters,
// escapes and special codes.

#include "cad/drawing/DrawingDxf.h"
#include "cad/drawing/DxfShownText.h"
#include "cad/drawing/DxfText.h"
#include "cad/ReadDrawing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace kzev::test {
namespace {

TEST(DxfShownTextTest, SpecialCodesAndTwoByteEscapesAreShownAsTheirLetters)
{
    struct Case {
        const char* stored;
        bool paragraph;
        const char* shown;
    };
    const Case cases[] {
        { "%%c12", false, "⌀12" },
        { "%%C12 a 45%%D", false, "⌀12 a 45°" },
        { "%%p0,5 mm", true, "±0,5 mm" },
        { "100%%% a 5 %", false, "100% a 5 %" },
        { "%%uPodtržený%%u a %%onadtržený", false, "Podtržený a nadtržený" },
        // 日 (0x93FA in code page 932), 中 in Big5 (0xA4A4), 한 in code page 949 (0xC7D1), 中 in GB (0xD6D0).
        { "\\M+193FA 12", false, "日 12" },
        { "\\M+2A4A4\\M+3C7D1\\M+5D6D0", true, "中한中" },
        // A paragraph's backslash written as two: what follows it is no escape.
        { "C:\\\\M+193FA", true, "C:\\M+193FA" },
        { "C:\\\\M+193FA", false, "C:\\日" },
        // Nothing the codes make: kept as it stands.
        { "%%x %% 50%", false, "%%x %% 50%" },
        { "\\M+9ABCD \\M+1ZZZZ \\M+10041 \\M+193F", false, "\\M+9ABCD \\M+1ZZZZ \\M+10041 \\M+193F" },
        { "%%", false, "%%" },
        // A paragraph's format codes show what they format, as a CAD program shows them.
        { "{\\fArial|b1|i0|c238|p34;Tučně} a \\H2.5x;vyšší", true, "Tučně a vyšší" },
        { "\\A1;\\C1;\\W0.8;\\Q15;\\T1.2;\\pxi-3,l3;Odstavec", true, "Odstavec" },
        { "\\S1/2; a \\S+0.1^-0.2; a \\S3#4;", true, "1/2 a +0.1/-0.2 a 3/4" },
        { "\\Lpod\\l \\Onad\\o \\Kpřes\\k", true, "pod nad přes" },
        { "\\{závorky\\} a\\~b", true, "{závorky} a\u00A0b" },
        // In a one-line text they are letters, and so is a code without its semicolon.
        { "{\\H2.5x;A}", false, "{\\H2.5x;A}" },
        { "\\H2.5x A", true, "\\H2.5x A" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownDxfText(c.stored, c.paragraph), c.shown) << c.stored;
}

TEST(DxfShownTextTest, APiecesEndIsNeverInsideALetterAnEscapeOrASpecialCode)
{
    struct Case {
        const char* text;
        std::size_t most;
        std::vector<std::string> pieces;
    };
    const Case cases[] {
        { "abcdefgh", 3, { "abc", "def", "gh" } },
        { "ab\\U+03B1\\U+03B2", 8, { "ab", "\\U+03B1", "\\U+03B2" } },
        // A letter beyond the first 65,536 is two escapes, kept together.
        { "a\\U+D834\\U+DD1Eb", 14, { "a", "\\U+D834\\U+DD1E", "b" } },
        { "ab\\M+193FAc", 9, { "ab", "\\M+193FAc" } },
        { "a\\fArial;b\\Pc\\\\d", 10, { "a\\fArial;b", "\\Pc\\\\d" } },
        // Only a format code longer than a piece is cut.
        { "a\\fArial|b1;b\\Pc\\\\d", 8, { "a\\fArial", "|b1;b\\Pc", "\\\\d" } },
        { "12%%c3%%1764", 5, { "12%%c", "3", "%%176", "4" } },
        { "ab%%176c", 6, { "ab", "%%176c" } },
        { "", 250, { "" } },
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> pieces = dxfTextPieces(c.text, c.most);
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces) << c.text;
    }
}

TEST(DxfShownTextTest, AnUnchangedSaveGivesSpecialCodesAndEscapesBackByteForByte)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kzev-special-codes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string line = "%%c12 %%d %%p0,5 100%%% \\M+193FA %%uA%%u";
    const std::string paragraph = "%%C8\\P\\M+2A4A4 a C:\\\\M+1";
    const auto file = folder / "kody.dxf";
    std::ofstream(file, std::ios::binary) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1250\n"
                                             "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                                             "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\n"
                                          << line << "\n0\nMTEXT\n8\n0\n10\n0\n20\n10\n30\n0\n40\n2.5\n1\n" << paragraph
                                          << "\n0\nENDSEC\n0\nEOF\n";
    const CadDrawing drawing = readDrawing(file);
    ASSERT_EQ(drawing.entities().size(), 2u);
    EXPECT_EQ(drawing.entities()[0].text, line);
    EXPECT_EQ(drawing.entities()[1].text, "%%C8\n\\M+2A4A4 a C:\\\\M+1");

    const auto saved = folder / "kody-ulozene.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    std::ifstream in(saved, std::ios::binary);
    const std::string written { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    EXPECT_NE(written.find("\n" + line + "\n"), std::string::npos);
    EXPECT_NE(written.find("\n" + paragraph + "\n"), std::string::npos);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kzev::test
