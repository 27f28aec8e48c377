// Long texts in a code page other than the one a save would pick by default: a drawing opened,
// saved and opened again holds every letter of them, no value of the saved file is longer than
// the 2,049 bytes a reader of DXF keeps, and ezdxf reads them whole too.

#include "cad/drawing/CadCommandProcessor.h"
#include "cad/drawing/DrawingDxf.h"
#include "cad/ReadDrawing.h"

#include "platform/Codepage1250.h"
#include "support/EzdxfScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace kzev::test {
namespace {

constexpr std::size_t kLongestValue = 2049;

// A text of Cyrillic letters (а to я, round and round), in UTF-8 and in code page 1251.
struct Cyrillic {
    std::string utf8;
    std::string cp1251;
};
Cyrillic cyrillic(int letters)
{
    Cyrillic text;
    for (int k = 0; k < letters; ++k) {
        const int n = k % 32;
        text.utf8 += static_cast<char>(n < 16 ? 0xD0 : 0xD1);
        text.utf8 += static_cast<char>(n < 16 ? 0xB0 + n : 0x80 + n - 16);
        text.cp1251 += static_cast<char>(0xE0 + n);
    }
    return text;
}

// A Greek text (α to ω, round and round) of so many letters, in UTF-8.
std::string greek(int letters)
{
    std::string text;
    for (int k = 0; k < letters; ++k)
        text += std::string_view("αβγδεζηθικλμνξοπρστυφχψω").substr(static_cast<std::size_t>(k % 24) * 2, 2);
    return text;
}

// The longest line of a file.
std::size_t longestLine(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::size_t longest = 0;
    for (std::string line; std::getline(in, line);)
        longest = std::max(longest, line.size());
    return longest;
}

// A Czech text of so many letters.
std::string czech(std::size_t letters)
{
    const std::string pangram = "Příliš žluťoučký kůň úpěl ďábelské ódy. ";
    std::string text;
    for (std::size_t count = 0, at = 0; count < letters; ++count) {
        do
            text += pangram[at++];
        while (at < pangram.size() && (static_cast<unsigned char>(pangram[at]) & 0xC0) == 0x80);
        at %= pangram.size();
    }
    return text;
}

// What a drawing holds, in the bytes of its code page.
struct Written {
    std::string version;
    std::string page;
    std::string text;
    // A paragraph text, in pieces of 250 bytes at most; none when empty.
    std::string paragraph;
    std::string attribute;
};

// A drawing written byte by byte: a one-line text, a paragraph text and a reference with an attribute.
void write(const std::filesystem::path& path, const Written& w)
{
    std::ostringstream out;
    out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" << w.version << "\n9\n$DWGCODEPAGE\n3\n" << w.page
        << "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\n" << w.text << "\n";
    if (!w.paragraph.empty()) {
        out << "0\nMTEXT\n8\n0\n10\n0\n20\n10\n30\n0\n40\n2.5\n41\n100\n71\n1\n";
        std::size_t at = 0;
        for (; w.paragraph.size() - at > 250; at += 250)
            out << "3\n" << w.paragraph.substr(at, 250) << "\n";
        out << "1\n" << w.paragraph.substr(at) << "\n";
    }
    if (!w.attribute.empty())
        out << "0\nINSERT\n8\n0\n66\n1\n2\nB\n10\n0\n20\n20\n30\n0\n0\nATTRIB\n8\n0\n10\n0\n20\n20\n30\n0\n40\n2.5\n1\n"
            << w.attribute << "\n2\nTAG\n70\n0\n0\nSEQEND\n8\n0\n";
    out << "0\nENDSEC\n0\nEOF\n";
    std::ofstream(path, std::ios::binary) << out.str();
}

// The one-line text, the paragraph text (none when empty) and the attribute value of a drawing.
struct Texts {
    std::string text;
    std::string paragraph;
    std::string attribute;
};

Texts textsOf(const CadDrawing& drawing)
{
    Texts texts;
    for (const DrawingEntity& e : drawing.entities()) {
        if (e.kind == DrawingEntityKind::Text)
            (e.attachment != 0 ? texts.paragraph : texts.text) = e.text;
        else if (e.kind == DrawingEntityKind::Block && !e.attributes.empty())
            texts.attribute = e.attributes.front().text;
    }
    return texts;
}

class DrawingDxfLongTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("kzev-drawing-long-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Opens the drawing, checks it holds the texts, saves it and checks what the save holds, read back by both.
    void roundTrip(const Written& written, const Texts& expected)
    {
        const auto file = folder / "vykres.dxf";
        write(file, written);
        const CadDrawing drawing = readDrawing(file);
        EXPECT_TRUE(drawing.notKept.empty());
        const Texts read = textsOf(drawing);
        EXPECT_EQ(read.text, expected.text);
        EXPECT_EQ(read.paragraph, expected.paragraph);
        EXPECT_EQ(read.attribute, expected.attribute);

        const auto saved = folder / "ulozeny.dxf";
        ASSERT_TRUE(writeDrawingDxf(drawing, saved));
        EXPECT_LE(longestLine(saved), kLongestValue);

        const CadDrawing again = readDrawing(saved);
        EXPECT_TRUE(again.notKept.empty());
        const Texts reread = textsOf(again);
        EXPECT_EQ(reread.text, expected.text);
        EXPECT_EQ(reread.paragraph, expected.paragraph);
        EXPECT_EQ(reread.attribute, expected.attribute);

        const std::vector<std::string> listed = ezdxfScript("names", saved);
        const auto listedHas = [&listed](const std::string& wanted) {
            return std::ranges::any_of(listed, [&](const std::string& line) { return line == wanted; });
        };
        EXPECT_TRUE(listedHas("errors 0"));
        EXPECT_TRUE(listedHas("TEXT 0 Standard 0.0000 0.0000 0.0000 " + expected.text));
        if (!expected.paragraph.empty()) {
            std::string oneLine = expected.paragraph;
            for (std::size_t at = 0; (at = oneLine.find('\n', at)) != std::string::npos;)
                oneLine.replace(at, 1, "\\P");
            EXPECT_TRUE(listedHas("MTEXT 0 Standard " + oneLine));
        }
        if (!expected.attribute.empty()) {
            EXPECT_TRUE(listedHas("ATTRIB TAG " + expected.attribute + " 0 Standard"));
        }
    }

    std::filesystem::path folder;
};

TEST_F(DrawingDxfLongTextsTest, CyrillicTextsOfA1251DrawingComeBackWhole)
{
    const Cyrillic text = cyrillic(300);
    const Cyrillic first = cyrillic(300);
    const Cyrillic second = cyrillic(299);
    const Cyrillic attribute = cyrillic(250);
    roundTrip({ "AC1015", "ANSI_1251", text.cp1251, first.cp1251 + "\\P" + second.cp1251, attribute.cp1251 },
        { text.utf8, first.utf8 + "\n" + second.utf8, attribute.utf8 });
}

TEST_F(DrawingDxfLongTextsTest, ACzechTextOfA1250DrawingComesBackWhole)
{
    const std::string text = czech(700);
    roundTrip({ "AC1015", "ANSI_1250", utf8ToCp1250(text), {}, {} }, { text, {}, {} });
}

TEST_F(DrawingDxfLongTextsTest, CyrillicAndCzechTextsOfAUnicodeDrawingComeBackWhole)
{
    // Written in code page 1251 the Czech attribute's letters, in 1250 the Cyrillic text's, as \U+XXXX would be too long.
    const Cyrillic text = cyrillic(300);
    const std::string attribute = czech(700);
    roundTrip({ "AC1021", "ANSI_1251", text.utf8, {}, attribute }, { text.utf8, {}, attribute });
}

// A 1251 drawing's long Cyrillic text with a Greek or a long ASCII text typed on its command line: saved where one
// form holds every text within 2049 bytes a line (R2007 in UTF-8 for Cyrillic and Greek), read back letter for letter
// by the program and by ezdxf; else the save is refused, naming the text, and the file is left as it was.
TEST_F(DrawingDxfLongTextsTest, TextsTypedIntoA1251DrawingAreSavedWholeOrNotAtAll)
{
    const struct {
        int cyrillic;
        std::string typed;
        const char* version;
        const char* refusedFor; // the start of the text named, none when saved
    } cases[] = {
        { 1000, greek(400), "AC1021", nullptr }, // 2,000 and 800 bytes in UTF-8
        { 1500, greek(400), nullptr, "αβγδεζηθικλμνξοπρστυ…“ (400 znaků)" }, // 1,500 and 2,800 in 1251; 3,000 and 800 in UTF-8
        { 300, std::string(2049, 'x'), "AC1015", nullptr },
        { 300, std::string(2100, 'x'), nullptr, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…“ (2100 znaků)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cyrillic);
        SCOPED_TRACE(c.typed.size());
        const auto file = folder / "vykres.dxf";
        const Cyrillic text = cyrillic(c.cyrillic);
        write(file, { "AC1015", "ANSI_1251", text.cp1251, {}, {} });
        CadDrawing drawing = readDrawing(file);
        ASSERT_TRUE(drawing.notKept.empty());
        CadCommandProcessor processor(drawing);
        processor.type("_-text 0,10,0 2.5 0 " + c.typed + "\n");
        ASSERT_EQ(drawing.entities().size(), 2u);
        ASSERT_EQ(drawing.entities()[1].text, c.typed);

        std::ifstream in(file, std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        DrawingDxfSave save;
        const bool saved = writeDrawingDxf(drawing, file, nullptr, &save);
        EXPECT_EQ(saved, c.version != nullptr);
        if (!saved) {
            std::ifstream after(file, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), before);
            EXPECT_NE(save.refusal.find("Výkres nelze uložit do souboru " + file.string()), std::string::npos) << save.refusal;
            EXPECT_NE(save.refusal.find(c.refusedFor), std::string::npos) << save.refusal;
            continue;
        }
        EXPECT_EQ(save.version, c.version);
        EXPECT_LE(longestLine(file), kLongestValue);
        const CadDrawing again = readDrawing(file);
        EXPECT_TRUE(again.notKept.empty());
        ASSERT_EQ(again.entities().size(), 2u);
        EXPECT_EQ(again.entities()[0].text, text.utf8);
        EXPECT_EQ(again.entities()[1].text, c.typed);
        const std::vector<std::string> listed = ezdxfScript("names", file);
        EXPECT_EQ(std::ranges::count(listed, "TEXT 0 Standard 0.0000 0.0000 0.0000 " + text.utf8), 1);
        EXPECT_EQ(std::ranges::count(listed, "TEXT 0 Standard 0.0000 10.0000 0.0000 " + c.typed), 1);
    }
}

TEST_F(DrawingDxfLongTextsTest, AParagraphsLoneBackslashBeforeALetterTheCodePageLacksComesBackAsItStands)
{
    // Written "\\U+03A9" in code page 1250, a reader would take the backslash and the escape's for one written twice.
    CadDrawing drawing;
    DrawingEntity text;
    text.kind = DrawingEntityKind::Text;
    text.points = { { 0.0, 0.0, 0.0 } };
    text.height = 2.5;
    text.attachment = 1;
    text.text = "Odpor \\Ω a \\\\Ω\nřádek";
    drawing.add(text);
    const auto saved = folder / "ulozeny.dxf";
    ASSERT_TRUE(writeDrawingDxf(drawing, saved));
    const CadDrawing again = readDrawing(saved);
    ASSERT_EQ(again.entities().size(), 1u);
    EXPECT_EQ(again.entities()[0].text, text.text);
}

} // namespace
} // namespace kzev::test
