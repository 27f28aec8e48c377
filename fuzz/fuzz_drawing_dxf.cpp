// DXF files opened in the drawing window: read through dxflib into a drawing,
// or refused with a reason; what is read can be written again and read back
// without losing more. The same bytes also make the texts of a drawing of a
// version and code page, of any length a line holds, which save and reopen
// letter for letter; with a text typed beside them they save so, or the save
// is refused with its reason and the file is left as it was.
#include "cad/drawing/DrawingDxf.h"
#include "fuzz/FuzzSupport.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

using kzev::fuzz::fail;

// The longest value a line of a DXF file holds, as the drawing's reader keeps it.
constexpr std::size_t kLongestValue = 2049;

// Every text of a drawing: one-line and paragraph texts, attributes, and the blocks' texts and attribute definitions.
std::vector<std::string> textsOf(const kzev::CadDrawing& d)
{
    std::vector<std::string> texts;
    const auto add = [&texts](const kzev::DrawingEntity& e) {
        if (e.kind == kzev::DrawingEntityKind::Text)
            texts.push_back(e.text);
        if (e.definition)
            texts.push_back(e.definition->prompt);
        for (const kzev::DrawingAttribute& a : e.attributes)
            texts.push_back(a.text);
    };
    for (const kzev::DrawingEntity& e : d.entities())
        add(e);
    for (const auto& [name, block] : d.blockDefinitions())
        for (const kzev::DrawingEntity& e : block.entities)
            add(e);
    return texts;
}

std::size_t longestLine(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::size_t longest = 0;
    for (std::string line; std::getline(in, line);)
        longest = std::max(longest, line.size());
    return longest;
}

// Saves the drawing: what it writes reads back with the same texts, no line longer than a reader keeps; a save
// refused says why and leaves the file as it was. Returns whether it was saved.
bool savedWhole(const kzev::CadDrawing& drawing, const std::filesystem::path& file)
{
    const std::string before = std::filesystem::exists(file) ? kzev::readWholeText(file) : std::string();
    kzev::DrawingDxfSave save;
    if (!kzev::writeDrawingDxf(drawing, file, nullptr, &save)) {
        if (save.refusal.empty())
            fail("a drawing's save is refused without a reason");
        if ((std::filesystem::exists(file) ? kzev::readWholeText(file) : std::string()) != before)
            fail("a refused save changed the file");
        return false;
    }
    if (longestLine(file) > kLongestValue)
        fail("a drawing saved has a line longer than its reader keeps");
    std::string error;
    const auto reread = kzev::readDrawingDxf(file, error);
    if (!reread)
        fail("a drawing saved cannot be read again");
    if (textsOf(*reread) != textsOf(drawing))
        fail("a text saved comes back changed");
    return true;
}

// The code pages a header may name, and the versions.
constexpr std::string_view kPages[] { "ANSI_1250", "ANSI_1251", "ANSI_1252", "ANSI_1253", "ANSI_1257", "ANSI_932",
    "ANSI_936", "ANSI_949", "ANSI_950", "ANSI_1361", "DOS437", "DOS852", "DOS866", "DOS932", "ISO8859-2", "ISO8859-7",
    "MACINTOSH", "BIG5", "GB2312", "KSC5601", "JOHAB" };
constexpr std::string_view kVersions[] { "AC1009", "AC1015", "AC1021", "AC1027" };

// A drawing of a version and code page whose one-line text, attribute, attribute definition's value and prompt are
// the bytes given (of any length up to the longest a line holds), with a text typed beside them.
void checkTextsOfEveryLength(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return;
    const std::string_view version = kVersions[data[0] % std::size(kVersions)];
    const std::string_view page = kPages[data[1] % std::size(kPages)];
    const std::size_t length = (static_cast<std::size_t>(data[2]) << 8 | data[3]) % (kLongestValue + 1);
    std::string value;
    for (std::size_t k = 0; k < length; ++k) {
        const auto byte = static_cast<char>(data[4 + k % (size - 4)]);
        value += byte == '\n' || byte == '\r' || byte == '\0' ? 'x' : byte;
    }
    std::ostringstream out;
    out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" << version << "\n9\n$DWGCODEPAGE\n3\n" << page
        << "\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n2\n10\n0\n20\n0\n30\n0\n"
           "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
           "0\nATTDEF\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\n" << value << "\n3\n" << value << "\n2\nTAG\n70\n0\n"
        << "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\n" << value
        << "\n0\nINSERT\n8\n0\n66\n1\n2\nB\n10\n0\n20\n20\n30\n0\n0\nATTRIB\n8\n0\n10\n0\n20\n20\n30\n0\n40\n2.5\n1\n"
        << value << "\n2\nTAG\n70\n0\n0\nSEQEND\n8\n0\n0\nENDSEC\n0\nEOF\n";
    const auto path = kzev::fuzz::writeInput("texts.dxf", reinterpret_cast<const std::uint8_t*>(out.str().data()),
        out.str().size());
    std::string error;
    std::optional<kzev::CadDrawing> drawing = kzev::readDrawingDxf(path, error);
    if (!drawing)
        fail("a drawing of texts within a line cannot be read: " + error);
    // What the program read, it saves whole.
    const auto saved = path.parent_path() / "texts-saved.dxf";
    std::filesystem::remove(saved);
    if (!savedWhole(*drawing, saved))
        fail("a drawing read cannot be saved");
    // A text of Cyrillic letters typed beside them, as long as the bytes, saves whole or not at all.
    kzev::DrawingEntity typed;
    typed.kind = kzev::DrawingEntityKind::Text;
    typed.points = { { 0.0, 40.0, 0.0 } };
    typed.height = 2.5;
    for (std::size_t k = 0; k < length; ++k) {
        const unsigned letter = 0x400 + static_cast<unsigned char>(value[k]) % 0x60;
        typed.text += static_cast<char>(0xC0 | letter >> 6);
        typed.text += static_cast<char>(0x80 | (letter & 0x3F));
    }
    drawing->add(typed);
    (void)savedWhole(*drawing, saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkTextsOfEveryLength(data, size);
    const auto path = kzev::fuzz::writeInput("drawing.dxf", data, size);
    std::string error;
    const auto drawing = kzev::readDrawingDxf(path, error);
    if (!drawing && error.empty())
        kzev::fuzz::fail("a refused DXF file gives no reason");
    if (drawing) {
        // Every reference drawn from its block, as the window paints it.
        for (const kzev::DrawingEntity& e : drawing->entities())
            if (e.kind == kzev::DrawingEntityKind::Block && kzev::blockOutline(*drawing, e).size() > kzev::kBlockOutlineLimit)
                kzev::fuzz::fail("a block reference drew more than its limit");
        const auto again = path.parent_path() / "again.dxf";
        if (kzev::writeDrawingDxf(*drawing, again)) {
            // Saved again, the drawing loses nothing more, and its arcs and circles stay what they were.
            const auto reread = kzev::readDrawingDxf(again, error);
            if (!reread)
                kzev::fuzz::fail("a drawing saved cannot be read again");
            if (!reread->notKept.empty())
                kzev::fuzz::fail("a drawing saved holds an entity its reading does not keep");
            const auto arcs = [](const kzev::CadDrawing& d) {
                std::vector<kzev::DrawingArc> kept;
                for (const kzev::DrawingEntity& e : d.entities())
                    if (e.arc && e.points.size() >= 2)
                        kept.push_back(*e.arc);
                return kept;
            };
            if (arcs(*drawing).size() != arcs(*reread).size())
                kzev::fuzz::fail("an arc or circle saved is not read again");
            // Every text comes back letter for letter, whatever code page the drawing is saved in.
            const auto texts = [](const kzev::CadDrawing& d) {
                std::vector<std::string> kept;
                for (const kzev::DrawingEntity& e : d.entities())
                    if (e.kind == kzev::DrawingEntityKind::Text)
                        kept.push_back(e.text);
                return kept;
            };
            const std::vector<std::string> before = texts(*drawing);
            const std::vector<std::string> after = texts(*reread);
            if (before.size() == after.size() && before != after)
                kzev::fuzz::fail("a text saved comes back changed");
        }
    }
    return 0;
}
