// Drawings of code pages other than 1250, made by ezdxf (R12 and R2000; a DOS code page
// given its name after): their names and texts are read in their own letters, and an
// unchanged save read by ezdxf holds them; a code page that cannot be converted is
// refused with its name, never read as another.

#include "cad/drawing/DrawingDxf.h"
#include "cad/ReadDrawing.h"

#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "support/EzdxfScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace kzev::test {
namespace {

struct PageCase {
    const char* version;
    const char* page;
    const char* layer;
    const char* block;
    const char* value;
    const char* text;
    // The paragraph text's lines; none in R12.
    const char* paragraph;
};

class DrawingDxfCodePagesTest : public ::testing::TestWithParam<PageCase> {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("kzev-drawing-pages-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path made(const std::string& version, const std::string& page)
    {
        const auto file = folder / ("vykres-" + version + "-" + page + ".dxf");
        EXPECT_TRUE(ezdxfScript("pages-" + version + "-" + page, file).empty());
        return file;
    }

    std::filesystem::path folder;
};

TEST_P(DrawingDxfCodePagesTest, NamesAndTextsAreReadInTheirLettersAndAnUnchangedSaveHoldsThem)
{
    const PageCase c = GetParam();
    const CadDrawing drawing = readDrawing(made(c.version, c.page));

    EXPECT_GE(drawing.findLayer(c.layer), 0);
    EXPECT_NE(drawing.findBlockDefinition(c.block), nullptr);
    const auto has = [&](const std::string& text) {
        return std::ranges::any_of(drawing.entities(), [&](const DrawingEntity& e) { return e.text == text; });
    };
    EXPECT_TRUE(has(c.text)) << c.text;
    if (*c.paragraph) {
        EXPECT_TRUE(has(c.paragraph)) << c.paragraph;
    }
    const auto reference = std::ranges::find(drawing.entities(), DrawingEntityKind::Block, &DrawingEntity::kind);
    ASSERT_NE(reference, drawing.entities().end());
    ASSERT_EQ(reference->attributes.size(), 1u);
    EXPECT_EQ(reference->attributes[0].text, c.value);
    EXPECT_EQ(reference->layer, c.layer);

    // What ezdxf reads of the same drawing made in UTF-8 (R12 has no paragraph texts). The save is read by its
    // recovering reader: its strict one takes a \U+XXXX in a name for a name no file may hold.
    std::vector<std::string> expected = ezdxfScript("names", made("R2018", c.page));
    if (std::string(c.version) == "R12")
        std::erase_if(expected, [](const std::string& line) { return line.starts_with("MTEXT"); });
    const auto saved = folder / "ulozeny.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    EXPECT_EQ(ezdxfScript("names-recovered", saved), expected);
}

constexpr PageCase kPages[] {
    { "R12", "ANSI_1251", "Слой", "Светильник", "Щит №5", "Привет, мир", "" },
    { "R2000", "ANSI_1251", "Слой", "Светильник", "Щит №5", "Привет, мир", "Освещение\nвторая строка" },
    { "R12", "ANSI_1257", "Sluoksnis_ĄČ", "Gaismeklis_ķļņ", "Nr. ģ 12", "Šviestuvas ąčęėįšųūž", "" },
    { "R2000", "ANSI_1257", "Sluoksnis_ĄČ", "Gaismeklis_ķļņ", "Nr. ģ 12", "Šviestuvas ąčęėįšųūž",
        "Apšvietimas\nantra eilutė" },
    { "R12", "DOS852", "Stěny_ŘŽ", "Svítidlo_ů", "Kůň 12", "Osvětlení kanceláře", "" },
    { "R2000", "DOS852", "Stěny_ŘŽ", "Svítidlo_ů", "Kůň 12", "Osvětlení kanceláře", "Odstavec ňŘ\ndruhý řádek" },
    // The second byte of ソ, 表 and 能 is a backslash: before "\P" it breaks no line of its own.
    { "R12", "ANSI_932", "レイヤ_表", "照明_能", "表示 12", "照明器具ソフト", "" },
    { "R2000", "ANSI_932", "レイヤ_表", "照明_能", "表示 12", "照明器具ソフト", "ソフト表\n二行目" },
};

INSTANTIATE_TEST_SUITE_P(CodePages, DrawingDxfCodePagesTest, ::testing::ValuesIn(kPages),
    [](const auto& info) { return std::string(info.param.version) + "_" + info.param.page; });

// A drawing whose header names the code page, with a text on a layer, both in its bytes.
void writeNamed(const std::filesystem::path& path, const std::string& version, const std::string& page,
    const std::string& layer, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" << version
                                          << "\n9\n$DWGCODEPAGE\n3\n" << page
                                          << "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n" << layer
                                          << "\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\n" << text << "\n0\nENDSEC\n0\nEOF\n";
}

TEST_F(DrawingDxfCodePagesTest, ACodePageNamedInAnyCaseIsReadAndOneThatCannotBeConvertedIsRefusedByItsName)
{
    struct Case {
        const char* version;
        const char* page;
        const char* bytes;
        // What the text reads as; none when the drawing is refused.
        const char* read;
    };
    const Case cases[] {
        { "AC1009", "ansi_1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет" },
        { "AC1015", "Dos866", "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет" },
        { "AC1015", "ANSI_1253", "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", "Ελληνικά" },
        // No code page named: Western, as ever.
        { "AC1015", "", "Caf\xE9", "Café" },
        { "AC1015", "ANSI_9999", "\xCF\xF0\xE8\xE2\xE5\xF2", nullptr },
        { "AC1009", "KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", nullptr },
        // R2007 and later are in UTF-8 whatever their header names.
        { "AC1021", "ANSI_9999", "Привет", "Привет" },
    };
    for (const Case& c : cases) {
        const auto file = folder / "stranka.dxf";
        writeNamed(file, c.version, c.page, c.bytes, c.bytes);
        std::string error;
        const std::optional<CadDrawing> drawing = readDrawingDxf(file, error);
        if (!c.read) {
            EXPECT_FALSE(drawing) << c.page;
            const std::string said = loadString(64942);
            const std::string start = said.substr(0, said.find('%'));
            EXPECT_TRUE(error.starts_with(start)) << error;
            EXPECT_NE(error.find(std::string(" ") + c.page + ","), std::string::npos) << error;
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(drawing) << c.page << ": " << error;
        ASSERT_EQ(drawing->entities().size(), 1u) << c.page;
        EXPECT_EQ(drawing->entities()[0].text, c.read) << c.page;
        EXPECT_EQ(drawing->entities()[0].layer, c.read) << c.page;
    }
}

TEST_F(DrawingDxfCodePagesTest, AByteWithoutALetterInTheCodePageIsNamedWithTheNameOrTextItStandsIn)
{
    // 0xAA has no letter in code page 1253: a layer "Α\xAA" and a text "Ε\xAAλ".
    const auto file = folder / "recky.dxf";
    writeNamed(file, "AC1015", "ANSI_1253", "\xC1\xAA", "\xC5\xAA\xEB");
    const CadDrawing drawing = readDrawing(file);
    ASSERT_EQ(drawing.entities().size(), 1u);
    EXPECT_EQ(drawing.entities()[0].layer, "Α?");
    EXPECT_EQ(drawing.entities()[0].text, "Ε?λ");
    EXPECT_TRUE(drawing.notKept.contains(formatC(loadString(64946).c_str(), "ANSI_1253", "Α?")));
    EXPECT_TRUE(drawing.notKept.contains(formatC(loadString(64947).c_str(), "ANSI_1253", "Ε?λ")));
    EXPECT_EQ(drawing.notKept.size(), 2u);

    // Saved, the "?" is a letter of its own: nothing more to tell.
    const auto saved = folder / "ulozeny.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    const CadDrawing again = readDrawing(saved);
    EXPECT_TRUE(again.notKept.empty());
    ASSERT_EQ(again.entities().size(), 1u);
    EXPECT_EQ(again.entities()[0].text, "Ε?λ");
    EXPECT_EQ(again.entities()[0].layer, "Α?");

    // A drawing of UTF-8 with bytes that are none of its letters (Latin-2 bytes in it) is told so too.
    writeNamed(file, "AC1021", "ANSI_1250", "Vrstva\xF8", "Kancel\xE1\xF8 1.01");
    const CadDrawing unicode = readDrawing(file);
    ASSERT_EQ(unicode.entities().size(), 1u);
    EXPECT_EQ(unicode.entities()[0].text, "Kancel?? 1.01");
    EXPECT_EQ(unicode.entities()[0].layer, "Vrstva?");
    EXPECT_TRUE(unicode.notKept.contains(formatC(loadString(64947).c_str(), "UTF-8", "Kancel?? 1.01")));
    EXPECT_TRUE(unicode.notKept.contains(formatC(loadString(64946).c_str(), "UTF-8", "Vrstva?")));
}

TEST_F(DrawingDxfCodePagesTest, ATextLongerThanKeptIsCutBetweenItsTwoByteLetters)
{
    // 表 is 0x95 0x5C: 1,100 of them are 2,200 bytes, and the 2,049 kept end in the first byte of one.
    std::string text;
    for (int k = 0; k < 1100; ++k)
        text += "\x95\x5C";
    const auto file = folder / "dlouhy.dxf";
    writeNamed(file, "AC1015", "ANSI_932", "0", text);
    const CadDrawing drawing = readDrawing(file);
    ASSERT_EQ(drawing.entities().size(), 1u);
    std::string kept;
    for (int k = 0; k < 1024; ++k)
        kept += "表";
    EXPECT_EQ(drawing.entities()[0].text, kept);
    EXPECT_EQ(drawing.notKept.size(), 1u);
}

} // namespace
} // namespace kzev::test
